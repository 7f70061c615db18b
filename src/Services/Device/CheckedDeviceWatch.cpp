#include "Services/Device/CheckedDeviceWatch.h"

#include "Models/ErrorCodes.h"
#include "Services/Device/EspToolOutputParser.h"

namespace Tarnwick::Services {

using LineVerdict = IProcessRunner::LineVerdict;

CheckedDeviceWatch::CheckedDeviceWatch(const QString& checkedMac)
    : checkedMac_(EspToolOutputParser::NormalizedMac(checkedMac))
    , finding_(checkedMac_ ? Finding::Pending : Finding::Confirmed) {}

LineVerdict CheckedDeviceWatch::Take(const QString& line) {
    if (finding_ == Finding::Pending) {
        const QString plain = EspToolOutputParser::PlainText(line);
        if (const auto mac = EspToolOutputParser::FindMac(plain))
            finding_ = *mac == *checkedMac_ ? Finding::Confirmed : Finding::Another;
        else if (EspToolOutputParser::AnnouncesDeviceWork(plain))
            finding_ = Finding::Unidentified;
    }
    return finding_ == Finding::Another || finding_ == Finding::Unidentified ? LineVerdict::EndRun
                                                                             : LineVerdict::Continue;
}

std::optional<QString> CheckedDeviceWatch::FailureCode(const ProcessRunResult& run) const {
    switch (finding_) {
    case Finding::Another:
        return Models::ErrorCodes::DeviceChanged;
    case Finding::Unidentified:
        return Models::ErrorCodes::DeviceUnidentified;
    case Finding::Pending:
        if (run.ExitCode() == 0 && !run.Cancelled() && !run.TimedOut())
            return Models::ErrorCodes::DeviceUnidentified;
        return std::nullopt;
    case Finding::Confirmed:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Tarnwick::Services
