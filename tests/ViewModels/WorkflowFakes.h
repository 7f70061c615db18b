#pragma once

#include "Models/DeviceInfo.h"
#include "Models/FirmwarePackage.h"
#include "Models/FlashProgress.h"
#include "Models/OperationResult.h"
#include "Models/SerialDevice.h"
#include "Services/Async/CancellationToken.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/IUploadReportQueue.h"
#include "Services/Device/IEspToolService.h"
#include "Services/Device/ISerialDeviceDiscovery.h"
#include "Services/Firmware/IFirmwareRepository.h"
#include "Services/Firmware/IRemoteFirmwareService.h"

#include <QCoroAsyncGenerator>
#include <QCoroTimer>
#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

// Fakes of the workflow's services, for the sequences the real services cannot be made to produce on
// demand: an operation held at a given step, a service that raises instead of returning a result.
namespace Tarnwick::Tests {

using namespace std::chrono_literals;

// Holds a fake operation until the test opens it or the operation's token is cancelled.
class Hold {
public:
    // True only while an operation is held, since one that finds the hold open passes without
    // suspending. The flag is shared, so with two operations at one hold the first to leave clears
    // it.
    bool IsWaiting() const { return waiting_; }
    void Close() { closed_ = true; }
    void Open() { closed_ = false; }
    // Keeps holding a cancelled operation, as a tool that takes its time to stop.
    void IgnoreCancellation() { ignoresCancellation_ = true; }

    // Polls every 5 ms, so opening or cancelling takes effect at the next tick. Cancellation ends
    // the wait with a normal return, not an exception: a caller that must fail on cancellation has
    // to check the token itself afterwards. After IgnoreCancellation only Open ends the wait.
    QCoro::Task<void> PassAsync(Services::CancellationToken token) {
        waiting_ = true;
        while (closed_ && (ignoresCancellation_ || !token.IsCancellationRequested()))
            co_await QCoro::sleepFor(5ms);
        waiting_ = false;
    }

private:
    bool closed_ = false;
    bool waiting_ = false;
    bool ignoresCancellation_ = false;
};

inline Models::SerialDevice UsbPort(const QString& name = QStringLiteral("/dev/ttyUSB0")) {
    return Models::SerialDevice(name, 0x10C4, 0xEA60, QStringLiteral("CP2102 USB to UART Bridge Controller"));
}

// Has no vendor or product id, which sets it apart from UsbPort.
inline Models::SerialDevice BuiltInPort(const QString& name = QStringLiteral("/dev/ttyS0")) {
    return Models::SerialDevice(name, std::nullopt, std::nullopt, QStringLiteral("Serial port"));
}

// The flash size is 4 * 1024 * 1024 = 4194304 bytes, the number the default readFlash message
// reports.
inline Models::DeviceInfo ProbedDevice(const Models::SerialDevice& port,
                                       const QString& mac = "24:6F:28:AA:BB:CC") {
    return Models::DeviceInfo(port, QStringLiteral("ESP32-D0WD-V3"), 4 * 1024 * 1024, mac, 460800);
}

// The id also fills the second argument and the image path, so id "a" gives /tmp/a.bin. That path
// is only text; no file is created.
inline Models::FirmwarePackage Package(const QString& id, const QString& version = QStringLiteral("1.0.0"),
                                       bool isFactory = false) {
    auto images = std::make_shared<const QList<Models::FirmwareImage>>(QList<Models::FirmwareImage>{
        Models::FirmwareImage(QStringLiteral("/tmp/%1.bin").arg(id), 0, 16, "00")});
    return Models::FirmwarePackage(id, id, version, QStringLiteral("ESP32"), isFactory, true, images);
}

// A port watch whose changes the test pushes; the stream ends with OperationCanceledError once the
// token is cancelled, like the real one.
class FakeDeviceDiscovery final : public Services::ISerialDeviceDiscovery {
public:
    // Only queues the change. A running watch picks it up at its next poll, and one pushed before
    // any watch starts waits for the first.
    void Push(Services::SerialDeviceChangeKind kind, const Models::SerialDevice& device) {
        pending_.append(Services::SerialDeviceChange(kind, device));
    }
    // Every pushed change was taken and the watcher has asked for the next one, so it has applied them all.
    bool AllDelivered() const { return pending_.isEmpty() && taken_ == applied_; }
    bool IsWatching() const { return watching_; }
    int WatchCount() const { return watchCount_; }

    // A generator body first runs when the consumer starts iterating, so WatchCount and IsWatching
    // change then, not at the call.
    QCoro::AsyncGenerator<Services::SerialDeviceChange>
    WatchAsync(Services::CancellationToken token) override {
        ++watchCount_;
        watching_ = true;
        // Clears the flag however the generator ends, whether by the exception below or because
        // the consumer destroys it while it is suspended.
        struct Released {
            bool& watching;
            ~Released() { watching = false; }
        } released{watching_};
        while (true) {
            // Checked before the queue, so after cancellation no further change is handed out;
            // what is left stays queued for the next watch.
            if (token.IsCancellationRequested())
                throw Services::OperationCanceledError();
            if (pending_.isEmpty()) {
                co_await QCoro::sleepFor(5ms);
                continue;
            }
            ++taken_;
            co_yield pending_.takeFirst();
            // Reached only when the consumer asks for the next change. With one change pushed,
            // taken_ is 1 and applied_ still 0 while the consumer handles it, so AllDelivered
            // stays false although the queue is empty.
            ++applied_;
        }
    }

private:
    QList<Services::SerialDeviceChange> pending_;
    int taken_ = 0;
    int applied_ = 0;
    bool watching_ = false;
    int watchCount_ = 0;
};

// Each asynchronous operation raises its counter, delivers the progress reports, waits at the one
// shared hold and only then calls its std::function. Once IsWaiting is true, the count and the
// reports are therefore in place, and the function can still be replaced. A function that throws
// makes the awaiting caller see the exception.
class FakeEspToolService final : public Services::IEspToolService {
public:
    using ProbeResult = Models::OperationResult<Models::DeviceInfo>;
    using Result = Models::OperationResult<>;

    std::function<ProbeResult(const Models::SerialDevice&)> probe = [](const Models::SerialDevice& device) {
        return ProbeResult::Success(ProbedDevice(device), QStringLiteral("Chip is ESP32-D0WD-V3"));
    };
    std::function<Result(const QString& outputPath)> readFlash = [](const QString&) {
        return Result::Success(QStringLiteral("Read 4194304 bytes"));
    };
    std::function<Result()> write = [] {
        return Result::Success(QStringLiteral("Hash of data verified."));
    };
    std::function<Result()> writeCheck = [] {
        return Result::Success();
    };
    // Given to every operation's sink when it starts, from another thread as the tool's output readers do.
    QList<Models::FlashProgress> progressReports;
    Hold hold;
    int probeCount = 0;
    int readCount = 0;
    int writeCount = 0;

    // Device and token are taken by value, so they live in the coroutine while it is held. The
    // sink is a plain pointer, but it is used only before the wait. A cancelled probe still
    // returns what probe yields.
    QCoro::Task<ProbeResult> ProbeAsync(Models::SerialDevice device, Services::IProgressSink* progress,
                                        Services::CancellationToken token) override {
        ++probeCount;
        Report(progress);
        co_await hold.PassAsync(token);
        co_return probe(device);
    }

    QCoro::Task<Result> ReadFlashAsync(Models::DeviceInfo, QString outputPath,
                                       Services::IProgressSink* progress,
                                       Services::CancellationToken token) override {
        ++readCount;
        Report(progress);
        co_await hold.PassAsync(token);
        co_return readFlash(outputPath);
    }

    // Answers at once and leaves writeCount alone, so that counter shows only writes that were
    // really started.
    Result CheckWrite(const Models::DeviceInfo&, const Models::FirmwarePackage&) const override {
        return writeCheck();
    }

    QCoro::Task<Result> WriteFirmwareAsync(Models::DeviceInfo, Models::FirmwarePackage,
                                           Services::IProgressSink* progress,
                                           Services::CancellationToken token) override {
        ++writeCount;
        Report(progress);
        co_await hold.PassAsync(token);
        co_return write();
    }

private:
    // Joining before returning means the sink has received all reports, in list order, before the
    // operation goes on, and keeps the captured references valid. A sink that waited for the
    // calling thread would deadlock here. With no reports the sink is not touched.
    void Report(Services::IProgressSink* progress) {
        std::thread reader([&] {
            for (const auto& report : progressReports)
                progress->Report(report);
        });
        reader.join();
    }
};

class FakeFirmwareRepository final : public Services::IFirmwareRepository {
public:
    using PackageResult = Models::OperationResult<Models::FirmwarePackage>;

    QList<Models::FirmwarePackage> packages;
    std::function<PackageResult(const Models::FirmwarePackage&)> validate =
        [](const Models::FirmwarePackage& p) {
            return PackageResult::Success(p);
        };
    // Works on a copy because remove changes the string in place: /tmp/backup.bin.partial becomes
    // /tmp/backup.bin.
    std::function<Models::OperationResult<QString>(const QString& partialPath)> commit =
        [](const QString& path) {
            return Models::OperationResult<QString>::Success(
                QString(path).remove(QStringLiteral(".partial")));
        };
    // Has no default: a test must set it before ImportCandidateAsync, as calling an empty
    // std::function throws std::bad_function_call.
    std::function<PackageResult(const QString&)> import;
    // When set, listing raises this text as an exception instead of returning; deleteError does
    // the same for deletion.
    std::optional<QString> listError;
    std::optional<QString> deleteError;
    // The next this many listings wait at listHold; later ones pass at once.
    int listingsToHold = 0;
    Hold listHold;
    Hold validateHold;
    int listCount = 0;
    QStringList discarded;

    QCoro::Task<QList<Models::FirmwarePackage>> ListAsync(Services::CancellationToken token) override {
        ++listCount;
        // Copied before the wait, so a held listing returns the state from when it began. If
        // package a is deleted meanwhile, this listing still contains a, while a later one does
        // not.
        const QList<Models::FirmwarePackage> listed = packages;
        // The count alone holds nothing; listHold must be closed too. With a count of 1, the first
        // listing waits and a second one can overtake it.
        if (listingsToHold > 0) {
            --listingsToHold;
            co_await listHold.PassAsync(token);
        }
        // Read after the wait, so a test can make a listing fail while it is held.
        if (listError)
            throw std::runtime_error(listError->toStdString());
        co_return listed;
    }

    QCoro::Task<PackageResult> ValidateAsync(Models::FirmwarePackage package,
                                             Services::CancellationToken token) override {
        co_await validateHold.PassAsync(token);
        co_return validate(package);
    }

    QCoro::Task<QString> CreatePartialBackupPathAsync(Models::DeviceInfo, QDateTime) override {
        co_return QStringLiteral("/tmp/backup.bin.partial");
    }

    QCoro::Task<Models::OperationResult<QString>> CommitBackupAsync(QString partialPath, Models::DeviceInfo,
                                                                    QDateTime,
                                                                    Services::CancellationToken) override {
        co_return commit(partialPath);
    }

    QCoro::Task<void> DiscardPartialBackupAsync(QString path) override {
        discarded.append(path);
        co_return;
    }

    QCoro::Task<PackageResult> ImportCandidateAsync(QString sourcePath,
                                                    Services::CancellationToken) override {
        co_return import(sourcePath);
    }

    QCoro::Task<Models::OperationResult<>> DeleteAsync(Models::FirmwarePackage package,
                                                       Services::CancellationToken) override {
        if (deleteError)
            throw std::runtime_error(deleteError->toStdString());
        // Removes each entry with this id. An unknown id changes nothing and still succeeds, while
        // a set deleteError leaves the list as it was.
        packages.removeIf([&](const Models::FirmwarePackage& listed) { return listed.Id() == package.Id(); });
        co_return Models::OperationResult<>::Success();
    }
};

class FakeRemoteFirmwareService final : public Services::IRemoteFirmwareService {
public:
    using PackageResult = Models::OperationResult<Models::FirmwarePackage>;

    std::function<PackageResult()> download = [] {
        return PackageResult::Failure(QStringLiteral("no_update"));
    };
    Hold hold;

    QCoro::Task<PackageResult> DownloadLatestAsync(Services::CancellationToken token) override {
        co_await hold.PassAsync(token);
        // The hold returns normally on cancellation, so this check is what turns a cancelled
        // download into an exception instead of a result.
        token.ThrowIfCancellationRequested();
        co_return download();
    }
};

// Records the reports it is handed and never finishes uploading them until the hold is opened.
class FakeUploadReportQueue final : public Services::IUploadReportQueue {
public:
    QList<QStringList> reports;
    Hold hold;
    int finished = 0;

    // Starts closed, unlike a plain Hold, so uploads stay pending unless the test opens it.
    FakeUploadReportQueue() { hold.Close(); }

    QCoro::Task<void> EnqueueAndFlushAsync(QString email, QString macAddress, QString firmwareVersion,
                                           Services::CancellationToken token) override {
        reports.append({email, macAddress, firmwareVersion});
        co_await hold.PassAsync(token);
        // Cancellation also ends the wait normally, so a cancelled upload is counted here too. The
        // report itself was recorded before the wait.
        ++finished;
    }
};

} // namespace Tarnwick::Tests
