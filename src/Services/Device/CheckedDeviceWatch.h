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
// there. Without a readable checked address nothing can be compared, and the first line ends the run.
//
// Take is the run's guard (IProcessRunner::LineGuard): it runs on the runner's reader thread, and the other
// members are asked once the run has ended. It goes on reading the lines after the end, since a tool held
// up with its reader may have gone on to erase and write before it was stopped.
class CheckedDeviceWatch final {
public:
    explicit CheckedDeviceWatch(const QString& checkedMac);

    // The verdict on the next line of the run; once the run is to end, every later line ends it too.
    IProcessRunner::LineVerdict Take(const QString& line);
    // device_changed when another device answered, device_unidentified when the tool went on to work on a
    // device, or ended well, without naming it; their partly_written forms when the tool also reported
    // erasing or writing before it ended; none otherwise (the run's own outcome then tells).
    std::optional<QString> FailureCode(const ProcessRunResult& run) const;
    // The address of the other device that answered, in colon form and upper case.
    const std::optional<QString>& AnsweringMac() const { return answeringMac_; }

private:
    enum class Finding { Pending, Confirmed, Another, Unidentified };

    std::optional<QString> checkedMac_;
    Finding finding_;
    std::optional<QString> answeringMac_;
    bool flashWriteReported_ = false;
};

} // namespace Tarnwick::Services
