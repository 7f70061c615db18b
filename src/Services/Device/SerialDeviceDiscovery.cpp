#include "Services/Device/SerialDeviceDiscovery.h"

#include "Services/Async/CancellationWatcher.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/TextChecks.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Tarnwick::Services {
namespace {

// The kernel log sink, the null console and the remote-processor message channels.
const QString FirstExcludedPortMarker = QStringLiteral("printk");
const QString PortPathPrefix = QStringLiteral("/dev/tty");
const QString SecondExcludedPortMarker = QStringLiteral("ttynull");
const QString ThirdExcludedPortMarker = QStringLiteral("rpmsg");
const QString UsbSerialDisplayPrefix = QStringLiteral("USB serial ");
// Relative to the application's resource folder.
const QString RegistryDumpCommand = QStringLiteral("tools/serial-registry-dump/serial-registry-dump");
const QString DeviceBlockMarker = QStringLiteral("PORT");
const QString PortPathProperty = QStringLiteral("DevicePath");
const QString FirstDescriptionProperty = QStringLiteral("Product");
const QString SecondDescriptionProperty = QStringLiteral("Manufacturer");
// A UART's type; 0 marks a placeholder of the 8250 driver with no UART behind it, which is left out.
const QString UartTypeProperty = QStringLiteral("UartType");
constexpr int PlaceholderUartType = 0;
// A property line is `    "Name" = "text"` or `    "Name" = 0x10C4` (or a decimal number).
const QString PropertyPatternPrefix = QStringLiteral("\\n[ \\t]*\"");
const QString NumberPropertyPatternSuffix =
    QStringLiteral("\"[ \\t]*=[ \\t]*(?<value>0[xX][0-9A-Fa-f]*|[+-]?[0-9]+)");
const QString TextPropertyPatternSuffix = QStringLiteral("\"[ \\t]*=[ \\t]*\"(?<value>[^\"\\n]*)\"");
const QString ValueGroupName = QStringLiteral("value");

QString MalformedNumberMessage(const QString& text) {
    return QStringLiteral("'%1' is not a 32-bit number.").arg(text);
}

// Letting go of the dump program never stops it: one that still runs deletes its handle once it ends.
struct ProcessReleaser {
    void operator()(QProcess* process) const {
        if (process->state() == QProcess::NotRunning) {
            delete process;
            return;
        }
        QObject::connect(process, &QProcess::stateChanged, process, [process](QProcess::ProcessState state) {
            if (state == QProcess::NotRunning)
                process->deleteLater();
        });
    }
};

using DumpProcess = std::unique_ptr<QProcess, ProcessReleaser>;

DumpProcess PrepareRegistryDump(const QString& command, const QStringList& arguments) {
    DumpProcess process(new QProcess());
    process->setProgram(command);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    return process;
}

// Resumes once the process has ended or failed to start (true) or the time-out has passed (false).
// Throws OperationCanceledError when the token is cancelled first.
QCoro::Task<bool> WaitForExitAsync(QProcess& process, std::chrono::milliseconds timeout,
                                   CancellationToken token) {
    QTimer wake;
    wake.setSingleShot(true);
    CancellationWatcher watcher(token);
    const auto wakeNow = [&wake] {
        wake.start(0);
    };
    QObject::connect(&process, &QProcess::stateChanged, &wake, wakeNow);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, &wake, wakeNow);
    const QDeadlineTimer deadline(timeout);
    while (process.state() != QProcess::NotRunning) {
        token.ThrowIfCancellationRequested();
        if (deadline.hasExpired())
            co_return false;
        wake.start(std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
        co_await wake;
    }
    co_return true;
}

QCoro::Task<void> PauseAsync(std::chrono::milliseconds interval, CancellationToken token) {
    QTimer timer;
    timer.setSingleShot(true);
    CancellationWatcher watcher(token);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(interval);
    co_await timer;
    token.ThrowIfCancellationRequested();
}

} // namespace

SerialDeviceDiscovery::SerialDeviceDiscovery(const QString& resourceFolder)
    : SerialDeviceDiscovery(SourcesFor(resourceFolder)) {}

SerialDeviceDiscovery::SerialDeviceDiscovery(Sources sources)
    : sources_(std::move(sources)) {}

QString SerialDeviceDiscovery::RegistryDumpPath(const QString& resourceFolder) {
    return QDir(resourceFolder).filePath(RegistryDumpCommand);
}

SerialDeviceDiscovery::Sources SerialDeviceDiscovery::SourcesFor(const QString& resourceFolder,
                                                                 const QString& deviceFolder,
                                                                 const QString& sysfsRoot) {
    Sources sources;
    sources.deviceFolder = deviceFolder;
    sources.portPathPrefix = deviceFolder + PortPathPrefix.mid(DeviceFolder.size());
    sources.registryDumpCommand = RegistryDumpPath(resourceFolder);
    sources.registryDumpArguments = {SysfsRootOption, sysfsRoot,   DeviceFolderOption,
                                     deviceFolder,    WidthOption, ZeroText};
    return sources;
}

QCoro::AsyncGenerator<SerialDeviceChange> SerialDeviceDiscovery::WatchAsync(CancellationToken token) {
    return Watch(sources_, std::move(token));
}

QCoro::AsyncGenerator<SerialDeviceChange> SerialDeviceDiscovery::Watch(Sources sources,
                                                                       CancellationToken token) {
    SerialPortSnapshot previous;
    bool firstPass = true;
    while (!token.IsCancellationRequested()) {
        SerialPortSnapshot current = co_await SnapshotAsync(sources, token);
        for (const auto& device : current.Devices()) {
            if (firstPass)
                co_yield SerialDeviceChange(SerialDeviceChangeKind::Existing, device);
            else if (!previous.Contains(device.PortName()))
                co_yield SerialDeviceChange(SerialDeviceChangeKind::Added, device);
        }
        if (!firstPass) {
            for (const auto& device : previous.Devices()) {
                if (!current.Contains(device.PortName()))
                    co_yield SerialDeviceChange(SerialDeviceChangeKind::Removed, device);
            }
        }
        firstPass = false;
        previous = std::move(current);
        co_await PauseAsync(sources.passInterval, token);
    }
}

// The folder gives every port; the dump adds identifiers and descriptions. A dump that cannot run,
// hangs or prints something unreadable costs only what it would have added. Cancellation ends the
// snapshot with OperationCanceledError.
QCoro::Task<SerialPortSnapshot> SerialDeviceDiscovery::SnapshotAsync(Sources sources,
                                                                     CancellationToken token) {
    SerialPortSnapshot snapshot = ListDeviceFolder(sources);
    DumpProcess process = PrepareRegistryDump(sources.registryDumpCommand, sources.registryDumpArguments);
    try {
        process->start();
        if (co_await WaitForExitAsync(*process, sources.registryDumpTimeout, token))
            AddDeviceBlocks(QString::fromUtf8(process->readAllStandardOutput()), sources.portPathPrefix,
                            snapshot);
        else
            process->kill();
    } catch (const OperationCanceledError&) {
        if (token.IsCancellationRequested())
            throw;
    } catch (...) {
        // Keeps the ports found so far.
    }
    co_return snapshot;
}

SerialPortSnapshot SerialDeviceDiscovery::ListDeviceFolder(const Sources& sources) {
    const QDir folder(sources.deviceFolder);
    SerialPortSnapshot snapshot;
    const auto names =
        folder.entryList({PortFilePattern}, QDir::Files | QDir::System | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (IsRelevantPort(path, sources.portPathPrefix))
            snapshot.Set(Models::SerialDevice(path, std::nullopt, std::nullopt, FriendlyPortName(path)));
    }
    return snapshot;
}

// A block replaces the folder's record of its port in place; ports only the dump knows come last. A
// placeholder UART leaves the snapshot: on an ordinary PC the driver registers dozens of them.
// A malformed number throws and so drops its block and every later one.
void SerialDeviceDiscovery::AddDeviceBlocks(const QString& dump, const QString& portPathPrefix,
                                            SerialPortSnapshot& snapshot) {
    auto blocks = SerialBlockRegex().globalMatch(dump);
    while (blocks.hasNext()) {
        const QString block = blocks.next().captured();
        const auto port = Property(block, PortPathProperty);
        if (!port || !IsRelevantPort(*port, portPathPrefix))
            continue;
        if (HexOrDecimalProperty(block, UartTypeProperty) == PlaceholderUartType) {
            snapshot.Remove(*port);
            continue;
        }
        const auto vendorId = HexOrDecimalProperty(block, VendorIdProperty);
        const auto productId = HexOrDecimalProperty(block, ProductIdProperty);
        auto description = Property(block, FirstDescriptionProperty);
        if (!description)
            description = Property(block, SecondDescriptionProperty);
        snapshot.Set(
            Models::SerialDevice(*port, vendorId, productId, description.value_or(FriendlyPortName(*port))));
    }
}

bool SerialDeviceDiscovery::IsRelevantPort(const QString& path, const QString& portPathPrefix) {
    if (!path.startsWith(portPathPrefix, Qt::CaseSensitive))
        return false;
    const auto markers = {FirstExcludedPortMarker, SecondExcludedPortMarker, ThirdExcludedPortMarker};
    return std::none_of(markers.begin(), markers.end(), [&path](const QString& marker) {
        return path.contains(marker, Qt::CaseInsensitive);
    });
}

QString SerialDeviceDiscovery::FriendlyPortName(const QString& path) {
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const bool usbSerial = path.contains(Models::SerialDevice::FirstUsbSerialMarker, Qt::CaseInsensitive) ||
                           path.contains(Models::SerialDevice::SecondUsbSerialMarker, Qt::CaseInsensitive);
    return usbSerial ? UsbSerialDisplayPrefix + fileName : fileName;
}

std::optional<QString> SerialDeviceDiscovery::Property(const QString& block, const QString& name) {
    return PropertyValue(block, name, TextPropertyPatternSuffix);
}

std::optional<int> SerialDeviceDiscovery::HexOrDecimalProperty(const QString& block, const QString& name) {
    const auto value = PropertyValue(block, name, NumberPropertyPatternSuffix);
    if (!value)
        return std::nullopt;
    return ParseHexOrDecimal(*value);
}

// The value group of the property's first line in the block. The pattern is built per lookup from
// the escaped name.
std::optional<QString> SerialDeviceDiscovery::PropertyValue(const QString& block, const QString& name,
                                                            const QString& patternSuffix) {
    const QRegularExpression pattern(PropertyPatternPrefix + QRegularExpression::escape(name) +
                                     patternSuffix);
    const auto match = pattern.match(block);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(ValueGroupName);
}

// Hexadecimal after HexPrefix, eight digits covering the whole 32-bit pattern (0xFFFFFFFF is -1);
// decimal otherwise. Throws std::invalid_argument on a malformed text or a value out of range.
int SerialDeviceDiscovery::ParseHexOrDecimal(const QString& text) {
    bool valid = false;
    int value = 0;
    if (text.startsWith(HexPrefix, Qt::CaseInsensitive)) {
        const QString digits = text.mid(HexPrefix.size());
        valid = !digits.isEmpty() && TextChecks::IsHexDigits(digits);
        if (valid)
            value = static_cast<int>(digits.toUInt(&valid, 16));
    } else {
        value = text.toInt(&valid, 10);
    }
    if (!valid)
        throw std::invalid_argument(MalformedNumberMessage(text).toStdString());
    return value;
}

// One device block: a line starting with the marker and every line up to, not including, the next
// such line or the end of the text.
const QRegularExpression& SerialDeviceDiscovery::SerialBlockRegex() {
    static const QRegularExpression pattern = [] {
        const QString lineStart = QStringLiteral("(?<![^\\n])");
        const QString marker = QRegularExpression::escape(DeviceBlockMarker);
        return QRegularExpression(lineStart + marker + QStringLiteral("[\\s\\S]*?(?=") + lineStart + marker +
                                  QStringLiteral("|\\z)"));
    }();
    return pattern;
}

} // namespace Tarnwick::Services
