#pragma once

#include "SysfsSerialPort.h"

#include <cstddef>
#include <optional>
#include <string>

// Writes one port as a device block:
//
//   PORT ttyUSB0
//       "DevicePath" = "/dev/ttyUSB0"
//       "VendorId" = 0x10C4
//       "ProductId" = 0xEA60
//       "Product" = "CP2102 USB to UART Bridge Controller"
//       "Manufacturer" = "Silicon Labs"
//
//   PORT ttyS1
//       "DevicePath" = "/dev/ttyS1"
//       "UartType" = 0
//
// Only the marker line starts at the beginning of a line. Properties that sysfs does not give are left
// out; UartType is the decimal type of a UART as sysfs gives it, 0 for a placeholder without hardware.
// The description texts come from the USB device itself, so quotes and control characters are
// replaced: a device cannot end its value early or start a block of its own.
class DeviceBlockWriter {
public:
    static constexpr const char* BlockMarker = "PORT";
    static constexpr const char* DevicePathProperty = "DevicePath";
    static constexpr const char* VendorIdProperty = "VendorId";
    static constexpr const char* ProductIdProperty = "ProductId";
    static constexpr const char* ProductProperty = "Product";
    static constexpr const char* ManufacturerProperty = "Manufacturer";
    static constexpr const char* UartTypeProperty = "UartType";
    static constexpr const char* HexPrefix = "0x";

    // A width of 0 keeps description texts whole.
    explicit DeviceBlockWriter(std::size_t width);

    std::string Write(const SysfsSerialPort& port) const;

private:
    std::string Cut(std::string text) const;

    static std::string TextLine(const char* name, const std::string& value);
    static std::optional<std::string> NumberLine(const char* name, const std::string& hexDigits);
    static std::optional<std::string> DecimalLine(const char* name, const std::string& digits);
    static std::string Sanitized(std::string text);

    std::size_t width_;
};
