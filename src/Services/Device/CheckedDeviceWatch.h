#pragma once

#include "Services/Device/IProcessRunner.h"
#include "Services/Device/ProcessRunResult.h"

#include <QString>

#include <optional>

namespace Tarnwick::Services {

// Follows one run of the flashing tool for the device that answers on the checked port. Once connected the
// tool prints the device's MAC address, before it uploads its stub, changes the baud rate, erases, writes or
// reads (esptool 4.x and 5.x alike). The run goes on only when that address is the checked one: another
// address, or a line of such work before any address (a chip in secure download mode prints none), ends it
// there. Without a checked address there is nothing to compare and every run goes on.
class CheckedDeviceWatch final {
public:
    explicit CheckedDeviceWatch(const QString& checkedMac);

    // The verdict on the next line of the run; once the run is to end, every later line ends it too.
    IProcessRunner::LineVerdict Take(const QString& line);
    // device_changed when another device answered, device_unidentified when the tool went on to work on a
    // device, or ended well, without naming it; none otherwise (the run's own outcome then tells).
    std::optional<QString> FailureCode(const ProcessRunResult& run) const;

private:
    enum class Finding { Pending, Confirmed, Another, Unidentified };

    std::optional<QString> checkedMac_;
    Finding finding_;
};

} // namespace Tarnwick::Services
