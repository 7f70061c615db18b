#pragma once

#include "Models/SerialDevice.h"

#include <QString>

#include <cstdint>

namespace Tarnwick::Services {

enum class SerialDeviceChangeKind : std::int32_t {
    Existing = 0, // present at the first scan
    Added = 1,
    Removed = 2,
};

QString SerialDeviceChangeKindName(SerialDeviceChangeKind kind);

// One change of the machine's serial ports, as the port watch reports it.
class SerialDeviceChange {
public:
    SerialDeviceChange(SerialDeviceChangeKind kind, Models::SerialDevice device);

    SerialDeviceChangeKind Kind() const { return kind_; }
    const Models::SerialDevice& Device() const { return device_; }

    bool operator==(const SerialDeviceChange&) const = default;
    QString ToString() const;

private:
    SerialDeviceChangeKind kind_;
    Models::SerialDevice device_;
};

size_t qHash(const SerialDeviceChange& change, size_t seed = 0);

} // namespace Tarnwick::Services
