/*
 * Decides from a tool run's output lines whether the checked device is the one answering. The
 * constructor picks the starting state, Take leaves Pending at most once, and FailureCode maps the
 * state reached to an error code.
 */
#include "Services/Device/CheckedDeviceWatch.h"

#include "Models/ErrorCodes.h"
#include "Services/Device/EspToolOutputParser.h"

namespace Tarnwick::Services {

using LineVerdict = IProcessRunner::LineVerdict;

// Normalizing lets aa-bb-cc-dd-ee-ff equal AA:BB:CC:DD:EE:FF. finding_ reads checkedMac_, so
// checkedMac_ must stay declared first.
CheckedDeviceWatch::CheckedDeviceWatch(const QString& checkedMac)
    : checkedMac_(EspToolOutputParser::NormalizedMac(checkedMac))
    , finding_(checkedMac_ ? Finding::Pending : Finding::Unidentified) {}

LineVerdict CheckedDeviceWatch::Take(const QString& line) {
    if (finding_ == Finding::Confirmed)
        return LineVerdict::Continue;
    const QString plain = EspToolOutputParser::PlainText(line);
    if (finding_ == Finding::Pending) {
        // The address is looked for first, so a line holding both an address and device work is
        // judged by its address.
        if (const auto mac = EspToolOutputParser::FindMac(plain)) {
            finding_ = *mac == *checkedMac_ ? Finding::Confirmed : Finding::Another;
            if (finding_ == Finding::Another)
                answeringMac_ = mac;
        } else if (EspToolOutputParser::AnnouncesDeviceWork(plain)) {
            finding_ = Finding::Unidentified;
        }
    }
    if (finding_ == Finding::Confirmed)
        return LineVerdict::Continue;
    // Still reached after the verdict to end the run, so a late line can set the flag. "Writing at
    // 0x00010000" before any address gives Unidentified and sets it in the same call.
    flashWriteReported_ = flashWriteReported_ || EspToolOutputParser::AnnouncesFlashWrite(plain);
    return finding_ == Finding::Pending ? LineVerdict::Continue : LineVerdict::EndRun;
}

std::optional<QString> CheckedDeviceWatch::FailureCode(const ProcessRunResult& run) const {
    switch (finding_) {
    case Finding::Another:
        return flashWriteReported_ ? Models::ErrorCodes::DeviceChangedPartlyWritten
                                   : Models::ErrorCodes::DeviceChanged;
    case Finding::Unidentified:
        return flashWriteReported_ ? Models::ErrorCodes::DeviceUnidentifiedPartlyWritten
                                   : Models::ErrorCodes::DeviceUnidentified;
    case Finding::Pending:
        // Exit code 0 while still Pending means no address was seen, so the success cannot be
        // credited to the checked device.
        if (run.ExitCode() == 0 && !run.Cancelled() && !run.TimedOut())
            return Models::ErrorCodes::DeviceUnidentified;
        return std::nullopt;
    case Finding::Confirmed:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Tarnwick::Services
