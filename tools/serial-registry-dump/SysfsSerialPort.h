#pragma once

#include <optional>
#include <string>

// One serial port as sysfs describes it, with the USB device above it when there is one.
struct SysfsSerialPort {
    std::string devicePath;
    std::optional<std::string> vendorId;  // hexadecimal digits, as sysfs writes them
    std::optional<std::string> productId; // hexadecimal digits, as sysfs writes them
    std::optional<std::string> product;
    std::optional<std::string> manufacturer;
    std::optional<std::string> uartType; // decimal digits of a UART's type; "0" when no UART is behind it
};
