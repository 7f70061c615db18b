/*
 * Pairs an ordered vector with a name-to-position hash, and each change updates both so lookups
 * stay correct.
 */
#include "Services/SerialPortSnapshot.h"

namespace Tarnwick::Services {

void SerialPortSnapshot::Set(Models::SerialDevice device) {
    const auto known = indexes_.constFind(device.PortName());
    if (known != indexes_.constEnd()) {
        devices_[*known] = std::move(device);
        return;
    }
    // Must precede the push: the size is still the new slot's index, and the device is not yet
    // moved from.
    indexes_.insert(device.PortName(), devices_.size());
    devices_.push_back(std::move(device));
}

void SerialPortSnapshot::Remove(const QString& portName) {
    const auto known = indexes_.constFind(portName);
    if (known == indexes_.constEnd())
        return;
    devices_.erase(devices_.begin() + std::ptrdiff_t(*known));
    // Erasing position 1 of 3 shifts position 2 down to 1, so the stored positions are rebuilt.
    indexes_.clear();
    for (std::size_t index = 0; index < devices_.size(); ++index)
        indexes_.insert(devices_[index].PortName(), index);
}

} // namespace Tarnwick::Services
