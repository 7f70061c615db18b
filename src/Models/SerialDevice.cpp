/*
 * Describes a serial port and judges from its vendor id and port name whether it is a USB serial
 * adapter. Both judgements are computed on each call, so the hash needs only the four stored
 * members that equality compares.
 */
#include "Models/SerialDevice.h"

#include "Models/RecordHash.h"
#include "Models/RecordText.h"

namespace Tarnwick::Models {

SerialDevice::SerialDevice(QString portName, std::optional<int> vendorId, std::optional<int> productId,
                           QString description)
    : portName_(std::move(portName))
    , vendorId_(vendorId)
    , productId_(productId)
    , description_(std::move(description)) {}

bool SerialDevice::IsCp210x() const {
    // An absent vendor id compares unequal to the constant, so an unknown vendor gives false.
    return vendorId_ == Cp210xVendorId;
}

bool SerialDevice::IsLikelyUsbSerial() const {
    if (IsCp210x())
        return true;
    // Matches anywhere in the name, so "/dev/ttyUSB0" fits the first marker. "ttyCH343USB0"
    // doesn't contain "ttyUSB" and needs the third.
    for (const auto& marker : {FirstUsbSerialMarker, SecondUsbSerialMarker, ThirdUsbSerialMarker}) {
        if (portName_.contains(marker, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString SerialDevice::ToString() const {
    return RecordText(QStringLiteral("SerialDevice"))
        .Add(QStringLiteral("PortName"), portName_)
        .Add(QStringLiteral("VendorId"), vendorId_)
        .Add(QStringLiteral("ProductId"), productId_)
        .Add(QStringLiteral("Description"), description_)
        .Add(QStringLiteral("IsCp210x"), IsCp210x())
        .Add(QStringLiteral("IsLikelyUsbSerial"), IsLikelyUsbSerial())
        .ToString();
}

size_t qHash(const SerialDevice& device, size_t seed) {
    seed = qHashMulti(seed, QStringLiteral("SerialDevice"), device.PortName());
    seed = HashOptional(device.VendorId(), seed);
    seed = HashOptional(device.ProductId(), seed);
    return qHash(device.Description(), seed);
}

} // namespace Tarnwick::Models
