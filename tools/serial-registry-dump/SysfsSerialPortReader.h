#pragma once

#include "SysfsSerialPort.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Finds the serial ports among the tty class entries of sysfs: entries backed by a device. A UART's type
// is read too, so that the placeholders the 8250 driver registers without hardware (type 0) can be told
// apart from the ports the device folder lists.
class SysfsSerialPortReader {
public:
    SysfsSerialPortReader(std::filesystem::path sysfsRoot, std::filesystem::path deviceFolder);

    // The ports in the order of their names.
    std::vector<SysfsSerialPort> ReadPorts() const;

private:
    std::optional<SysfsSerialPort> ReadPort(const std::filesystem::path& classEntry) const;
    std::string DeviceName(const std::filesystem::path& classEntry) const;
    std::optional<std::filesystem::path> FindUsbDevice(const std::filesystem::path& classEntry) const;

    static std::optional<std::string> ReadAttribute(const std::filesystem::path& file);

    std::filesystem::path sysfsRoot_;
    std::filesystem::path deviceFolder_;
};
