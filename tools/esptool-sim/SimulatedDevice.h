#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Tarnwick::EspToolSim {

// One simulated ESP32 kept in a folder: device.ini (chip, MAC and how it shows, flash size, output series,
// pace, stub, accepted baud rates, injected faults), flash.bin (the flash contents; erased flash reads 0xFF)
// and calls.log (one line per tool run, its arguments separated by tabs).
class SimulatedDevice {
public:
    static inline const QString PortPrefix = QStringLiteral("/dev/ttySIM");
    static inline const QString RootEnvironmentVariable = QStringLiteral("TARNWICK_ESPTOOL_SIM_DIR");
    static inline const QStringList FaultNames{
        QStringLiteral("none"),         QStringLiteral("busy"),           QStringLiteral("permission"),
        QStringLiteral("no_answer"),    QStringLiteral("wrong_boot"),     QStringLiteral("wrong_chip"),
        QStringLiteral("hang"),         QStringLiteral("short"),          QStringLiteral("no_verify"),
        QStringLiteral("md5_mismatch"), QStringLiteral("stops_answering")};
    // How the tool shows the MAC address among the chip facts once connected: as it prints it (colon), in
    // other forms, or not at all (as for a chip in secure download mode).
    static inline const QStringList MacForms{QStringLiteral("colon"), QStringLiteral("dash"),
                                             QStringLiteral("bare"), QStringLiteral("none")};
    static inline const QStringList FaultCommands{QStringLiteral("any"), QStringLiteral("flash_id"),
                                                  QStringLiteral("read_mac"), QStringLiteral("read_flash"),
                                                  QStringLiteral("write_flash")};

    // The device behind a port name, or none when the port is not a simulated one or was never created.
    static std::unique_ptr<SimulatedDevice> Open(const QString& portName);
    // Creates (or resets) the device behind a simulated port name, with erased flash.
    static std::unique_ptr<SimulatedDevice> Create(const QString& portName, qint64 flashSize);
    // Folder of a simulated port name, or none when the name is not one.
    static std::optional<QString> FolderOf(const QString& portName);

    QString PortName() const { return portName_; }
    QString Folder() const { return folder_; }
    QString Chip() const;
    QString Mac() const;
    qint64 FlashSize() const;
    int Series() const;
    double Speedup() const;
    bool AcceptsBaudRate(int baudRate) const;
    QString MacForm() const;
    // False when the tool runs without its stub (as for a chip in secure download mode): no stub upload and
    // no time spent on it before the command's work.
    bool UsesStub() const;

    // Sets one setting given as key=value; false with a reason when the key or value is not valid.
    bool Set(const QString& key, const QString& value, QString& reason);
    QString Describe() const;

    // Takes the next fault for a command: each run consumes the first of the listed faults, the last one
    // stays.
    QString TakeFault(const QString& command);
    void LogCall(const QStringList& arguments) const;

    QByteArray ReadFlash(qint64 address, qint64 length) const;
    // Stores the data over sectors the caller has erased (EraseSectors), as the chip's write does.
    void WriteFlash(qint64 address, const QByteArray& data) const;
    // Erases the 4 KiB sectors that the given span touches.
    void EraseSectors(qint64 address, qint64 length) const;

private:
    SimulatedDevice(QString portName, QString folder);
    QString FlashPath() const;
    void EraseFlash(qint64 size) const;

    QString portName_;
    QString folder_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace Tarnwick::EspToolSim
