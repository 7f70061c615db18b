/*
 * Holds a probe's result as a value that has no setters: it is filled by the constructor, read
 * through accessors, and compared and hashed field by field.
 */
#pragma once

#include "Models/SerialDevice.h"

#include <QString>

namespace Tarnwick::Models {

// What a successful probe found about the attached chip.
class DeviceInfo {
public:
    DeviceInfo(Models::SerialDevice serialDevice, QString chip, qint64 flashSizeBytes, QString macAddress,
               int baudRate);

    // The accessor has the name of its type, so inside the class the type has to be written as
    // Models::SerialDevice.
    const Models::SerialDevice& SerialDevice() const { return serialDevice_; }
    const QString& Chip() const { return chip_; }
    qint64 FlashSizeBytes() const { return flashSizeBytes_; }
    const QString& MacAddress() const { return macAddress_; }
    int BaudRate() const { return baudRate_; }

    bool operator==(const DeviceInfo&) const = default;
    QString ToString() const;

private:
    Models::SerialDevice serialDevice_;
    QString chip_;
    qint64 flashSizeBytes_;
    QString macAddress_;
    int baudRate_;
};

size_t qHash(const DeviceInfo& info, size_t seed = 0);

} // namespace Tarnwick::Models
