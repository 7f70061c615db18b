#include "SysfsSerialPortReader.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path TtyClassFolder = fs::path("class") / "tty";
constexpr const char* DeviceLink = "device";
constexpr const char* UartTypeAttribute = "type";
constexpr const char* UeventAttribute = "uevent";
constexpr const char* DeviceNameKey = "DEVNAME=";
constexpr const char* VendorIdAttribute = "idVendor";
constexpr const char* ProductIdAttribute = "idProduct";
constexpr const char* ProductAttribute = "product";
constexpr const char* ManufacturerAttribute = "manufacturer";

// A sysfs attribute is one page at most; anything longer is not one.
constexpr std::size_t MaxAttributeSize = 4096;

// At most MaxAttributeSize bytes of a regular file, opened without blocking so that a FIFO planted in the
// tree can never stall the dump; none for anything else.
std::optional<std::string> ReadSmallRegularFile(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::string text(MaxAttributeSize, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t read = ::read(descriptor, text.data() + filled, text.size() - filled);
        if (read <= 0)
            break;
        filled += std::size_t(read);
    }
    ::close(descriptor);
    text.resize(filled);
    return text;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    const auto [folderEnd, pathPosition] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathPosition != path.end();
}

} // namespace

SysfsSerialPortReader::SysfsSerialPortReader(fs::path sysfsRoot, fs::path deviceFolder)
    : sysfsRoot_(std::move(sysfsRoot))
    , deviceFolder_(std::move(deviceFolder)) {}

std::vector<SysfsSerialPort> SysfsSerialPortReader::ReadPorts() const {
    std::error_code error;
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(sysfsRoot_ / TtyClassFolder, error))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());

    std::vector<SysfsSerialPort> ports;
    for (const auto& entry : entries) {
        if (auto port = ReadPort(entry))
            ports.push_back(std::move(*port));
    }
    return ports;
}

std::optional<SysfsSerialPort> SysfsSerialPortReader::ReadPort(const fs::path& classEntry) const {
    std::error_code error;
    if (!fs::exists(classEntry / DeviceLink, error))
        return std::nullopt;

    SysfsSerialPort port;
    port.devicePath = (deviceFolder_ / DeviceName(classEntry)).string();
    port.uartType = ReadAttribute(classEntry / UartTypeAttribute);
    if (const auto usbDevice = FindUsbDevice(classEntry)) {
        port.vendorId = ReadAttribute(*usbDevice / VendorIdAttribute);
        port.productId = ReadAttribute(*usbDevice / ProductIdAttribute);
        port.product = ReadAttribute(*usbDevice / ProductAttribute);
        port.manufacturer = ReadAttribute(*usbDevice / ManufacturerAttribute);
    }
    return port;
}

// The kernel's name of the device node, which the class entry's name normally equals.
std::string SysfsSerialPortReader::DeviceName(const fs::path& classEntry) const {
    std::istringstream uevent(ReadSmallRegularFile(classEntry / UeventAttribute).value_or(std::string()));
    const std::string key = DeviceNameKey;
    for (std::string line; std::getline(uevent, line);) {
        if (line.starts_with(key) && line.size() > key.size())
            return line.substr(key.size());
    }
    return classEntry.filename().string();
}

// Walks up from the port's device towards the sysfs root to the first USB device, the one that
// carries the identifiers and the strings; the USB interface and the serial port sit below it.
std::optional<fs::path> SysfsSerialPortReader::FindUsbDevice(const fs::path& classEntry) const {
    std::error_code error;
    const fs::path root = fs::canonical(sysfsRoot_, error);
    if (error)
        return std::nullopt;
    fs::path device = fs::canonical(classEntry / DeviceLink, error);
    if (error)
        return std::nullopt;
    for (; IsInside(device, root); device = device.parent_path()) {
        if (fs::is_regular_file(device / VendorIdAttribute, error) &&
            fs::is_regular_file(device / ProductIdAttribute, error))
            return device;
    }
    return std::nullopt;
}

// The attribute's text without its trailing line break; none when the file is missing or empty.
std::optional<std::string> SysfsSerialPortReader::ReadAttribute(const fs::path& file) {
    std::optional<std::string> read = ReadSmallRegularFile(file);
    if (!read)
        return std::nullopt;
    std::string text = std::move(*read);
    const auto end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    text.erase(end + 1);
    return text;
}
