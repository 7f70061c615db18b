#include "Services/Device/EspToolOutputParser.h"

#include "Models/ErrorCodes.h"
#include "Services/Device/EspToolService.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarnwick::Services {
namespace {

const QString EmptyText = QString();
// Failure markers, found anywhere in the output ignoring case.
const QString PermissionDeniedMarker = QStringLiteral("Permission denied");
const QString FirstConnectionFailedMarker = QStringLiteral("Failed to connect");
const QString PortBusyMarker = QStringLiteral("busy");
const QString SecondConnectionFailedMarker = QStringLiteral("Invalid head of packet");
// The chip answered, then no more data came: "No serial data received." alone or in "Unable to verify flash
// chip connection (No serial data received.).", "Serial data stream stopped: ...", a frame cut off ("Packet
// content transfer stopped (received 2048 bytes)", 5.x without the count), a stub that never greets
// ("Failed to start stub flasher. There was no response."), and a read after the serial reader gave up:
// "The chip stopped responding." (4.x, 5.x up to 5.3.0), "No more data to read from the serial port. ..."
// (from 5.3.1). Checked after the connection failures, whose message may hold the same words. A chip that
// answers that an operation of its own timed out ("result was 0107: Operation timed out") is not silent.
const QStringList StoppedAnsweringMarkers{QStringLiteral("No serial data received"),
                                          QStringLiteral("Unable to verify flash chip connection"),
                                          QStringLiteral("Serial data stream stopped"),
                                          QStringLiteral("Packet content transfer stopped"),
                                          QStringLiteral("There was no response"),
                                          QStringLiteral("The chip stopped responding"),
                                          QStringLiteral("No more data to read from the serial port")};
// The chip answered from its normal boot, not from its download mode: "Wrong boot mode detected (0x13)!".
const QString WrongBootModeMarker = QStringLiteral("Wrong boot mode detected");
// The flash read back after a write differs from the image.
const QString VerificationFailedMarker = QStringLiteral("MD5 of file does not match data in flash");
// "This chip is ESP32-S3, not ESP32. Wrong --chip argument?" (4.x) or "... Wrong chip argument?" (5.x).
const QString FirstWrongChipMarker = QStringLiteral("Wrong --chip argument");
const QString SecondWrongChipMarker = QStringLiteral("Wrong chip argument");
// The local disk failed under a file the tool wrote: full, over quota, over a size limit, read-only.
const QStringList StorageFailureMarkers{
    QStringLiteral("No space left on device"), QStringLiteral("Disk quota exceeded"),
    QStringLiteral("File too large"), QStringLiteral("Read-only file system")};
const QString GigabyteUnit = QStringLiteral("GB");
const QString KilobyteUnit = QStringLiteral("KB");
const QString MegabyteUnit = QStringLiteral("MB");
// Stage markers, lower case, found in the lower-cased line.
const QString ConnectingMarker = QStringLiteral("connecting");
const QString ErasingMarker = QStringLiteral("eras");
const QString FirstVerifyingMarker = QStringLiteral("verifying");
const QString ReadingMarker = QStringLiteral("reading");
const QString ResettingMarker = QStringLiteral("resetting");
const QString SecondVerifyingMarker = QStringLiteral("verified");
const QString WritingMarker = QStringLiteral("writing");
// Lines, lower case, with which the tool goes beyond naming the device (see AnnouncesDeviceWork): 4.x
// "Uploading stub...", "WARNING: Stub loader is not supported in Secure Download Mode", 5.x "Stub flasher
// running."; "Changing baud rate to 460800"; "Enabling default SPI flash mode...", "Attaching flash from
// eFuses' SPI pads"; "Configuring flash size...", "Detected flash size: 4MB"; "Flash will be erased from";
// "Compressed 26384 bytes to 16382..."; "Writing at 0x00010000"; "Wrote ..."; "Reading from 0x00000400",
// "Read 4194304 bytes". The 5.x notice of a deprecated command name ("Command 'write_flash' is deprecated")
// comes before anything else and holds none of them. Each is found at the start of a word.
const QStringList DeviceWorkMarkers{QStringLiteral("stub"),           QStringLiteral("changing baud rate"),
                                    QStringLiteral("spi flash mode"), QStringLiteral("attaching flash"),
                                    QStringLiteral("flash size"),     QStringLiteral("erase"),
                                    QStringLiteral("erasing"),        QStringLiteral("compressed"),
                                    QStringLiteral("writing"),        QStringLiteral("wrote"),
                                    QStringLiteral("reading"),        QStringLiteral("read ")};
// The lines of that work that change the flash (see AnnouncesFlashWrite): each comes before the change it
// announces.
const QStringList FlashWriteMarkers{QStringLiteral("erase"), QStringLiteral("erasing"),
                                    QStringLiteral("compressed"), QStringLiteral("writing"),
                                    QStringLiteral("wrote")};
const QString MacMaskMiddle = QStringLiteral(":\u2026:");
const QString MacMaskSeparator = QStringLiteral(":");
// Literal parts of the patterns. The chip line is "Chip is ..." (4.x) or "Chip type:   ..." (5.x).
const QString ChipWord = QStringLiteral("Chip");
const QString ChipLabelWord = QStringLiteral("type");
const QString ChipVerbWord = QStringLiteral("is");
const QString DetectedFlashSizeText = QStringLiteral("Detected flash size:");
const QString EmailDomainClass = QStringLiteral("\\w.\\-");
const QString EmailLocalPartClass = QStringLiteral("\\w.%+\\-");
const QString EmailTopLevelClass = QStringLiteral("A-Za-z0-9_");
const QString FlashSizeUnitLetters = QStringLiteral("KMG");

using Models::FlashProgress;
using Models::FlashStage;
using Models::OperationResult;

constexpr auto UnicodeClasses = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto IgnoringCase = QRegularExpression::CaseInsensitiveOption | UnicodeClasses;

// Numbers in the tool's output use ASCII digits and '.', whatever the user's locale.
std::optional<double> ParseInvariantNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

qint64 UnitMultiplier(const QString& unit) {
    const QString upper = unit.toUpper();
    if (upper == KilobyteUnit)
        return 1024;
    if (upper == MegabyteUnit)
        return 1048576;
    if (upper == GigabyteUnit)
        return 1073741824;
    return 1;
}

std::optional<qint64> ToFlashBytes(double size, qint64 multiplier) {
    const double product = std::trunc(size * double(multiplier));
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(product) || product >= limit || product < -limit)
        return std::nullopt;
    return static_cast<qint64>(product);
}

std::optional<FlashStage> StageOf(const QString& lowerLine, bool hasPercent, FlashStage percentStage) {
    if (lowerLine.contains(ConnectingMarker))
        return FlashStage::Connecting;
    if (lowerLine.contains(ReadingMarker))
        return FlashStage::Reading;
    if (lowerLine.contains(ErasingMarker))
        return FlashStage::Erasing;
    if (lowerLine.contains(WritingMarker))
        return FlashStage::Writing;
    if (hasPercent)
        return percentStage;
    if (lowerLine.contains(FirstVerifyingMarker) || lowerLine.contains(SecondVerifyingMarker))
        return FlashStage::Verifying;
    if (lowerLine.contains(ResettingMarker))
        return FlashStage::Resetting;
    return std::nullopt;
}

QString Escaped(const QString& literal) {
    return QRegularExpression::escape(literal);
}

// Any of the markers, found at the start of a word, in any letter case.
QRegularExpression WordStartRegex(const QStringList& markers) {
    QStringList alternatives;
    for (const QString& marker : markers)
        alternatives << Escaped(marker);
    return QRegularExpression(
        QStringLiteral("\\b(?:") + alternatives.join(QLatin1Char('|')) + QLatin1Char(')'), IgnoringCase);
}

} // namespace

bool EspToolOutputParser::CanParse(const ProcessRunResult& run, QString& error) {
    const QString output = run.CombinedOutput();
    const auto contains = [&output](const QString& marker) {
        return output.contains(marker, Qt::CaseInsensitive);
    };
    if (run.Cancelled())
        error = Models::ErrorCodes::Cancelled;
    else if (run.TimedOut())
        error = Models::ErrorCodes::Timeout;
    else if (run.ExitCode() == 0)
        error = EmptyText;
    else if (std::any_of(StorageFailureMarkers.cbegin(), StorageFailureMarkers.cend(), contains))
        error = Models::ErrorCodes::StorageError;
    else if (contains(PermissionDeniedMarker))
        error = Models::ErrorCodes::PortPermissionDenied;
    else if (contains(PortBusyMarker))
        error = Models::ErrorCodes::PortBusy;
    else if (contains(FirstWrongChipMarker) || contains(SecondWrongChipMarker))
        error = Models::ErrorCodes::UnsupportedChip;
    else if (contains(VerificationFailedMarker))
        error = Models::ErrorCodes::VerificationFailed;
    else if (contains(WrongBootModeMarker))
        error = Models::ErrorCodes::WrongBootMode;
    else if (contains(FirstConnectionFailedMarker) || contains(SecondConnectionFailedMarker))
        error = Models::ErrorCodes::ConnectionFailed;
    else if (std::any_of(StoppedAnsweringMarkers.cbegin(), StoppedAnsweringMarkers.cend(), contains))
        error = Models::ErrorCodes::DeviceStoppedAnswering;
    else
        error = Models::ErrorCodes::ToolFailed;
    return error.isEmpty();
}

OperationResult<EspToolOutputParser::FlashId> EspToolOutputParser::ParseFlashId(const ProcessRunResult& run) {
    using Result = OperationResult<FlashId>;
    const QString output = run.CombinedOutput();
    const QString diagnostic = Redact(output);
    QString error;
    if (!CanParse(run, error))
        return Result::Failure(error, diagnostic);

    const auto chipMatch = ChipRegex().match(output);
    const auto sizeMatch = FlashSizeRegex().match(output);
    if (!chipMatch.hasMatch() || !sizeMatch.hasMatch())
        return Result::Failure(Models::ErrorCodes::FlashIdUnparsed, diagnostic);

    const QString chip = chipMatch.captured(1).trimmed();
    if (!chip.contains(SupportedChip, Qt::CaseInsensitive))
        return Result::Failure(Models::ErrorCodes::UnsupportedChip, diagnostic);

    const auto size = ParseInvariantNumber(sizeMatch.captured(1));
    const auto bytes = size ? ToFlashBytes(*size, UnitMultiplier(sizeMatch.captured(2))) : std::nullopt;
    if (!bytes)
        return Result::Failure(Models::ErrorCodes::FlashSizeUnparsed, diagnostic);
    return Result::Success(FlashId(chip, *bytes), diagnostic);
}

OperationResult<QString> EspToolOutputParser::ParseMac(const ProcessRunResult& run) {
    const QString output = run.CombinedOutput();
    const QString diagnostic = Redact(output);
    QString error;
    if (!CanParse(run, error))
        return OperationResult<QString>::Failure(error, diagnostic);

    const auto mac = FindMac(output);
    if (!mac)
        return OperationResult<QString>::Failure(Models::ErrorCodes::MacUnparsed, diagnostic);
    return OperationResult<QString>::Success(*mac, diagnostic);
}

std::optional<QString> EspToolOutputParser::FindMac(const QString& text) {
    const auto match = MacRegex().match(text);
    return match.hasMatch() ? NormalizedMac(match.captured()) : std::nullopt;
}

std::optional<QString> EspToolOutputParser::NormalizedMac(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^(?:(?:[0-9a-f]{2}:){5}|(?:[0-9a-f]{2}-){5}|(?:[0-9a-f]{2}){5})[0-9a-f]{2}$"),
        IgnoringCase);
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QString digits = text.toUpper();
    digits.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    QStringList pairs;
    for (qsizetype index = 0; index < digits.size(); index += 2)
        pairs << digits.mid(index, 2);
    return pairs.join(MacMaskSeparator);
}

bool EspToolOutputParser::AnnouncesDeviceWork(const QString& line) {
    const QString plain = PlainText(line);
    return DeviceWorkRegex().match(plain).hasMatch() || PercentRegex().match(plain).hasMatch();
}

bool EspToolOutputParser::AnnouncesFlashWrite(const QString& line) {
    return FlashWriteRegex().match(PlainText(line)).hasMatch();
}

std::optional<FlashProgress> EspToolOutputParser::ParseProgress(const QString& rawLine,
                                                                FlashStage percentStage) {
    const QString line = PlainText(rawLine);
    const auto percent = PercentRegex().match(line);
    std::optional<double> fraction;
    if (percent.hasMatch()) {
        const auto value = ParseInvariantNumber(percent.captured(1));
        if (value && *value <= 100.0)
            fraction = *value / 100.0;
    }
    const auto stage = StageOf(line.toLower(), fraction.has_value(), percentStage);
    if (!stage)
        return std::nullopt;
    return FlashProgress(*stage, fraction, line);
}

QString EspToolOutputParser::MaskMac(const QString& mac) {
    const QStringList parts = mac.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return MacMaskFallback;
    return parts[0] + MacMaskSeparator + parts[1] + MacMaskMiddle + parts[4] + MacMaskSeparator + parts[5];
}

QString EspToolOutputParser::PlainText(const QString& text) {
    QString plain = text;
    plain.remove(EscapeSequenceRegex());
    plain.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return code != u'\n' && code != u'\t' && (code < 0x20 || (code >= 0x7F && code <= 0x9F));
    });
    return plain;
}

QString EspToolOutputParser::Redact(const QString& rawText) {
    const QString text = PlainText(rawText);
    QString masked;
    qsizetype copied = 0;
    for (auto matches = MacRegex().globalMatch(text); matches.hasNext();) {
        const auto match = matches.next();
        masked.append(QStringView(text).mid(copied, match.capturedStart() - copied));
        masked.append(MaskMac(match.captured()));
        copied = match.capturedEnd();
    }
    masked.append(QStringView(text).mid(copied));
    return masked.replace(EmailRegex(), EmailMask);
}

const QRegularExpression& EspToolOutputParser::ChipRegex() {
    static const QRegularExpression regex(
        Escaped(ChipWord) + QStringLiteral("(?:\\s+") + Escaped(ChipVerbWord) + QStringLiteral("|\\s+") +
            Escaped(ChipLabelWord) + QStringLiteral("\\s*:|:)\\s*(") +
            Escaped(EspToolService::ChipArgumentValue) + QStringLiteral("[^\\r\\n]*)"),
        IgnoringCase);
    return regex;
}

const QRegularExpression& EspToolOutputParser::FlashSizeRegex() {
    static const QRegularExpression regex(Escaped(DetectedFlashSizeText) +
                                              QStringLiteral("\\s*(\\d+(?:\\.\\d+)?)\\s*([") +
                                              Escaped(FlashSizeUnitLetters) + QStringLiteral("]?b)"),
                                          IgnoringCase);
    return regex;
}

// Colon or dash form anywhere (one separator throughout), bare digits only after the "MAC:" label (\K keeps
// the label out of the match); never a part of a longer run of digits.
const QRegularExpression& EspToolOutputParser::MacRegex() {
    static const QRegularExpression regex(
        QStringLiteral("(?<![0-9a-f])(?:(?:[0-9a-f]{2}:){5}|(?:[0-9a-f]{2}-){5})[0-9a-f]{2}(?![0-9a-f])|"
                       "\\bMAC:\\s*\\K[0-9a-f]{12}(?![0-9a-f])"),
        IgnoringCase);
    return regex;
}

const QRegularExpression& EspToolOutputParser::DeviceWorkRegex() {
    static const QRegularExpression regex = WordStartRegex(DeviceWorkMarkers);
    return regex;
}

const QRegularExpression& EspToolOutputParser::FlashWriteRegex() {
    static const QRegularExpression regex = WordStartRegex(FlashWriteMarkers);
    return regex;
}

const QRegularExpression& EspToolOutputParser::PercentRegex() {
    // Plain decimal ASCII digits that stand on their own: a sign, an exponent, a hexadecimal prefix or a
    // further digit group before them makes the figure something else.
    static const QRegularExpression regex(QStringLiteral("(?<![\\w.,+\\-])([0-9]+(?:\\.[0-9]+)?)\\s*%"),
                                          UnicodeClasses);
    return regex;
}

// CSI sequences (ESC [ ... final byte), OSC sequences ended by BEL or ESC \, and two-character escapes.
const QRegularExpression& EspToolOutputParser::EscapeSequenceRegex() {
    static const QRegularExpression regex(
        QStringLiteral("\x1B\\[[0-?]*[ -/]*[@-~]|\x1B\\][^\x07\x1B]*(?:\x07|\x1B\\\\)?|\x1B[ -~]?"));
    return regex;
}

const QRegularExpression& EspToolOutputParser::EmailRegex() {
    static const QRegularExpression regex(
        QStringLiteral("\\b[") + EmailLocalPartClass + QStringLiteral("]++@[") + EmailDomainClass +
            QStringLiteral("]+\\.[") + EmailTopLevelClass + QStringLiteral("]{2,}\\b"),
        UnicodeClasses);
    return regex;
}

} // namespace Tarnwick::Services
