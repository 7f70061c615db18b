#pragma once

#include "Models/SerialDevice.h"

#include <QHash>
#include <QString>

#include <vector>

namespace Tarnwick::Services {

// The ports of one scan, keyed by port name (exact characters) in the order they were first set.
class SerialPortSnapshot {
public:
    // Replaces the record of a known port in its place, or appends a new port.
    void Set(Models::SerialDevice device);
    // Takes a port out, keeping the order of the others.
    void Remove(const QString& portName);
    bool Contains(const QString& portName) const { return indexes_.contains(portName); }
    const std::vector<Models::SerialDevice>& Devices() const { return devices_; }

private:
    std::vector<Models::SerialDevice> devices_;
    QHash<QString, std::size_t> indexes_;
};

} // namespace Tarnwick::Services
