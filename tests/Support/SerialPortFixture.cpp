/*
 * Builds a fake /dev folder and a sysfs tree on disk, so that device discovery can run against
 * ports that a test makes up. The constructor lays down the shared folders. Adding a USB, UART or
 * virtual port then writes the class/tty entry first and the file in dev last, and Sources points
 * the discovery at both roots. Failures to create, write or link end in std::runtime_error.
 */
#include "Support/SerialPortFixture.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace Tarnwick::Tests {
namespace {

const QString DeviceFolderName = QStringLiteral("dev");
const QString SysfsFolderName = QStringLiteral("sys");
const QString TtyClassFolder = QStringLiteral("class/tty");
const QString UsbBusFolder = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1");
const QString PlatformUartFolder = QStringLiteral("devices/platform/serial8250");

void MakeFolder(const QString& path) {
    // mkpath creates missing parents too and succeeds on a folder that already exists, so repeated
    // calls are harmless.
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create " + path.toStdString());
}

} // namespace

SerialPortFixture::SerialPortFixture() {
    MakeFolder(DeviceFolder());
    MakeFolder(SysfsPath(TtyClassFolder));
    MakeFolder(SysfsPath(PlatformUartFolder));
}

QString SerialPortFixture::DeviceFolder() const {
    return folder_.filePath(DeviceFolderName);
}

QString SerialPortFixture::SysfsRoot() const {
    return folder_.filePath(SysfsFolderName);
}

QString SerialPortFixture::PortPath(const QString& name) const {
    return QDir(DeviceFolder()).filePath(name);
}

void SerialPortFixture::AddUsbPort(const QString& name, const QString& vendorId, const QString& productId,
                                   const QString& product, const QString& manufacturer) {
    // The counter is raised here and reused in the next statement, so this order must stay. A
    // first port ttyUSB0 gets the device folder usb1/1-1 and the port folder
    // usb1/1-1/1-1:1.0/ttyUSB0; the attributes go in the upper one.
    const QString usbDevice = SysfsPath(UsbBusFolder + QStringLiteral("/1-%1").arg(++usbDeviceCount_));
    const QString portDevice = usbDevice + QStringLiteral("/1-%1:1.0/%2").arg(usbDeviceCount_).arg(name);
    MakeFolder(portDevice);
    const std::pair<const char*, QString> attributes[] = {{"idVendor", vendorId},
                                                          {"idProduct", productId},
                                                          {"product", product},
                                                          {"manufacturer", manufacturer}};
    for (const auto& [attribute, value] : attributes) {
        if (!value.isEmpty())
            WriteFile(usbDevice + QLatin1Char('/') + QLatin1String(attribute), value.toUtf8() + '\n');
    }
    AddTtyClassEntry(name, portDevice);
    AddDeviceEntry(name);
}

void SerialPortFixture::AddUartPort(const QString& name, int uartType) {
    // This must come before the type file is written, because it creates the entry folder. UART
    // ports all link to the one platform folder made by the constructor.
    AddTtyClassEntry(name, SysfsPath(PlatformUartFolder));
    WriteFile(SysfsPath(TtyClassFolder + QLatin1Char('/') + name + QStringLiteral("/type")),
              QByteArray::number(uartType) + '\n');
    AddDeviceEntry(name);
}

void SerialPortFixture::AddVirtualTerminal(const QString& name) {
    AddTtyClassEntry(name, QString());
    AddDeviceEntry(name);
}

void SerialPortFixture::AddDeviceEntry(const QString& name) {
    WriteFile(PortPath(name), QByteArray());
}

void SerialPortFixture::RemovePort(const QString& name) {
    QFile::remove(PortPath(name));
    // removeRecursively deletes the device link without following it, so the folder under devices
    // stays.
    QDir(SysfsPath(TtyClassFolder + QLatin1Char('/') + name)).removeRecursively();
}

Services::SerialDeviceDiscovery::Sources
SerialPortFixture::Sources(const QString& resourceFolder, std::chrono::milliseconds passInterval) const {
    auto sources = Services::SerialDeviceDiscovery::SourcesFor(resourceFolder, DeviceFolder(), SysfsRoot());
    sources.passInterval = passInterval;
    return sources;
}

// The path must not start with a slash: QDir::filePath returns an absolute path unchanged, which
// would lead out of the fixture.
QString SerialPortFixture::SysfsPath(const QString& relativePath) const {
    return QDir(SysfsRoot()).filePath(relativePath);
}

// An empty device target makes an entry without a device link.
void SerialPortFixture::AddTtyClassEntry(const QString& name, const QString& deviceTarget) {
    const QString entry = SysfsPath(TtyClassFolder + QLatin1Char('/') + name);
    MakeFolder(entry);
    WriteFile(entry + QStringLiteral("/uevent"), "MAJOR=188\nMINOR=0\nDEVNAME=" + name.toUtf8() + '\n');
    // QFile::link does not overwrite, so adding a USB or UART port again under the same name
    // throws unless RemovePort came first.
    if (!deviceTarget.isEmpty() && !QFile::link(deviceTarget, entry + QStringLiteral("/device")))
        throw std::runtime_error("cannot link the device of " + name.toStdString());
}

void SerialPortFixture::WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace Tarnwick::Tests
