#pragma once

#include "Services/Device/IEspToolLocator.h"
#include "Services/Device/IEspToolService.h"
#include "Services/Device/IProcessRunner.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Firmware/DemonstrationFirmware.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Tarnwick::Services {

// How long one run of the flashing tool may take, and how long it may print nothing before it counts as
// timed out (a stalled tool or device). A probe attempt prints every second or so; a read or write may go
// quiet while the device erases.
struct EspToolRunTimeouts {
    std::chrono::milliseconds Probe = std::chrono::seconds(30);
    std::chrono::milliseconds Dump = std::chrono::minutes(20);
    std::chrono::milliseconds Write = std::chrono::minutes(20);
    std::chrono::milliseconds ProbeIdle = std::chrono::seconds(10);
    std::chrono::milliseconds DumpIdle = std::chrono::seconds(60);
    std::chrono::milliseconds WriteIdle = std::chrono::seconds(60);
};

// Probes, dumps and writes an attached device, each as one or more runs of the flashing tool. Results carry
// the tool's output, with MAC and e-mail addresses masked, as their diagnostic. A port that does not exist is
// reported as such before the tool runs: the tool itself cannot tell it from a busy one.
class EspToolService final : public IEspToolService {
public:
    // Whether a port names a device entry now.
    using PortPresence = std::function<bool(const QString& portName)>;

    static inline const QList<int> ProbeBaudRates{460800, 230400, 115200};
    static constexpr int HighestDumpBaudRate = 230400;
    static constexpr int FallbackDumpBaudRate = 115200;

    // The tool's command line; the underscore command names are the ones both release series accept.
    static inline const QString ChipOption = QStringLiteral("--chip");
    static inline const QString ChipArgumentValue = QStringLiteral("esp32");
    static inline const QString PortOption = QStringLiteral("--port");
    static inline const QString BaudOption = QStringLiteral("--baud");
    static inline const QString FlashIdCommand = QStringLiteral("flash_id");
    static inline const QString ReadMacCommand = QStringLiteral("read_mac");
    static inline const QString ReadFlashCommand = QStringLiteral("read_flash");
    static inline const QString ReadFlashLengthArgument = QStringLiteral("ALL");
    static inline const QString WriteFlashCommand = QStringLiteral("write_flash");
    static inline const QString ZeroText = QStringLiteral("0");
    static inline const QString HexPrefix = QStringLiteral("0x");
    // Lower-case hexadecimal digits, at least eight, as the tool prints addresses.
    struct HexFormat {
        int MinimumWidth;
        bool UpperCase;
    };
    static constexpr HexFormat OffsetHexFormat{8, false};
    static inline const QString VerifiedMarker = QStringLiteral("Hash of data verified");

    static inline const QString ProbeAttemptMessage = QStringLiteral("Probing %1 at %2 baud");
    static inline const QString DumpAttemptMessage = QStringLiteral("Reading memory at %1 baud");
    static inline const QString DumpAttemptHeader = QStringLiteral("--- Dump attempt at %1 ---");
    static inline const QString UnconfirmedFullImageText =
        QStringLiteral("A single image is written only when it starts at offset 0 and is confirmed as a full "
                       "flash image.");
    static inline const QString WriteCompletedMessage = QStringLiteral("Firmware written and verified.");
    static inline const QString PortMissingMessage = QStringLiteral("The port %1 does not exist.");
    static inline const QString DemonstrationRefusedMessage = QStringLiteral(
        "Demonstration firmware is written only by the esptool simulator, never to a real device.");
    static inline const QString UncheckedDeviceMessage =
        QStringLiteral("The device facts name no MAC address to check the device on the port against.");

    // A package that demonstration refuses is never handed to the tool. The write markers, when given, get
    // a marker for another thermometer that a write may have reached (device_changed_partly_written).
    EspToolService(std::shared_ptr<IEspToolLocator> locator, std::shared_ptr<IProcessRunner> runner,
                   EspToolRunTimeouts timeouts = {}, PortPresence portExists = PortExists,
                   DemonstrationFirmware demonstration = {},
                   std::shared_ptr<WriteMarkerStore> writeMarkers = nullptr);

    // True when the port's device entry is there (a character device, or whatever the name leads to).
    static bool PortExists(const QString& portName);

    QCoro::Task<Models::OperationResult<Models::DeviceInfo>>
    ProbeAsync(Models::SerialDevice device, IProgressSink* progress, CancellationToken token) override;
    QCoro::Task<Models::OperationResult<>> ReadFlashAsync(Models::DeviceInfo device, QString outputPath,
                                                          IProgressSink* progress,
                                                          CancellationToken token) override;
    Models::OperationResult<> CheckWrite(const Models::DeviceInfo& device,
                                         const Models::FirmwarePackage& package) const override;
    QCoro::Task<Models::OperationResult<>> WriteFirmwareAsync(Models::DeviceInfo device,
                                                              Models::FirmwarePackage package,
                                                              IProgressSink* progress,
                                                              CancellationToken token) override;

private:
    static QStringList BuildBaseArguments(const QString& portName, int baudRate, const QString& command,
                                          const QStringList& further = {});
    static QStringList ImageArguments(const Models::FirmwarePackage& package);
    static QList<int> DumpBaudRates(int probedBaudRate);
    static Models::OperationResult<> PortMissingFailure(const Models::DeviceInfo& device);
    // A backup or write is never run for device facts without a MAC address to check.
    static Models::OperationResult<> UncheckedDeviceFailure();
    QCoro::Task<void> MarkAnsweringDeviceAsync(QString macAddress, QString packageName,
                                               QDateTime started) const;
    // The code of a failed run as the probe tells it (held or refused port, no answer, wrong chip, full
    // disk), or unclassifiedCode when the output names none of these.
    static QString FailureCode(const ProcessRunResult& run, const QString& unclassifiedCode);
    static QString DumpFailureCode(const ProcessRunResult& run, const QString& dumpPath);
    // False for failures that a slower link cannot mend.
    static bool MayBeTheLinks(const QString& failure);
    // The first image that does not lie wholly within a flash of the given size.
    static std::optional<Models::FirmwareImage> FirstImageBeyondFlash(const Models::FirmwarePackage& package,
                                                                      qint64 flashSize);
    static void DeleteIfPresent(const QString& path);

    // Runs the tool; a progress line that names no stage but a percentage counts as percentStage. Every
    // line reaches the guard first, as the tool prints it; a line on which the guard ends the run ends it
    // there and shows no progress, nor does any after it.
    QCoro::Task<ProcessRunResult> RunAsync(QStringList arguments, std::chrono::milliseconds timeout,
                                           std::chrono::milliseconds idleTimeout, IProgressSink* progress,
                                           CancellationToken token,
                                           Models::FlashStage percentStage = Models::FlashStage::Writing,
                                           IProcessRunner::LineGuard guard = {});

    std::shared_ptr<IEspToolLocator> locator_;
    std::shared_ptr<IProcessRunner> runner_;
    EspToolRunTimeouts timeouts_;
    PortPresence portExists_;
    DemonstrationFirmware demonstration_;
    std::shared_ptr<WriteMarkerStore> writeMarkers_;
};

} // namespace Tarnwick::Services
