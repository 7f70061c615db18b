#pragma once

#include <QString>

#include <optional>

namespace Tarnwick::Models {

// One serial port of the machine. The port name is its identity.
class SerialDevice {
public:
    static constexpr int Cp210xVendorId = 0x10C4;
    // Fragments of the port names that USB serial adapters get on Linux.
    static inline const QString FirstUsbSerialMarker = QStringLiteral("ttyUSB");
    static inline const QString SecondUsbSerialMarker = QStringLiteral("ttyACM");
    static inline const QString ThirdUsbSerialMarker = QStringLiteral("ttyCH343USB");

    SerialDevice(QString portName, std::optional<int> vendorId, std::optional<int> productId,
                 QString description);

    const QString& PortName() const { return portName_; }
    const std::optional<int>& VendorId() const { return vendorId_; }
    const std::optional<int>& ProductId() const { return productId_; }
    const QString& Description() const { return description_; }

    bool IsCp210x() const;
    bool IsLikelyUsbSerial() const;

    bool operator==(const SerialDevice&) const = default;
    QString ToString() const;

private:
    QString portName_;
    std::optional<int> vendorId_;
    std::optional<int> productId_;
    QString description_;
};

size_t qHash(const SerialDevice& device, size_t seed = 0);

} // namespace Tarnwick::Models
