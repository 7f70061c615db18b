#pragma once

#include "Services/Device/ISerialDeviceDiscovery.h"
#include "Services/Device/SerialPortSnapshot.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace Tarnwick::Services {

// Polls the machine's serial ports: every pass lists the device folder and runs the registry dump
// program of the resource folder (which adds USB identifiers and descriptions), then yields what
// changed since the previous pass. Every stream is independent; the object keeps no state.
class SerialDeviceDiscovery final : public ISerialDeviceDiscovery {
public:
    static inline const QString DeviceFolder = QStringLiteral("/dev");
    // USB adapters (ttyUSB*, ttyACM*) and UARTs (ttyS*, ttyAMA*, ...), but not the console devices
    // tty and tty0 to tty63, whose names go on with a digit or not at all.
    static inline const QString PortFilePattern = QStringLiteral("tty[A-Za-z]*");

    static inline const QString SysfsRoot = QStringLiteral("/sys");
    static inline const QString SysfsRootOption = QStringLiteral("--sysfs-root");
    static inline const QString DeviceFolderOption = QStringLiteral("--device-folder");
    // The dump's limit on description texts; ZeroText keeps them whole.
    static inline const QString WidthOption = QStringLiteral("--width");
    static inline const QString ZeroText = QStringLiteral("0");
    static inline const QStringList RegistryDumpArguments = {SysfsRootOption, SysfsRoot,   DeviceFolderOption,
                                                             DeviceFolder,    WidthOption, ZeroText};

    static inline const QString VendorIdProperty = QStringLiteral("VendorId");
    static inline const QString ProductIdProperty = QStringLiteral("ProductId");
    static inline const QString HexPrefix = QStringLiteral("0x");

    static constexpr std::chrono::milliseconds PassInterval{1000};
    // A dump program that hangs would otherwise stall the watch for good.
    static constexpr std::chrono::milliseconds RegistryDumpTimeout{10000};

    // Where the ports come from. Tests point these at a fixture.
    struct Sources {
        QString deviceFolder;
        QString portPathPrefix;
        QString registryDumpCommand;
        QStringList registryDumpArguments;
        std::chrono::milliseconds passInterval = PassInterval;
        std::chrono::milliseconds registryDumpTimeout = RegistryDumpTimeout;
    };

    explicit SerialDeviceDiscovery(const QString& resourceFolder);
    explicit SerialDeviceDiscovery(Sources sources);

    // Read the stream on a thread that runs an event loop, one read at a time. Cancelling the token ends
    // the read in progress with OperationCanceledError (or the stream, when found between passes);
    // release the stream only between reads.
    QCoro::AsyncGenerator<SerialDeviceChange> WatchAsync(CancellationToken token) override;

    static QString RegistryDumpPath(const QString& resourceFolder);
    // The dump program of the resource folder reading the given sysfs tree, with ports in the given folder.
    static Sources SourcesFor(const QString& resourceFolder, const QString& deviceFolder = DeviceFolder,
                              const QString& sysfsRoot = SysfsRoot);

private:
    static QCoro::AsyncGenerator<SerialDeviceChange> Watch(Sources sources, CancellationToken token);
    static QCoro::Task<SerialPortSnapshot> SnapshotAsync(Sources sources, CancellationToken token);
    static SerialPortSnapshot ListDeviceFolder(const Sources& sources);
    static void AddDeviceBlocks(const QString& dump, const QString& portPathPrefix,
                                SerialPortSnapshot& snapshot);
    static bool IsRelevantPort(const QString& path, const QString& portPathPrefix);
    static QString FriendlyPortName(const QString& path);
    static std::optional<QString> Property(const QString& block, const QString& name);
    static std::optional<int> HexOrDecimalProperty(const QString& block, const QString& name);
    static std::optional<QString> PropertyValue(const QString& block, const QString& name,
                                                const QString& patternSuffix);
    static int ParseHexOrDecimal(const QString& text);
    static const QRegularExpression& SerialBlockRegex();

    Sources sources_;
};

} // namespace Tarnwick::Services
