/*
 * Keeps one device per port name: a known name has its entry replaced in place, a new one is
 * appended.
 */
#include "Services/Device/SerialPortSnapshot.h"

namespace Tarnwick::Services {

void SerialPortSnapshot::Set(Models::SerialDevice device) {
    const auto known = indexes_.constFind(device.PortName());
    if (known != indexes_.constEnd()) {
        devices_[*known] = std::move(device);
        return;
    }
    // The size before the push is the index the device is about to get.
    indexes_.insert(device.PortName(), devices_.size());
    devices_.push_back(std::move(device));
}

} // namespace Tarnwick::Services
