/*
 * Keeps each simulated chip as a folder on disk with an ini file for its settings, a binary file
 * for its flash contents and a text log of calls. A port name is first mapped to its folder; Open
 * then requires the ini file to exist, while Create starts the folder afresh. Getters read the
 * settings with fallbacks, and Set checks a value before storing it. As settings and flash live in
 * files, a later run that opens the same port carries on with the state the previous one left,
 * including how far a fault list has been used up.
 */
#include "SimulatedDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Tarnwick::EspToolSim {
namespace {

const QString SettingsFileName = QStringLiteral("device.ini");
const QString FlashFileName = QStringLiteral("flash.bin");
const QString CallsFileName = QStringLiteral("calls.log");
const QString ChipKey = QStringLiteral("chip");
const QString MacKey = QStringLiteral("mac");
const QString FlashSizeKey = QStringLiteral("flash_size");
const QString SeriesKey = QStringLiteral("series");
const QString SpeedupKey = QStringLiteral("speedup");
const QString BaudsKey = QStringLiteral("bauds");
const QString MacFormKey = QStringLiteral("mac_form");
const QString StubKey = QStringLiteral("stub");
const QStringList StubValues{QStringLiteral("yes"), QStringLiteral("no")};
const QString FaultKeyPrefix = QStringLiteral("fault.");
const QString FaultGroup = QStringLiteral("faults/");
const QString DefaultChip = QStringLiteral("ESP32-D0WD-V3 (revision v3.1)");
constexpr qint64 SectorSize = 4096;
constexpr qint64 DefaultFlashSize = 4 * 1024 * 1024;
constexpr char ErasedByte = char(0xFF);

// An empty environment variable counts as unset.
QString Root() {
    const QString configured = qEnvironmentVariable(qPrintable(SimulatedDevice::RootEnvironmentVariable));
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarnwick/esptool-sim");
}

// "4MB", "512KB" or a plain number of bytes.
std::optional<qint64> ParseSize(const QString& text) {
    // "512KB" gives 512 * 1024 = 524288, exactly 128 sectors, and is accepted. "6000" is refused
    // because 6000 % 4096 leaves 1904, and so is "0".
    static const QRegularExpression shape(QStringLiteral("^(\\d+)\\s*(KB|MB)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2).toUpper();
    const qint64 multiplier = unit == QLatin1String("MB")   ? 1024 * 1024
                              : unit == QLatin1String("KB") ? 1024
                                                            : 1;
    const qint64 size = match.captured(1).toLongLong() * multiplier;
    return size > 0 && size % SectorSize == 0 ? std::optional<qint64>(size) : std::nullopt;
}

// Matches lower-case digits only, so callers convert the text first.
bool IsMac(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9a-f]{2}:){5}[0-9a-f]{2}$"));
    return shape.match(text).hasMatch();
}

QStringList SplitList(const QStringList& values) {
    QStringList items;
    for (const QString& value : values) {
        for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            items << item.trimmed();
    }
    return items;
}

// The port number becomes the last two bytes, high byte first: 300 gives 300 / 256 = 1 and 300 %
// 256 = 44, so the address ends in 01:2c. If the text after the prefix is not a number, toInt
// gives 0 and the ending is 00:00.
QString DefaultMac(const QString& portName) {
    const int number = portName.mid(SimulatedDevice::PortPrefix.size()).toInt();
    return QStringLiteral("24:0a:c4:5e:%1:%2")
        .arg(number / 256, 2, 16, QLatin1Char('0'))
        .arg(number % 256, 2, 16, QLatin1Char('0'));
}

} // namespace

// The settings path is built from folder_, as the parameter has already been moved from. This
// relies on folder_ being declared before settings_, because members are initialised in
// declaration order.
SimulatedDevice::SimulatedDevice(QString portName, QString folder)
    : portName_(std::move(portName))
    , folder_(std::move(folder))
    , settings_(std::make_unique<QSettings>(QDir(folder_).filePath(SettingsFileName), QSettings::IniFormat)) {
}

std::optional<QString> SimulatedDevice::FolderOf(const QString& portName) {
    // A simulated port sits in /dev or, for a port watch pointed at the simulator, in its own folder.
    static const QRegularExpression shape(QStringLiteral("^(?<folder>.*)/ttySIM(\\d{1,3})$"));
    const auto match = shape.match(portName);
    if (!match.hasMatch())
        return std::nullopt;
    const QString folder = match.captured(QStringLiteral("folder"));
    // Both paths are cleaned so that a trailing slash or a "." part does not make the same folder
    // look different.
    if (folder != QLatin1String("/dev") && QDir::cleanPath(folder) != QDir::cleanPath(Root()))
        return std::nullopt;
    // The result lies under Root() even for a /dev port: /dev/ttySIM7 maps to ttySIM7 there. The
    // named group also counts as group 1, so the digits are group 2.
    return QDir(Root()).filePath(QStringLiteral("ttySIM") + match.captured(2));
}

std::unique_ptr<SimulatedDevice> SimulatedDevice::Open(const QString& portName) {
    const auto folder = FolderOf(portName);
    // QSettings accepts a missing file without complaint, so the ini file's presence is what tells
    // an existing device from an unused port.
    if (!folder || !QFileInfo(QDir(*folder).filePath(SettingsFileName)).isFile())
        return nullptr;
    return std::unique_ptr<SimulatedDevice>(new SimulatedDevice(portName, *folder));
}

std::unique_ptr<SimulatedDevice> SimulatedDevice::Create(const QString& portName, qint64 flashSize) {
    const auto folder = FolderOf(portName);
    if (!folder || !QDir().mkpath(*folder))
        return nullptr;
    // The old ini file goes before the constructor attaches QSettings to it. Otherwise keys not
    // written below, such as faults and accepted baud rates, would carry over to the new device.
    QFile::remove(QDir(*folder).filePath(SettingsFileName));
    QFile::remove(QDir(*folder).filePath(CallsFileName));
    std::unique_ptr<SimulatedDevice> device(new SimulatedDevice(portName, *folder));
    device->settings_->setValue(ChipKey, DefaultChip);
    device->settings_->setValue(MacKey, DefaultMac(portName));
    device->settings_->setValue(FlashSizeKey, flashSize > 0 ? flashSize : DefaultFlashSize);
    device->settings_->setValue(SeriesKey, 5);
    device->settings_->setValue(SpeedupKey, 1.0);
    device->settings_->sync();
    device->EraseFlash(device->FlashSize());
    return device;
}

QString SimulatedDevice::Chip() const {
    return settings_->value(ChipKey, DefaultChip).toString();
}
QString SimulatedDevice::Mac() const {
    return settings_->value(MacKey).toString();
}
qint64 SimulatedDevice::FlashSize() const {
    return settings_->value(FlashSizeKey, DefaultFlashSize).toLongLong();
}
int SimulatedDevice::Series() const {
    return settings_->value(SeriesKey, 5).toInt();
}
double SimulatedDevice::Speedup() const {
    return settings_->value(SpeedupKey, 1.0).toDouble();
}

// An empty or missing list means every rate is accepted.
bool SimulatedDevice::AcceptsBaudRate(int baudRate) const {
    const QStringList accepted = SplitList(settings_->value(BaudsKey).toStringList());
    return accepted.isEmpty() || accepted.contains(QString::number(baudRate));
}

QString SimulatedDevice::MacForm() const {
    return settings_->value(MacFormKey, MacForms.front()).toString();
}

bool SimulatedDevice::UsesStub() const {
    return settings_->value(StubKey, StubValues.front()).toString() == StubValues.front();
}

// A value that fails its check falls through to the last branch, so a bad value and an unknown key
// give the same message. The reason is filled in only when the result is false.
bool SimulatedDevice::Set(const QString& key, const QString& value, QString& reason) {
    if (key == ChipKey && !value.trimmed().isEmpty()) {
        settings_->setValue(ChipKey, value.trimmed());
    } else if (key == MacKey && IsMac(value.toLower())) {
        settings_->setValue(MacKey, value.toLower());
    } else if (key == FlashSizeKey && ParseSize(value)) {
        settings_->setValue(FlashSizeKey, *ParseSize(value));
        // Setting the size wipes the flash, even when the size stays the same, so that the file
        // length matches it.
        EraseFlash(*ParseSize(value));
    } else if (key == SeriesKey && (value == QLatin1String("4") || value == QLatin1String("5"))) {
        settings_->setValue(SeriesKey, value.toInt());
    } else if (key == SpeedupKey && value.toDouble() >= 0 && !value.isEmpty()) {
        settings_->setValue(SpeedupKey, value.toDouble());
    } else if (key == MacFormKey && MacForms.contains(value)) {
        settings_->setValue(MacFormKey, value);
    } else if (key == StubKey && StubValues.contains(value)) {
        settings_->setValue(StubKey, value);
    } else if (key == BaudsKey) {
        settings_->setValue(BaudsKey, SplitList({value}));
    } else if (key.startsWith(FaultKeyPrefix) && FaultCommands.contains(key.mid(FaultKeyPrefix.size()))) {
        const QStringList faults = SplitList({value});
        // Every name is checked before anything is stored, so one unknown name leaves the previous
        // list in place. An empty value passes and clears the list.
        for (const QString& fault : faults) {
            if (!FaultNames.contains(fault)) {
                reason = QStringLiteral("unknown fault '%1' (known: %2)")
                             .arg(fault, FaultNames.join(QLatin1String(", ")));
                return false;
            }
        }
        settings_->setValue(FaultGroup + key.mid(FaultKeyPrefix.size()), faults);
    } else {
        reason = QStringLiteral("invalid setting '%1=%2'").arg(key, value);
        return false;
    }
    settings_->sync();
    return true;
}

QString SimulatedDevice::Describe() const {
    QStringList lines{QStringLiteral("port=") + portName_, QStringLiteral("folder=") + folder_};
    for (const QString& key : settings_->allKeys()) {
        const QVariant value = settings_->value(key);
        // A list with several items would turn into empty text through toString, hence the join.
        const QString text =
            value.canConvert<QStringList>() ? value.toStringList().join(QLatin1Char(',')) : value.toString();
        lines << key + QLatin1Char('=') + text;
    }
    return lines.join(QLatin1Char('\n'));
}

// The command's own list is tried before the shared one under the first entry of FaultCommands.
// Each call uses up one item, but the last one stays: "a,b" gives a, then b on every later call.
// Ending a list with the first entry of FaultNames, the answer for no list at all, therefore
// limits the faults to the items before it.
QString SimulatedDevice::TakeFault(const QString& command) {
    for (const QString& key : {FaultGroup + command, FaultGroup + FaultCommands.front()}) {
        QStringList faults = SplitList(settings_->value(key).toStringList());
        if (faults.isEmpty())
            continue;
        const QString fault = faults.size() > 1 ? faults.takeFirst() : faults.front();
        settings_->setValue(key, faults);
        // Written out at once so that the next run sees the shortened list.
        settings_->sync();
        return fault;
    }
    return FaultNames.front();
}

void SimulatedDevice::LogCall(const QStringList& arguments) const {
    QFile log(QDir(folder_).filePath(CallsFileName));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(arguments.join(QLatin1Char('\t')).toUtf8() + '\n');
}

QString SimulatedDevice::FlashPath() const {
    return QDir(folder_).filePath(FlashFileName);
}

// Gives an empty array when the file can't be opened, and fewer bytes than asked for when the
// range runs past the end.
QByteArray SimulatedDevice::ReadFlash(qint64 address, qint64 length) const {
    QFile flash(FlashPath());
    if (!flash.open(QIODevice::ReadOnly) || !flash.seek(address))
        return {};
    return flash.read(length);
}

void SimulatedDevice::WriteFlash(qint64 address, const QByteArray& data) const {
    QFile flash(FlashPath());
    // ReadWrite keeps the existing contents, whereas WriteOnly alone would truncate the file. Data
    // past the end would make the file grow, so the caller has to keep the range within the flash.
    if (!flash.open(QIODevice::ReadWrite))
        return;
    flash.seek(address);
    flash.write(data);
}

void SimulatedDevice::EraseSectors(qint64 address, qint64 length) const {
    QFile flash(FlashPath());
    if (!flash.open(QIODevice::ReadWrite))
        return;
    // The range is widened to whole sectors: address 5000 with length 100 starts at 4096 and ends
    // at (5100 + 4095) / 4096 * 4096 = 8192, so one full sector is erased.
    const qint64 eraseStart = address / SectorSize * SectorSize;
    const qint64 eraseEnd = (address + length + SectorSize - 1) / SectorSize * SectorSize;
    flash.seek(eraseStart);
    flash.write(QByteArray(eraseEnd - eraseStart, ErasedByte));
}

void SimulatedDevice::EraseFlash(qint64 size) const {
    QFile flash(FlashPath());
    // Truncating first makes the file exactly the given size, whether it was longer or shorter
    // before.
    if (flash.open(QIODevice::WriteOnly | QIODevice::Truncate))
        flash.write(QByteArray(size, ErasedByte));
}

} // namespace Tarnwick::EspToolSim
