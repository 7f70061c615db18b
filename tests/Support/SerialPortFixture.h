#pragma once

#include "Services/Device/SerialDeviceDiscovery.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>

namespace Tarnwick::Tests {

// A device folder and a sysfs tree in a temporary folder, shaped like Linux's: device entries are empty
// files in dev/, ports are sys/class/tty entries whose device link leads below a USB device
// (idVendor, idProduct, product, manufacturer) or a platform UART.
class SerialPortFixture {
public:
    SerialPortFixture();

    bool IsValid() const { return folder_.isValid(); }
    QString DeviceFolder() const;
    QString SysfsRoot() const;
    QString PortPath(const QString& name) const;

    // Identifiers are hexadecimal digits as sysfs writes them; an empty text leaves its attribute out.
    void AddUsbPort(const QString& name, const QString& vendorId, const QString& productId,
                    const QString& product, const QString& manufacturer);
    // A UART of the 8250 driver; type 0 marks a placeholder without hardware.
    void AddUartPort(const QString& name, int uartType);
    // A terminal that sysfs lists without a device, such as a virtual console.
    void AddVirtualTerminal(const QString& name);
    // An entry of the device folder only.
    void AddDeviceEntry(const QString& name);
    // Takes the port out of the device folder and sysfs.
    void RemovePort(const QString& name);

    // The discovery over this fixture, with the dump program of the resource folder.
    Services::SerialDeviceDiscovery::Sources Sources(const QString& resourceFolder,
                                                     std::chrono::milliseconds passInterval) const;

private:
    QString SysfsPath(const QString& relativePath) const;
    void AddTtyClassEntry(const QString& name, const QString& deviceTarget);
    static void WriteFile(const QString& path, const QByteArray& content);

    QTemporaryDir folder_;
    int usbDeviceCount_ = 0;
};

} // namespace Tarnwick::Tests
