/*
 * Carries out probing, reading and writing of an attached ESP32 as runs of the flashing tool, and
 * turns what each run printed, returned and left on disk into a result with a failure code and a
 * masked diagnostic. The public operations first refuse what needs no run, then build the argument
 * list and pass it to the private RunAsync, which gets the tool's path from the locator and feeds
 * output lines to the progress sink. Reads and writes depend on the MAC address, baud rate and
 * flash size in the DeviceInfo that a probe yields. They also guard the run with a
 * CheckedDeviceWatch, whose verdict is taken before cancellation, time-out and exit code. The
 * state of an attempt lives in the coroutine, not in the service.
 */
#include "Services/Device/EspToolService.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Device/CheckedDeviceWatch.h"
#include "Services/Device/EspToolOutputParser.h"
#include "Services/Device/ImageProgress.h"
#include "Services/Files/LocalStorageError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Tarnwick::Services {
namespace {

using Models::DeviceInfo;
using Models::FirmwareImage;
using Models::FirmwarePackage;
using Models::FlashProgress;
using Models::FlashStage;
using Models::OperationResult;
using Models::SerialDevice;

constexpr QChar Newline = QLatin1Char('\n');

void Report(IProgressSink* progress, FlashStage stage, std::optional<double> fraction,
            const QString& message) {
    // The sink is optional throughout the service; without one, progress is dropped.
    if (progress)
        progress->Report(FlashProgress(stage, fraction, message));
}

// The width is a minimum: 65536 becomes "00010000" and then "0x00010000", while an offset of more
// than eight digits is printed whole.
QString FormatOffset(qint64 offset) {
    const auto format = EspToolService::OffsetHexFormat;
    const QString digits = QStringLiteral("%1").arg(offset, format.MinimumWidth, 16, QLatin1Char('0'));
    return EspToolService::HexPrefix + (format.UpperCase ? digits.toUpper() : digits.toLower());
}

// A path handed to the tool must never read as one of its options.
QString AbsolutePath(const QString& path) {
    // An absolute path starts with a slash, so a file named "-x.bin" reaches the tool as
    // "/folder/-x.bin".
    return QFileInfo(path).absoluteFilePath();
}

// For use between runs. A cancellation seen here leaves as an exception, whereas one that strikes
// during a read or write run comes back in the run's result and becomes the Cancelled code.
void ThrowIfCancelled(const CancellationToken& token) {
    if (token.IsCancellationRequested())
        throw OperationCanceledError();
}

} // namespace

// The locator, the runner and the port check are used without a test, so they must be set; only
// the marker store may be null.
EspToolService::EspToolService(std::shared_ptr<IEspToolLocator> locator,
                               std::shared_ptr<IProcessRunner> runner, EspToolRunTimeouts timeouts,
                               PortPresence portExists, DemonstrationFirmware demonstration,
                               std::shared_ptr<WriteMarkerStore> writeMarkers)
    : locator_(std::move(locator))
    , runner_(std::move(runner))
    , timeouts_(timeouts)
    , portExists_(std::move(portExists))
    , demonstration_(std::move(demonstration))
    , writeMarkers_(std::move(writeMarkers)) {}

bool EspToolService::PortExists(const QString& portName) {
    // Links are followed, so a linked port name counts as present only while its target exists.
    return QFileInfo::exists(portName);
}

QCoro::Task<OperationResult<DeviceInfo>>
EspToolService::ProbeAsync(SerialDevice device, IProgressSink* progress, CancellationToken token) {
    if (!portExists_(device.PortName()))
        co_return OperationResult<DeviceInfo>::Failure(Models::ErrorCodes::PortMissing,
                                                       PortMissingMessage.arg(device.PortName()));
    // Collects the output of every run at every rate. The lambda holds it by reference and joins
    // it when called, so even a successful result shows the failed attempts before it.
    QStringList outputs;
    const auto diagnostic = [&outputs] {
        return EspToolOutputParser::Redact(outputs.join(Newline));
    };
    // The last attempt's own failure tells the user most: a busy port, a missing permission, no answer.
    std::optional<QString> lastFailure;
    // Tries the fastest rate first. The rate at which both commands succeed goes into the
    // DeviceInfo: if flash_id fails at 460800 and both work at 230400, a later write runs at
    // 230400.
    for (const int baudRate : ProbeBaudRates) {
        ThrowIfCancelled(token);
        Report(progress, FlashStage::Probing, std::nullopt,
               ProbeAttemptMessage.arg(device.PortName()).arg(baudRate));

        // No guard is passed, as there is no checked device yet to compare the answering one with.
        const auto flashIdRun =
            co_await RunAsync(BuildBaseArguments(device.PortName(), baudRate, FlashIdCommand),
                              timeouts_.Probe, timeouts_.ProbeIdle, progress, token);
        // Appended before parsing, so that the output of a run that fails to parse is in the
        // diagnostic too.
        outputs.append(flashIdRun.CombinedOutput());
        const auto flashId = EspToolOutputParser::ParseFlashId(flashIdRun);
        if (!flashId.IsSuccess()) {
            lastFailure = flashId.ErrorCode();
            continue;
        }

        // Both facts must come from the same rate. If this run fails, the flash data just read is
        // dropped and flash_id runs again at the next rate.
        const auto macRun = co_await RunAsync(BuildBaseArguments(device.PortName(), baudRate, ReadMacCommand),
                                              timeouts_.Probe, timeouts_.ProbeIdle, progress, token);
        outputs.append(macRun.CombinedOutput());
        const auto mac = EspToolOutputParser::ParseMac(macRun);
        // The value is tested as well as the success because it is dereferenced below.
        if (!mac.IsSuccess() || !mac.Value()) {
            lastFailure = mac.ErrorCode();
            continue;
        }

        // The tool's output may lack a chip name, which then becomes an empty string. The size
        // later decides whether a dump is complete and whether an image fits.
        const auto& [chip, flashSizeBytes] = *flashId.Value();
        co_return OperationResult<DeviceInfo>::Success(
            DeviceInfo(device, chip.value_or(QString()), flashSizeBytes, *mac.Value(), baudRate),
            diagnostic());
    }
    // The last attempt's own failure tells the user most; probe_failed only when no attempt gave a code.
    co_return OperationResult<DeviceInfo>::Failure(lastFailure.value_or(Models::ErrorCodes::ProbeFailed),
                                                   diagnostic());
}

QCoro::Task<OperationResult<>> EspToolService::ReadFlashAsync(DeviceInfo device, QString outputPath,
                                                              IProgressSink* progress,
                                                              CancellationToken token) {
    if (!portExists_(device.SerialDevice().PortName()))
        co_return PortMissingFailure(device);
    // The watch needs a valid address to compare with, so an empty or malformed one is refused
    // before the tool touches the device.
    if (!EspToolOutputParser::NormalizedMac(device.MacAddress()))
        co_return UncheckedDeviceFailure();
    // This one string serves for deletion, for the tool's argument, for the size check and for
    // finding the path in the tool's errors; the last works only if it is exactly what the tool
    // was given.
    const QString path = AbsolutePath(outputPath);
    QStringList attempts;
    const auto diagnostic = [&attempts] {
        return EspToolOutputParser::Redact(attempts.join(Newline));
    };
    QString failure;
    for (const int baudRate : DumpBaudRates(device.BaudRate())) {
        ThrowIfCancelled(token);
        // Without this, a file left by an earlier attempt or backup could pass the size check
        // below although this run wrote nothing.
        DeleteIfPresent(path);
        Report(progress, FlashStage::Reading, 0.0, DumpAttemptMessage.arg(baudRate));

        // Start address 0 and length ALL: the whole flash, which is what the size check expects.
        const QStringList dumpArguments{ZeroText, ReadFlashLengthArgument, path};
        // Each attempt gets a new watch, since each run must identify its device again. The guard
        // refers to it while the run is awaited, so it has to outlive the run; its verdict is
        // asked for only afterwards.
        CheckedDeviceWatch watch(device.MacAddress());
        const auto run = co_await RunAsync(
            BuildBaseArguments(device.SerialDevice().PortName(), baudRate, ReadFlashCommand, dumpArguments),
            timeouts_.Dump, timeouts_.DumpIdle, progress, token, FlashStage::Reading,
            [&watch](const QString& line) { return watch.Take(line); });
        attempts.append(DumpAttemptHeader.arg(baudRate) + Newline + run.CombinedOutput());
        // Another device's flash, or a device's that never named itself, is never kept as the checked one's.
        if (const auto identity = watch.FailureCode(run)) {
            // Breaks instead of returning so that the dump is deleted below. No slower rate is
            // tried, as the wrong device would stay wrong.
            failure = *identity;
            break;
        }
        // Cancellation and time-out end the whole read; neither leads to the next rate.
        if (run.Cancelled())
            co_return OperationResult<>::Failure(Models::ErrorCodes::Cancelled, diagnostic());
        if (run.TimedOut())
            co_return OperationResult<>::Failure(Models::ErrorCodes::Timeout, diagnostic());

        // Created after the run so that it sees the finished file. The size must match exactly:
        // for a flash of 4194304 bytes, a dump of 4190208 bytes fails as BackupSizeMismatch even
        // with exit code 0, and the next rate, if there is one, is tried.
        const QFileInfo dump(path);
        if (run.ExitCode() == 0 && dump.exists() && dump.size() == device.FlashSizeBytes())
            co_return OperationResult<>::Success(diagnostic());
        failure = run.ExitCode() == 0 ? Models::ErrorCodes::BackupSizeMismatch : DumpFailureCode(run, path);
        // A slower link helps only a failure of the link; a full disk or a held port stays as it is.
        if (!MayBeTheLinks(failure))
            break;
    }
    // Reached when the rates are used up or the loop broke off, so a rejected dump does not stay
    // behind under the backup's name.
    DeleteIfPresent(path);
    co_return OperationResult<>::Failure(failure, diagnostic());
}

// Needs neither port nor tool, so a caller can ask before it starts a write. The first rule broken
// decides the code.
OperationResult<> EspToolService::CheckWrite(const DeviceInfo& device, const FirmwarePackage& package) const {
    if (demonstration_.Refuses(package))
        return OperationResult<>::Failure(Models::ErrorCodes::DemonstrationFirmwareRefused,
                                          DemonstrationRefusedMessage);
    const auto& images = package.Images();
    // A lone image at 0x10000 is refused, and so is one at 0 that is not confirmed as a full
    // image. Packages of two or more images skip this rule.
    if (images && images->size() == 1 && (images->front().Offset() != 0 || !package.IsConfirmedFullImage()))
        return OperationResult<>::Failure(Models::ErrorCodes::UnconfirmedFullImage, UnconfirmedFullImageText);
    if (const auto beyond = FirstImageBeyondFlash(package, device.FlashSizeBytes()))
        return OperationResult<>::Failure(Models::ErrorCodes::ImageBeyondFlash, beyond->Path());
    return OperationResult<>::Success();
}

QCoro::Task<OperationResult<>> EspToolService::WriteFirmwareAsync(DeviceInfo device, FirmwarePackage package,
                                                                  IProgressSink* progress,
                                                                  CancellationToken token) {
    // Checked again here, so that a write does not depend on the caller having asked CheckWrite
    // first.
    if (auto refusal = CheckWrite(device, package); !refusal.IsSuccess())
        co_return refusal;
    if (!portExists_(device.SerialDevice().PortName()))
        co_return PortMissingFailure(device);
    if (!EspToolOutputParser::NormalizedMac(device.MacAddress()))
        co_return UncheckedDeviceFailure();

    CheckedDeviceWatch watch(device.MacAddress());
    // Taken before the run, so that a marker carries the time the write began.
    const QDateTime started = QDateTime::currentDateTime();
    // A single run at the probed rate; unlike a dump, a failed write is not repeated at a slower
    // one.
    const auto run =
        co_await RunAsync(BuildBaseArguments(device.SerialDevice().PortName(), device.BaudRate(),
                                             WriteFlashCommand, ImageArguments(package)),
                          timeouts_.Write, timeouts_.WriteIdle, progress, token, FlashStage::Writing,
                          [&watch](const QString& line) { return watch.Take(line); });
    const QString output = run.CombinedOutput();
    const QString diagnostic = EspToolOutputParser::Redact(output);
    if (const auto identity = watch.FailureCode(run)) {
        // Relies on the watch knowing the answering address whenever it gives this code. The
        // marker is awaited, so the attempt to store it is over before the caller sees the
        // failure.
        if (*identity == Models::ErrorCodes::DeviceChangedPartlyWritten)
            co_await MarkAnsweringDeviceAsync(*watch.AnsweringMac(), package.DisplayName(), started);
        co_return OperationResult<>::Failure(*identity, diagnostic);
    }
    // Cancellation and time-out are asked before the exit code, because the runner kills the tool
    // for both and the exit code would otherwise make them look like a failed write.
    if (run.Cancelled())
        co_return OperationResult<>::Failure(Models::ErrorCodes::Cancelled, diagnostic);
    if (run.TimedOut())
        co_return OperationResult<>::Failure(Models::ErrorCodes::Timeout, diagnostic);
    if (run.ExitCode() != 0)
        co_return OperationResult<>::Failure(FailureCode(run, Models::ErrorCodes::WriteFailed), diagnostic);
    // Exit code 0 alone does not count as success; the output must also hold the tool's line about
    // the verified hash.
    if (!output.contains(VerifiedMarker, Qt::CaseInsensitive))
        co_return OperationResult<>::Failure(Models::ErrorCodes::VerificationMissing, diagnostic);

    Report(progress, FlashStage::Completed, 1.0, WriteCompletedMessage);
    co_return OperationResult<>::Success(diagnostic);
}

QStringList EspToolService::BuildBaseArguments(const QString& portName, int baudRate, const QString& command,
                                               const QStringList& further) {
    // The order matters to the tool: its general options come before the command, and the
    // command's own arguments after it, as in --chip esp32 --port P --baud 230400 read_flash 0 ALL
    // F.
    return QStringList{ChipOption, ChipArgumentValue,         PortOption, portName,
                       BaudOption, QString::number(baudRate), command} +
           further;
}

// Gives offset and path pairs in rising order of offset: images at 0x10000 and 0x1000 yield
// "0x00001000", its path, "0x00010000", its path. Equal offsets keep the package's order, and the
// package itself is not changed.
QStringList EspToolService::ImageArguments(const FirmwarePackage& package) {
    QList<FirmwareImage> images = package.Images() ? *package.Images() : QList<FirmwareImage>();
    std::stable_sort(images.begin(), images.end(), [](const FirmwareImage& left, const FirmwareImage& right) {
        return left.Offset() < right.Offset();
    });
    QStringList arguments;
    for (const FirmwareImage& image : images)
        arguments << FormatOffset(image.Offset()) << AbsolutePath(image.Path());
    return arguments;
}

// The flash wraps around at its end on many chips: an image running past it would overwrite the bootloader.
std::optional<FirmwareImage> EspToolService::FirstImageBeyondFlash(const FirmwarePackage& package,
                                                                   qint64 flashSize) {
    if (!package.Images())
        return std::nullopt;
    for (const FirmwareImage& image : *package.Images()) {
        // Compares the size with the room left instead of adding offset and size, which could
        // overflow. The earlier tests keep that room from being negative. In a flash of 4194304
        // bytes, offset 4128768 leaves 65536: an image of 65536 bytes fits, one of 65537 does not.
        if (image.Offset() < 0 || image.Size() < 0 || image.Offset() > flashSize ||
            image.Size() > flashSize - image.Offset())
            return image;
    }
    return std::nullopt;
}

OperationResult<> EspToolService::UncheckedDeviceFailure() {
    return OperationResult<>::Failure(Models::ErrorCodes::DeviceUnidentified, UncheckedDeviceMessage);
}

// The other thermometer may hold part of the package now: its next check must say so. The store logs a
// marker it cannot keep; the failure's own text tells the user to check that thermometer all the same.
QCoro::Task<void> EspToolService::MarkAnsweringDeviceAsync(QString macAddress, QString packageName,
                                                           QDateTime started) const {
    if (!writeMarkers_)
        co_return;
    const WriteMarkerStore::Marker marker{std::move(macAddress), std::move(packageName), started,
                                          WriteMarkerStore::Reason::Interrupted};
    // Only a storage error is swallowed, so that the caller still gets the write's own failure;
    // other exceptions pass through.
    try {
        co_await writeMarkers_->MarkAsync(marker);
    } catch (const LocalStorageError&) {
    }
}

OperationResult<> EspToolService::PortMissingFailure(const DeviceInfo& device) {
    return OperationResult<>::Failure(Models::ErrorCodes::PortMissing,
                                      PortMissingMessage.arg(device.SerialDevice().PortName()));
}

// CanParse is called only for the code it fills in. The general ToolFailed gives way to the
// caller's code, such as WriteFailed, while a specific one such as PortBusy is kept. A run that
// can be parsed leaves the code empty, so callers ask only after a non-zero exit code.
QString EspToolService::FailureCode(const ProcessRunResult& run, const QString& unclassifiedCode) {
    QString code;
    EspToolOutputParser::CanParse(run, code);
    return code == Models::ErrorCodes::ToolFailed ? unclassifiedCode : code;
}

// The tool names the dump file in the error of its own write to it (a read-only folder, a full disk): that is
// a failure of the local disk, whatever else the error says.
QString EspToolService::DumpFailureCode(const ProcessRunResult& run, const QString& dumpPath) {
    // The path must stand in single quotes, as Python prints file names in its system errors; a
    // bare mention of the path does not count.
    if (run.CombinedOutput().contains(QLatin1Char('\'') + dumpPath + QLatin1Char('\'')))
        return Models::ErrorCodes::StorageError;
    return FailureCode(run, Models::ErrorCodes::BackupFailed);
}

// Works by exclusion: a code not listed here, including BackupFailed and BackupSizeMismatch,
// allows another rate. A new code that a slower link cannot mend has to be added to the list.
bool EspToolService::MayBeTheLinks(const QString& failure) {
    static const QStringList notTheLinks{Models::ErrorCodes::StorageError, Models::ErrorCodes::PortBusy,
                                         Models::ErrorCodes::PortPermissionDenied,
                                         Models::ErrorCodes::UnsupportedChip};
    return !notTheLinks.contains(failure);
}

// A probe at 460800 gives 230400 and then 115200; a probe at 115200 gives that rate once, so the
// same attempt is not made twice.
QList<int> EspToolService::DumpBaudRates(int probedBaudRate) {
    const int first = std::min(probedBaudRate, HighestDumpBaudRate);
    if (first == FallbackDumpBaudRate)
        return {first};
    return {first, FallbackDumpBaudRate};
}

// A missing file is fine. One that cannot be removed throws, so this leaves ReadFlashAsync as an
// exception and not as a failed result.
void EspToolService::DeleteIfPresent(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove())
        throw LocalStorageError(QStringLiteral("Could not delete %1: %2").arg(path, file.errorString()));
}

QCoro::Task<ProcessRunResult>
EspToolService::RunAsync(QStringList arguments, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds idleTimeout, IProgressSink* progress,
                         CancellationToken token, FlashStage percentStage, IProcessRunner::LineGuard guard) {
    const QString toolPath = locator_->GetExecutablePath();
    // The ImageProgress lives inside the callback, which is mutable because Take may change it
    // from line to line; each run thus starts with fresh progress. The sink is held as a plain
    // pointer and must outlive the run.
    auto onLine = [progress, image = ImageProgress(percentStage)](const QString& line) mutable {
        if (!progress)
            return;
        // A line that yields no progress is passed over.
        if (auto report = image.Take(line))
            progress->Report(*report);
    };
    co_return co_await runner_->RunAsync(toolPath, std::move(arguments), timeout, idleTimeout,
                                         std::move(onLine), token, std::move(guard));
}

} // namespace Tarnwick::Services
