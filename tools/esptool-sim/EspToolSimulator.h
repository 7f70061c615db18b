#pragma once

#include "SimulatedDevice.h"
#include "ToolConsole.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Tarnwick::EspToolSim {

// One run of the flashing tool's command line against a simulated device: the options --chip, --port and
// --baud, the commands flash_id, read_mac, read_flash and write_flash (underscore or dash forms), printed in
// the device's 4.x or 5.x output shapes.
class EspToolSimulator {
public:
    explicit EspToolSimulator(QStringList arguments);

    // The exit status of the run: 0, 2 after a fatal error or a command-line error.
    int Run();

private:
    struct Image {
        qint64 address;
        QString path;
        QByteArray data;
    };

    // The command-line error, or an empty text when the command line is good.
    QString ParseCommandLine();
    int UsageError(const QString& message) const;
    int Fatal(const QString& message) const;
    int LocalFileError(const QFile& file) const;
    int NotSimulated() const;
    // Each step gives the exit status when the run ends there.
    std::optional<int> Connect();
    std::optional<int> OpenPort() const;
    std::optional<int> Handshake();
    std::optional<int> StartStub();
    // flash_id and read_mac, the commands of a connection check.
    bool IsCheck() const;
    // Ends the run as the real tool does when the chip falls silent in the middle of the command's work.
    int StoppedAnswering() const;
    void PrintChipFacts() const;
    // The MAC address as the device's settings show it among the chip facts; none for no MAC line.
    std::optional<QString> ShownMac() const;
    void Reset(bool leaving) const;

    int FlashId();
    int ReadMac();
    int ReadFlash();
    int WriteFlash();
    std::optional<int> LoadImages(QList<Image>& images) const;
    // The images must fit the flash and must not overlap.
    std::optional<int> CheckImages(QList<Image> images) const;
    int WriteImage(const Image& image);
    void PrintReadProgress(qint64 done, qint64 total, qint64 address) const;

    double LinkBytesPerSecond() const;

    QStringList arguments_;
    QString chip_ = QStringLiteral("auto");
    QString port_;
    int baudRate_ = 115200;
    QString givenCommand_;
    QString command_;
    QStringList commandArguments_;
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<ToolConsole> console_;
    QString fault_;
};

} // namespace Tarnwick::EspToolSim
