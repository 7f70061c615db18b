#pragma once

#include "Models/FlashProgress.h"
#include "Models/OperationResult.h"
#include "Services/ProcessRunResult.h"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <utility>

namespace Tarnwick::Services {

// Reads what the flashing tool printed (release series 4.x and 5.x): whether a run can be parsed, the chip
// and flash size, the MAC address, progress lines; masks MAC and e-mail addresses in diagnostics.
// Stateless; every member may be called from any thread.
class EspToolOutputParser final {
public:
    using FlashId = std::pair<std::optional<QString>, qint64>;

    static inline const QString SupportedChip = QStringLiteral("ESP32");
    static inline const QString EmptyText = QString();

    // Failure markers, found anywhere in the output ignoring case.
    static inline const QString PermissionDeniedMarker = QStringLiteral("Permission denied");
    static inline const QString PortBusyMarker = QStringLiteral("busy");
    static inline const QString FirstConnectionFailedMarker = QStringLiteral("Failed to connect");
    static inline const QString SecondConnectionFailedMarker = QStringLiteral("Invalid head of packet");

    static inline const QString KilobyteUnit = QStringLiteral("KB");
    static inline const QString MegabyteUnit = QStringLiteral("MB");
    static inline const QString GigabyteUnit = QStringLiteral("GB");

    // Stage markers, lower case, found in the lower-cased line.
    static inline const QString ConnectingMarker = QStringLiteral("connecting");
    static inline const QString ReadingMarker = QStringLiteral("reading");
    static inline const QString ErasingMarker = QStringLiteral("eras");
    static inline const QString WritingMarker = QStringLiteral("writing");
    static inline const QString FirstVerifyingMarker = QStringLiteral("verifying");
    static inline const QString SecondVerifyingMarker = QStringLiteral("verified");
    static inline const QString ResettingMarker = QStringLiteral("resetting");

    static inline const QString EmailMask = QStringLiteral("[e-mail]");
    static inline const QString MacMaskSeparator = QStringLiteral(":");
    static inline const QString MacMaskMiddle = QStringLiteral(":\u2026:");
    static inline const QString MacMaskFallback = QStringLiteral("**:**:**:**:**:**");

    // Literal parts of the patterns. The chip line is "Chip is ..." (4.x) or "Chip type:   ..." (5.x).
    static inline const QString ChipWord = QStringLiteral("Chip");
    static inline const QString ChipVerbWord = QStringLiteral("is");
    static inline const QString ChipLabelWord = QStringLiteral("type");
    static inline const QString DetectedFlashSizeText = QStringLiteral("Detected flash size:");
    static inline const QString FlashSizeUnitLetters = QStringLiteral("KMG");
    static inline const QString EmailLocalPartClass = QStringLiteral("\\w.%+\\-");
    static inline const QString EmailDomainClass = QStringLiteral("\\w.\\-");
    static inline const QString EmailTopLevelClass = QStringLiteral("A-Za-z0-9_");

    // Error codes.
    static inline const QString CancelledCode = QStringLiteral("cancelled");
    static inline const QString TimeoutCode = QStringLiteral("timeout");
    static inline const QString PortPermissionDeniedCode = QStringLiteral("port_permission_denied");
    static inline const QString PortBusyCode = QStringLiteral("port_busy");
    static inline const QString ConnectionFailedCode = QStringLiteral("connection_failed");
    static inline const QString ToolFailedCode = QStringLiteral("tool_failed");
    static inline const QString FlashIdUnparsedCode = QStringLiteral("flash_id_unparsed");
    static inline const QString UnsupportedChipCode = QStringLiteral("unsupported_chip");
    static inline const QString FlashSizeUnparsedCode = QStringLiteral("flash_size_unparsed");
    static inline const QString MacUnparsedCode = QStringLiteral("mac_unparsed");

    EspToolOutputParser() = delete;

    // True when the run can be parsed, with the error text empty; false with an error code otherwise.
    static bool CanParse(const ProcessRunResult& run, QString& error);
    static Models::OperationResult<FlashId> ParseFlashId(const ProcessRunResult& run);
    static Models::OperationResult<QString> ParseMac(const ProcessRunResult& run);
    // The progress a line shows; a line with a percentage but no stage word counts as percentStage (a flash
    // read prints bare percentages). The message is the line as plain text (see PlainText).
    static std::optional<Models::FlashProgress>
    ParseProgress(const QString& line, Models::FlashStage percentStage = Models::FlashStage::Writing);
    // Plain text masked: MAC addresses cut to their ends, e-mail addresses replaced (see PlainText).
    static QString Redact(const QString& text);
    // The text without terminal escape sequences (colours, cursor moves, titles) and without control
    // characters other than line feeds and tabs, which a message shown to the user must never hold.
    static QString PlainText(const QString& text);
    static QString MaskMac(const QString& mac);

private:
    static const QRegularExpression& ChipRegex();
    static const QRegularExpression& FlashSizeRegex();
    static const QRegularExpression& MacRegex();
    static const QRegularExpression& PercentRegex();
    static const QRegularExpression& EmailRegex();
    static const QRegularExpression& EscapeSequenceRegex();
};

} // namespace Tarnwick::Services
