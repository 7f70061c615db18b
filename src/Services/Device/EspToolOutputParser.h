#pragma once

#include "Models/FlashProgress.h"
#include "Models/OperationResult.h"
#include "Services/Device/ProcessRunResult.h"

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

    static inline const QString EmailMask = QStringLiteral("[e-mail]");
    static inline const QString MacMaskFallback = QStringLiteral("**:**:**:**:**:**");

    EspToolOutputParser() = delete;

    // True when the run can be parsed, with the error text empty; false with an error code otherwise.
    static bool CanParse(const ProcessRunResult& run, QString& error);
    static Models::OperationResult<FlashId> ParseFlashId(const ProcessRunResult& run);
    static Models::OperationResult<QString> ParseMac(const ProcessRunResult& run);
    // The first MAC address in the text, in colon form and upper case. The tool prints it with colons; dashes
    // and twelve bare hexadecimal digits after a "MAC:" label are taken too.
    static std::optional<QString> FindMac(const QString& text);
    // The address in colon form and upper case, whatever its separators (colons, dashes, none) and case, or
    // none when the text is no MAC address.
    static std::optional<QString> NormalizedMac(const QString& text);
    // True for a line with which the tool goes on to touch the device beyond naming it: its stub upload (or
    // the notice that it runs without one), a baud rate change, the flash's attachment or size, erasing,
    // writing or reading. Each comes after the MAC address in a run whose device tells it.
    static bool AnnouncesDeviceWork(const QString& line);
    // True for a line of that work that changes the flash: erasing, compressing for a write, writing. The
    // tool prints each before the change it announces, so a run whose output has none of them changed
    // nothing.
    static bool AnnouncesFlashWrite(const QString& line);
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
    static const QRegularExpression& DeviceWorkRegex();
    static const QRegularExpression& FlashWriteRegex();
    static const QRegularExpression& PercentRegex();
    static const QRegularExpression& EmailRegex();
    static const QRegularExpression& EscapeSequenceRegex();
};

} // namespace Tarnwick::Services
