#include "ViewModels/ConnectingViewModel.h"

#include "Models/ErrorCodes.h"
#include "Resources/Strings/Lang.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Async/OwnerDestroyedError.h"
#include "Services/Async/ResumeWhileAlive.h"
#include "Services/Diagnostics.h"
#include "Services/Files/LocalStorageError.h"
#include "Services/Files/StoreFolderError.h"
#include "ViewModels/UiThreadProgressSink.h"
#include "ViewModels/WorkflowItems.h"

#include <QDateTime>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tarnwick::ViewModels {

using Models::FirmwarePackage;
using Models::FlashProgress;
using Models::OperationResult;
using Models::SerialDevice;
using Services::CancellationToken;
using Services::CancellationTokenSource;
using Services::OwnerDestroyedError;
using Services::ResumeWhileAlive;
using Services::SerialDeviceChange;
using Services::SerialDeviceChangeKind;

namespace {

// Holds the queue for as long as the report is on its way, whatever happens to the view model.
QCoro::Task<void> EnqueueReportAsync(std::shared_ptr<Services::IUploadReportQueue> queue, QString email,
                                     QString macAddress, QString firmwareVersion) {
    co_await queue->EnqueueAndFlushAsync(email, macAddress, firmwareVersion, CancellationToken::None());
}

} // namespace

// Keeps the view model's "operation running" flag raised for as long as an operation's coroutine lives,
// and leaves a view model destroyed meanwhile alone.
class ConnectingViewModel::ActiveOperationScope {
public:
    explicit ActiveOperationScope(ConnectingViewModel* viewModel)
        : viewModel_(viewModel) {
        viewModel_->SetOperationActive(true);
    }
    ~ActiveOperationScope() {
        if (viewModel_)
            viewModel_->SetOperationActive(false);
    }
    ActiveOperationScope(const ActiveOperationScope&) = delete;
    ActiveOperationScope& operator=(const ActiveOperationScope&) = delete;

private:
    QPointer<ConnectingViewModel> viewModel_;
};

ConnectingViewModel::ConnectingViewModel(
    std::shared_ptr<Services::ISerialDeviceDiscovery> deviceDiscovery,
    std::shared_ptr<Services::IEspToolService> espToolService,
    std::shared_ptr<Services::IFirmwareRepository> firmwareRepository,
    std::shared_ptr<Services::IRemoteFirmwareService> remoteFirmwareService,
    std::shared_ptr<Services::IUploadReportQueue> uploadReportQueue, QString reportEmail,
    std::shared_ptr<Services::WriteMarkerStore> writeMarkers, QObject* parent)
    : QObject(parent)
    , deviceDiscovery_(std::move(deviceDiscovery))
    , espToolService_(std::move(espToolService))
    , firmwareRepository_(std::move(firmwareRepository))
    , remoteFirmwareService_(std::move(remoteFirmwareService))
    , uploadReportQueue_(std::move(uploadReportQueue))
    , reportEmail_(std::move(reportEmail))
    , writeMarkers_(std::move(writeMarkers))
    , lifetimeCancellation_(std::make_unique<CancellationTokenSource>()) {}

ConnectingViewModel::~ConnectingViewModel() {
    // The watch and any operation still running find their tokens cancelled and stop touching this object.
    if (operationCancellation_)
        operationCancellation_->Cancel();
    lifetimeCancellation_->Cancel();
}

template <typename T>
bool ConnectingViewModel::Set(T& field, T value, const QString& propertyName, Notifier notify) {
    if (field == value)
        return false;
    field = std::move(value);
    OnPropertyChanged(propertyName, notify);
    return true;
}

void ConnectingViewModel::OnPropertyChanged(const QString& propertyName, Notifier notify) {
    emit(this->*notify)();
    emit PropertyChanged(propertyName);
}

void ConnectingViewModel::SetState(ConnectionWorkflowState state) {
    if (Set(state_, state, StateProperty, &ConnectingViewModel::stateChanged))
        OnPropertyChanged(IsBusyProperty, &ConnectingViewModel::isBusyChanged);
}

void ConnectingViewModel::SetSelectedDevice(std::optional<SerialDevice> device) {
    if (OperationRunning())
        return;
    if (selectedDevice_ == device)
        return;
    // Cleared before the notification: the page shows the new port as chosen.
    selectedAutomatically_ = false;
    selectedPortGone_ = false;
    Set(selectedDevice_, std::move(device), SelectedDeviceProperty,
        &ConnectingViewModel::selectedDeviceChanged);
    SetDeviceInfo(std::nullopt);
    SetState(selectedDevice_ ? ConnectionWorkflowState::DeviceSelected
                             : ConnectionWorkflowState::WaitingForDevice);
}

void ConnectingViewModel::SetSelectedFirmware(std::optional<FirmwarePackage> package) {
    if (OperationRunning())
        return;
    AssignSelectedFirmware(std::move(package));
}

void ConnectingViewModel::AssignSelectedFirmware(std::optional<FirmwarePackage> package) {
    Set(selectedFirmware_, std::move(package), SelectedFirmwareProperty,
        &ConnectingViewModel::selectedFirmwareChanged);
}

void ConnectingViewModel::SetDeviceInfo(std::optional<Models::DeviceInfo> info) {
    Set(deviceInfo_, std::move(info), DeviceInfoProperty, &ConnectingViewModel::deviceInfoChanged);
}

void ConnectingViewModel::SetProgress(std::optional<FlashProgress> progress) {
    Set(progress_, std::move(progress), ProgressProperty, &ConnectingViewModel::progressChanged);
}

void ConnectingViewModel::SetDiagnostic(QString diagnostic) {
    Set(diagnostic_, std::move(diagnostic), DiagnosticProperty, &ConnectingViewModel::diagnosticChanged);
}

void ConnectingViewModel::SetErrorCode(std::optional<QString> code) {
    Set(errorCode_, std::move(code), ErrorCodeProperty, &ConnectingViewModel::errorCodeChanged);
}

void ConnectingViewModel::SetIncompleteWrite(std::optional<Services::WriteMarkerStore::Marker> marker) {
    Set(incompleteWrite_, std::move(marker), IncompleteWriteProperty,
        &ConnectingViewModel::incompleteWriteChanged);
}

void ConnectingViewModel::BeginOperation(ConnectionWorkflowState state) {
    // The previous scope is released, not cancelled: its operation has ended.
    operationCancellation_ = CancellationTokenSource::CreateLinked({LifetimeToken()});
    ++operationSerial_;
    unwritableFolder_.clear();
    SetErrorCode(std::nullopt);
    SetProgress(std::nullopt);
    SetState(state);
}

// The tool's last line of an operation that did not succeed tells nothing true any more; reports of that
// operation still on their way are dropped too.
void ConnectingViewModel::DropProgress() {
    ++operationSerial_;
    SetProgress(std::nullopt);
}

std::optional<QString> ConnectingViewModel::CodeOf(const std::optional<QString>& code) {
    return code && !code->isEmpty() ? code : std::nullopt;
}

void ConnectingViewModel::Fail(const std::optional<QString>& code) {
    DropProgress();
    // A removal of the port cancelled the operation; the workflow keeps showing that the device is gone.
    if (state_ == ConnectionWorkflowState::DeviceDisconnected &&
        CodeOf(code) == Models::ErrorCodes::Cancelled)
        return;
    unwritableFolder_.clear();
    SetErrorCode(CodeOf(code).value_or(Models::ErrorCodes::OperationFailed));
    SetState(ConnectionWorkflowState::Failed);
}

ConnectingViewModel::RaisedError ConnectingViewModel::DescribeRaisedError(std::exception_ptr error) {
    RaisedError raised{Models::ErrorCodes::OperationFailed, UnknownErrorText};
    try {
        std::rethrow_exception(error);
    } catch (const Services::OperationCanceledError&) {
        raised = {Models::ErrorCodes::Cancelled, QString()};
    } catch (const Services::StoreFolderError& exception) {
        raised = {Models::ErrorCodes::StoreFolderInvalid, exception.Folder()};
    } catch (const Services::LocalStorageError& exception) {
        raised = {Models::ErrorCodes::StorageError, QString::fromUtf8(exception.what())};
    } catch (const std::exception& exception) {
        raised.diagnostic = QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return raised;
}

ConnectingViewModel::RaisedError ConnectingViewModel::EndWithRaisedError(std::exception_ptr error) {
    const RaisedError raised = DescribeRaisedError(error);
    // A removal of the port cancelled the operation; the workflow keeps showing that the device is gone.
    const bool cancelledByRemoval =
        raised.code == Models::ErrorCodes::Cancelled && state_ == ConnectionWorkflowState::DeviceDisconnected;
    if (!cancelledByRemoval)
        Fail(raised.code);
    return raised;
}

std::unique_ptr<Services::IProgressSink> ConnectingViewModel::CreateProgress() {
    const quint64 serial = operationSerial_;
    return std::make_unique<UiThreadProgressSink>(this, [this, serial](const FlashProgress& progress) {
        if (serial == operationSerial_)
            SetProgress(progress);
    });
}

QCoro::Task<void> ConnectingViewModel::InitializeAsync() {
    std::exception_ptr listingError;
    try {
        co_await ReloadListingAsync();
    } catch (const OwnerDestroyedError&) {
        co_return;
    } catch (...) {
        listingError = std::current_exception();
    }
    if (listingError)
        EndWithRaisedError(listingError);
    // The ports are watched even when the store could not be listed: probing and backing up need no package.
    if (!watch_)
        watch_ = WatchDevicesAsync(deviceDiscovery_, LifetimeToken());
}

QCoro::Task<void> ConnectingViewModel::ReloadFirmwareAsync() {
    try {
        co_await ReloadListingAsync();
    } catch (const OwnerDestroyedError&) {
    }
}

QCoro::Task<void> ConnectingViewModel::ReloadListingAsync() {
    const QPointer<QObject> alive(this);
    // The gate stays with this frame, since its lease is released when the frame unwinds.
    const std::shared_ptr<Services::AsyncGate> gate = reloadGate_;
    const Services::AsyncGate::Lease lease =
        co_await ResumeWhileAlive(alive, gate->WaitAsync(LifetimeToken()));
    const std::optional<QString> rememberedId =
        selectedFirmware_ ? std::optional<QString>(selectedFirmware_->Id()) : std::nullopt;
    co_await ListIntoPackagesAsync();
    const auto remembered =
        std::find_if(firmwarePackages_.cbegin(), firmwarePackages_.cend(),
                     [&](const FirmwarePackage& package) { return package.Id() == rememberedId; });
    if (remembered != firmwarePackages_.cend())
        AssignSelectedFirmware(*remembered);
    else
        AssignSelectedFirmware(firmwarePackages_.isEmpty() ? std::nullopt
                                                           : std::optional(firmwarePackages_.first()));
}

QCoro::Task<void> ConnectingViewModel::ListIntoPackagesAsync() {
    const QPointer<QObject> alive(this);
    firmwarePackages_.clear();
    emit firmwarePackagesChanged();
    const auto repository = firmwareRepository_;
    try {
        firmwarePackages_ = co_await ResumeWhileAlive(alive, repository->ListAsync(LifetimeToken()));
    } catch (const OwnerDestroyedError&) {
        throw;
    } catch (...) {
        OnPropertyChanged(FirmwarePackagesProperty, &ConnectingViewModel::firmwarePackagesChanged);
        throw;
    }
    OnPropertyChanged(FirmwarePackagesProperty, &ConnectingViewModel::firmwarePackagesChanged);
}

void ConnectingViewModel::SelectListedFirmware(const QString& packageId) {
    const auto listed =
        std::find_if(firmwarePackages_.cbegin(), firmwarePackages_.cend(),
                     [&](const FirmwarePackage& package) { return package.Id() == packageId; });
    AssignSelectedFirmware(listed != firmwarePackages_.cend() ? std::optional(*listed) : std::nullopt);
}

QCoro::Task<void> ConnectingViewModel::ProbeAsync() {
    if (!CanProbe())
        co_return;
    ActiveOperationScope active(this);
    BeginOperation(ConnectionWorkflowState::Probing);
    std::exception_ptr error;
    try {
        co_await ProbeCoreAsync();
    } catch (const OwnerDestroyedError&) {
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        EndWithRaisedError(error);
}

QCoro::Task<void> ConnectingViewModel::ProbeCoreAsync() {
    const QPointer<QObject> alive(this);
    const auto engine = espToolService_;
    const auto progress = CreateProgress();
    const auto result = co_await ResumeWhileAlive(
        alive, engine->ProbeAsync(*selectedDevice_, progress.get(), OperationToken()));
    SetDiagnostic(result.Diagnostic());
    if (result.IsSuccess() && result.Value()) {
        const QString macAddress = result.Value()->MacAddress();
        co_await ResumeWhileAlive(alive, FindIncompleteWriteAsync(macAddress));
        SetDeviceInfo(result.Value());
        SetState(ConnectionWorkflowState::Ready);
        SetErrorCode(std::nullopt);
    } else {
        Fail(result.ErrorCode());
    }
}

// The marker store knows the writes of earlier runs; without one, only a write of this run is known.
QCoro::Task<void> ConnectingViewModel::FindIncompleteWriteAsync(QString macAddress) {
    const QPointer<QObject> alive(this);
    if (const auto markers = writeMarkers_) {
        SetIncompleteWrite(co_await ResumeWhileAlive(alive, markers->FindAsync(macAddress)));
        co_return;
    }
    if (incompleteWrite_ && incompleteWrite_->macAddress != macAddress)
        SetIncompleteWrite(std::nullopt);
}

// False when the store could not keep the marker (it logged why).
QCoro::Task<bool> ConnectingViewModel::MarkWriteAsync(Services::WriteMarkerStore::Marker marker) {
    const auto markers = writeMarkers_;
    if (!markers)
        co_return true;
    try {
        co_await markers->MarkAsync(std::move(marker));
    } catch (const Services::LocalStorageError&) {
        co_return false;
    }
    co_return true;
}

// The write finished with other data on the device than the package holds: its next check says that, not
// that the write was cut off. A marker that cannot be changed still tells of firmware that is not the
// package's, only less precisely.
QCoro::Task<Services::WriteMarkerStore::Marker>
ConnectingViewModel::MarkWrittenButNotThePackageAsync(Services::WriteMarkerStore::Marker marker) {
    marker.reason = Services::WriteMarkerStore::Reason::NotThePackage;
    co_await MarkWriteAsync(marker);
    co_return marker;
}

QCoro::Task<void> ConnectingViewModel::ClearWriteMarkAsync(QString macAddress) {
    if (const auto markers = writeMarkers_)
        co_await markers->ClearAsync(macAddress);
}

// A write that never reached the flash leaves the device's marker as it found it before. An earlier marker
// that cannot be written back leaves this write's, which tells of incomplete firmware just as well.
QCoro::Task<void>
ConnectingViewModel::RestoreWriteMarkAsync(QString macAddress,
                                           std::optional<Services::WriteMarkerStore::Marker> earlier) {
    if (earlier) {
        co_await MarkWriteAsync(*earlier);
        co_return;
    }
    co_await ClearWriteMarkAsync(macAddress);
}

bool ConnectingViewModel::LeftFlashUntouched(const std::optional<QString>& code) {
    static const QStringList beforeTheFlash{Models::ErrorCodes::PortMissing,
                                            Models::ErrorCodes::PortBusy,
                                            Models::ErrorCodes::PortPermissionDenied,
                                            Models::ErrorCodes::ConnectionFailed,
                                            Models::ErrorCodes::WrongBootMode,
                                            Models::ErrorCodes::UnsupportedChip,
                                            Models::ErrorCodes::DeviceChanged,
                                            Models::ErrorCodes::DeviceUnidentified,
                                            Models::ErrorCodes::UnconfirmedFullImage,
                                            Models::ErrorCodes::ImageBeyondFlash,
                                            Models::ErrorCodes::ImagesOverlap,
                                            Models::ErrorCodes::DemonstrationFirmwareRefused,
                                            Models::ErrorCodes::DeviceChangedPartlyWritten};
    return code && beforeTheFlash.contains(*code);
}

bool ConnectingViewModel::CallsForANewCheck(const std::optional<QString>& code) {
    static const QStringList anotherDeviceMayAnswer{
        Models::ErrorCodes::DeviceChanged, Models::ErrorCodes::DeviceUnidentified,
        Models::ErrorCodes::DeviceChangedPartlyWritten, Models::ErrorCodes::DeviceUnidentifiedPartlyWritten};
    return code && anotherDeviceMayAnswer.contains(*code);
}

QCoro::Task<OperationResult<QString>> ConnectingViewModel::BackupAsync() {
    if (!deviceInfo_ || OperationRunning())
        co_return OperationResult<QString>::Failure(Models::ErrorCodes::NotReady);
    ActiveOperationScope active(this);
    const Models::DeviceInfo device = *deviceInfo_;
    BeginOperation(ConnectionWorkflowState::BackingUp);
    std::exception_ptr error;
    try {
        co_return co_await BackupCoreAsync(device);
    } catch (const OwnerDestroyedError&) {
        co_return OperationResult<QString>::Failure(Models::ErrorCodes::Cancelled);
    } catch (...) {
        error = std::current_exception();
    }
    const RaisedError raised = EndWithRaisedError(error);
    co_return OperationResult<QString>::Failure(raised.code, raised.diagnostic);
}

QCoro::Task<OperationResult<QString>> ConnectingViewModel::BackupCoreAsync(Models::DeviceInfo device) {
    const QPointer<QObject> alive(this);
    // The services stay with this frame: a partial dump is discarded even after the view model is gone.
    const auto engine = espToolService_;
    const auto repository = firmwareRepository_;
    const QDateTime backupTime = QDateTime::currentDateTime();
    const QString partialPath = co_await repository->CreatePartialBackupPathAsync(device, backupTime);
    bool cancelled = false;
    std::exception_ptr error;
    try {
        // Checked inside, so that the path named for a view model closed meanwhile is discarded below.
        if (!alive)
            throw OwnerDestroyedError();
        const auto progress = CreateProgress();
        const auto read = co_await ResumeWhileAlive(
            alive, engine->ReadFlashAsync(device, partialPath, progress.get(), OperationToken()));
        SetDiagnostic(read.Diagnostic());
        if (!read.IsSuccess()) {
            co_await ResumeWhileAlive(alive, repository->DiscardPartialBackupAsync(partialPath));
            if (CallsForANewCheck(read.ErrorCode()))
                SetDeviceInfo(std::nullopt);
            Fail(read.ErrorCode());
            co_return OperationResult<QString>::Failure(
                CodeOf(read.ErrorCode()).value_or(Models::ErrorCodes::BackupReadFailed), read.Diagnostic());
        }
        const auto commit = co_await ResumeWhileAlive(
            alive, repository->CommitBackupAsync(partialPath, device, backupTime, OperationToken()));
        if (!commit.IsSuccess())
            co_await ResumeWhileAlive(alive, repository->DiscardPartialBackupAsync(partialPath));
        SetState(commit.IsSuccess() ? ConnectionWorkflowState::Ready : ConnectionWorkflowState::Failed);
        SetErrorCode(CodeOf(commit.ErrorCode()));
        co_await ReloadListingAsync();
        co_return commit;
    } catch (const Services::OperationCanceledError&) {
        cancelled = true;
    } catch (...) {
        error = std::current_exception();
    }
    // A half-read dump is never left behind, whatever ended the backup.
    co_await ResumeWhileAlive(alive, repository->DiscardPartialBackupAsync(partialPath));
    if (!cancelled)
        std::rethrow_exception(error);
    DropProgress();
    // Cancelled by the removal of the port: the workflow keeps showing that the device is gone.
    if (state_ != ConnectionWorkflowState::DeviceDisconnected)
        SetState(ConnectionWorkflowState::Ready);
    co_return OperationResult<QString>::Failure(Models::ErrorCodes::Cancelled);
}

QCoro::Task<OperationResult<>> ConnectingViewModel::FlashAsync() {
    if (!deviceInfo_ || !selectedFirmware_ || OperationRunning())
        co_return OperationResult<>::Failure(Models::ErrorCodes::NotReady);
    // Raised before the validation, so that nothing else starts while the package is checked.
    ActiveOperationScope active(this);
    const Models::DeviceInfo device = *deviceInfo_;
    const FirmwarePackage package = *selectedFirmware_;
    std::exception_ptr error;
    try {
        co_return co_await FlashCoreAsync(device, package);
    } catch (const OwnerDestroyedError&) {
        co_return OperationResult<>::Failure(Models::ErrorCodes::Cancelled);
    } catch (...) {
        error = std::current_exception();
    }
    const RaisedError raised = EndWithRaisedError(error);
    co_return OperationResult<>::Failure(raised.code, raised.diagnostic);
}

QCoro::Task<OperationResult<>> ConnectingViewModel::FlashCoreAsync(Models::DeviceInfo device,
                                                                   FirmwarePackage package) {
    const QPointer<QObject> alive(this);
    const auto engine = espToolService_;
    if (auto refusal = engine->CheckWrite(device, package); !refusal.IsSuccess()) {
        SetDiagnostic(refusal.Diagnostic());
        Fail(refusal.ErrorCode());
        co_return refusal;
    }
    const auto validation =
        co_await ResumeWhileAlive(alive, firmwareRepository_->ValidateAsync(package, LifetimeToken()));
    if (!validation.IsSuccess()) {
        Fail(validation.ErrorCode());
        co_return OperationResult<>::Failure(
            CodeOf(validation.ErrorCode()).value_or(Models::ErrorCodes::ValidationFailed),
            validation.Diagnostic());
    }
    const auto earlier = incompleteWrite_;
    // Kept on disk before the tool starts: from its first block on, the device holds incomplete firmware
    // until the write is verified, whatever ends the application meanwhile. A write whose marker cannot be
    // kept does not start, since nothing would tell of it if it were cut off. The page tells of incomplete
    // firmware only once the write has ended without completing.
    const Services::WriteMarkerStore::Marker marker{device.MacAddress(), package.DisplayName(),
                                                    QDateTime::currentDateTime()};
    if (!co_await ResumeWhileAlive(alive, MarkWriteAsync(marker))) {
        Fail(Models::ErrorCodes::StorageError);
        unwritableFolder_ = writeMarkers_->Folder();
        co_return OperationResult<>::Failure(Models::ErrorCodes::StorageError, unwritableFolder_);
    }
    // The port was changed or unplugged while the package was checked or the marker kept: the write would go
    // to the wrong device.
    if (deviceInfo_ != device) {
        co_await ResumeWhileAlive(alive, RestoreWriteMarkAsync(device.MacAddress(), earlier));
        co_return OperationResult<>::Failure(Models::ErrorCodes::NotReady);
    }
    BeginOperation(ConnectionWorkflowState::Flashing);
    // While the write runs its progress tells the device's state; an earlier write's outcome comes back
    // only if this one leaves the flash as it found it.
    SetIncompleteWrite(std::nullopt);
    const auto progress = CreateProgress();
    std::optional<OperationResult<>> ended;
    try {
        ended = co_await ResumeWhileAlive(
            alive, engine->WriteFirmwareAsync(device, package, progress.get(), OperationToken()));
    } catch (const OwnerDestroyedError&) {
        throw;
    } catch (...) {
        // Raised instead of returned: what reached the flash is unknown.
        SetIncompleteWrite(marker);
        throw;
    }
    const OperationResult<> write = *ended;
    SetDiagnostic(write.Diagnostic());
    if (!write.IsSuccess()) {
        if (LeftFlashUntouched(write.ErrorCode())) {
            co_await ResumeWhileAlive(alive, RestoreWriteMarkAsync(device.MacAddress(), earlier));
            SetIncompleteWrite(earlier);
        } else if (write.ErrorCode() == Models::ErrorCodes::VerificationFailed) {
            const auto notThePackage =
                co_await ResumeWhileAlive(alive, MarkWrittenButNotThePackageAsync(marker));
            SetIncompleteWrite(notThePackage);
        } else {
            SetIncompleteWrite(marker);
        }
        if (CallsForANewCheck(write.ErrorCode()))
            SetDeviceInfo(std::nullopt);
        DropProgress();
        // The port's removal cancelled the write; the workflow keeps showing that the device is gone.
        if (state_ != ConnectionWorkflowState::DeviceDisconnected)
            Fail(write.ErrorCode());
        co_return write;
    }
    co_await ResumeWhileAlive(alive, ClearWriteMarkAsync(device.MacAddress()));
    SetIncompleteWrite(std::nullopt);
    SetState(ConnectionWorkflowState::Flashed);
    SetErrorCode(std::nullopt);
    QueueFlashReport(device.MacAddress(), package.Version());
    co_return write;
}

void ConnectingViewModel::QueueFlashReport(const QString& macAddress, const QString& firmwareVersion) {
    const QPointer<ConnectingViewModel> self(this);
    Services::DetachedTask::Start(
        EnqueueReportAsync(uploadReportQueue_, reportEmail_, macAddress, firmwareVersion),
        [self](const QString& message) {
            qCWarning(lcWorkflow, "The flash report could not be queued: %s", qPrintable(message));
            if (self)
                emit self->flashReportNotQueued();
        });
}

// A store error reaches the caller as it was raised: an import is no device operation, so it leaves the
// workflow's state, error code and diagnostic alone.
QCoro::Task<OperationResult<FirmwarePackage>> ConnectingViewModel::ImportAsync(QString path) {
    const QPointer<QObject> alive(this);
    if (OperationRunning())
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::Busy);
    try {
        const auto imported = co_await ResumeWhileAlive(
            alive, firmwareRepository_->ImportCandidateAsync(path, LifetimeToken()));
        co_await ReloadListingAsync();
        if (imported.IsSuccess() && imported.Value())
            SelectListedFirmware(imported.Value()->Id());
        co_return imported;
    } catch (const OwnerDestroyedError&) {
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::Cancelled);
    }
}

QCoro::Task<OperationResult<FirmwarePackage>> ConnectingViewModel::DownloadLatestFirmwareAsync() {
    if (OperationRunning())
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::Busy);
    ActiveOperationScope active(this);
    const ConnectionWorkflowState savedState = state_;
    BeginOperation(ConnectionWorkflowState::Downloading);
    std::exception_ptr error;
    try {
        co_return co_await DownloadCoreAsync(savedState);
    } catch (const OwnerDestroyedError&) {
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::Cancelled);
    } catch (...) {
        error = std::current_exception();
    }
    const RaisedError raised = EndWithRaisedError(error);
    co_return OperationResult<FirmwarePackage>::Failure(raised.code, raised.diagnostic);
}

QCoro::Task<OperationResult<FirmwarePackage>>
ConnectingViewModel::DownloadCoreAsync(ConnectionWorkflowState savedState) {
    const QPointer<QObject> alive(this);
    const auto result =
        co_await ResumeWhileAlive(alive, remoteFirmwareService_->DownloadLatestAsync(OperationToken()));
    if (result.ErrorCode() == Models::ErrorCodes::NoUpdate) {
        // Nothing newer is no failure: the workflow goes on from where the check started.
        RestoreStateAfterDownload(savedState);
        co_return result;
    }
    if (!result.IsSuccess() || !result.Value()) {
        Fail(result.ErrorCode());
        co_return result;
    }
    co_await ReloadListingAsync();
    SelectListedFirmware(result.Value()->Id());
    RestoreStateAfterDownload(savedState);
    co_return result;
}

// A port unplugged during the download keeps the workflow disconnected.
void ConnectingViewModel::RestoreStateAfterDownload(ConnectionWorkflowState savedState) {
    if (state_ == ConnectionWorkflowState::Downloading)
        SetState(savedState);
    SetErrorCode(std::nullopt);
}

// Like the import, a delete raises the store's errors and leaves the workflow's state alone.
QCoro::Task<OperationResult<>> ConnectingViewModel::DeleteSelectedAsync() {
    const QPointer<QObject> alive(this);
    if (!selectedFirmware_)
        co_return OperationResult<>::Failure(Models::ErrorCodes::NoSelection);
    // The package may be the one a write is validating.
    if (OperationRunning())
        co_return OperationResult<>::Failure(Models::ErrorCodes::Busy);
    try {
        const auto deleted = co_await ResumeWhileAlive(
            alive, firmwareRepository_->DeleteAsync(*selectedFirmware_, LifetimeToken()));
        if (deleted.IsSuccess())
            co_await ReloadListingAsync();
        co_return deleted;
    } catch (const OwnerDestroyedError&) {
        co_return OperationResult<>::Failure(Models::ErrorCodes::Cancelled);
    }
}

QCoro::Task<void> ConnectingViewModel::DisposeAsync() {
    if (operationCancellation_) {
        operationCancellation_->Cancel();
        operationCancellation_.reset();
    }
    lifetimeCancellation_->Cancel();
    if (watch_) {
        QCoro::Task<void> watch = std::move(*watch_);
        watch_.reset();
        co_await std::move(watch);
    }
}

void ConnectingViewModel::SelectManualPort(const QString& port) {
    const QString name = port.trimmed();
    if (OperationRunning() || name.isEmpty())
        return;
    const auto listed = std::find_if(devices_.cbegin(), devices_.cend(),
                                     [&](const SerialDevice& device) { return device.PortName() == name; });
    SetSelectedDevice(listed != devices_.cend()
                          ? *listed
                          : SerialDevice(name, std::nullopt, std::nullopt,
                                         Resources::Strings::Lang::ManualPortDescription()));
}

void ConnectingViewModel::CancelOperation() {
    if (operationCancellation_)
        operationCancellation_->Cancel();
}

QCoro::Task<void>
ConnectingViewModel::WatchDevicesAsync(std::shared_ptr<Services::ISerialDeviceDiscovery> discovery,
                                       CancellationToken token) {
    // Touches the view model only while the token is not cancelled: the destructor cancels it first.
    try {
        auto changes = discovery->WatchAsync(token);
        auto change = co_await changes.begin();
        while (change != changes.end() && !token.IsCancellationRequested()) {
            ApplyDeviceChange(*change);
            co_await ++change;
        }
    } catch (...) {
        // A watch that ended on an error is not started again; the port list keeps its last content.
    }
}

void ConnectingViewModel::ApplyDeviceChange(const SerialDeviceChange& change) {
    if (change.Kind() == SerialDeviceChangeKind::Removed) {
        RemoveDevice(change.Device());
        return;
    }
    AddDevice(change.Device());
    FollowLikelyUsbSerialPorts();
}

void ConnectingViewModel::RemoveDevice(const SerialDevice& device) {
    const auto listed = std::find_if(devices_.begin(), devices_.end(), [&](const SerialDevice& candidate) {
        return candidate.PortName() == device.PortName();
    });
    if (listed != devices_.end()) {
        // Known before the list's notification, so that the page no longer shows the port as chosen.
        if (selectedDevice_ && selectedDevice_->PortName() == device.PortName())
            selectedPortGone_ = true;
        devices_.erase(listed);
        OnPropertyChanged(DevicesProperty, &ConnectingViewModel::devicesChanged);
    }
    if (!selectedDevice_) {
        FollowLikelyUsbSerialPorts();
        return;
    }
    if (selectedDevice_->PortName() != device.PortName())
        return;
    CancelOperation();
    SetDeviceInfo(std::nullopt);
    SetState(ConnectionWorkflowState::DeviceDisconnected);
}

void ConnectingViewModel::AddDevice(const SerialDevice& device) {
    const bool listed = std::any_of(devices_.cbegin(), devices_.cend(), [&](const SerialDevice& candidate) {
        return candidate.PortName() == device.PortName();
    });
    if (listed)
        return;
    // The chosen port is back: chosen again, to be probed anew.
    if (selectedPortGone_ && selectedDevice_->PortName() == device.PortName()) {
        selectedPortGone_ = false;
        if (!OperationRunning())
            SetState(ConnectionWorkflowState::DeviceSelected);
    }
    devices_.append(device);
    OnPropertyChanged(DevicesProperty, &ConnectingViewModel::devicesChanged);
}

// The one likely USB serial port is selected by itself; with two or more nothing is, since the user could
// probe the wrong thermometer: a choice made here is withdrawn when a second such port appears before the
// probe. After one of them goes, the remaining one is selected.
void ConnectingViewModel::FollowLikelyUsbSerialPorts() {
    QList<SerialDevice> likely;
    std::copy_if(devices_.cbegin(), devices_.cend(), std::back_inserter(likely),
                 [](const SerialDevice& device) { return device.IsLikelyUsbSerial(); });
    // A port that has gone holds the selection no longer.
    if (!selectedDevice_ || selectedPortGone_) {
        if (likely.size() == 1)
            SelectAutomatically(likely.front());
        return;
    }
    if (selectedAutomatically_ && likely.size() > 1 && state_ == ConnectionWorkflowState::DeviceSelected)
        SetSelectedDevice(std::nullopt);
}

void ConnectingViewModel::SelectAutomatically(const SerialDevice& device) {
    if (OperationRunning())
        return;
    SetSelectedDevice(device);
    selectedAutomatically_ = selectedDevice_ == device;
}

void ConnectingViewModel::SetOperationActive(bool active) {
    const bool wasRunning = OperationRunning();
    operationActive_ = active;
    if (OperationRunning() != wasRunning)
        OnPropertyChanged(OperationRunningProperty, &ConnectingViewModel::operationRunningChanged);
    // Queued: the operation's frame is still unwinding here.
    if (!active)
        QMetaObject::invokeMethod(this, &ConnectingViewModel::operationEnded, Qt::QueuedConnection);
}

QVariantList ConnectingViewModel::DeviceItems() const {
    QVariantList items;
    for (const SerialDevice& device : devices_)
        items.append(WorkflowItems::FromDevice(device));
    return items;
}

QVariantList ConnectingViewModel::FirmwarePackageItems() const {
    QVariantList items;
    for (const FirmwarePackage& package : firmwarePackages_)
        items.append(WorkflowItems::FromPackage(package));
    return items;
}

int ConnectingViewModel::SelectedDeviceIndex() const {
    return selectedDevice_ ? int(devices_.indexOf(*selectedDevice_)) : -1;
}

void ConnectingViewModel::SelectDeviceAt(int index) {
    if (index >= 0 && index < devices_.size())
        SetSelectedDevice(devices_.at(index));
}

QVariantMap ConnectingViewModel::SelectedDeviceItem() const {
    return selectedDevice_ ? WorkflowItems::FromDevice(*selectedDevice_) : QVariantMap();
}

int ConnectingViewModel::SelectedFirmwareIndex() const {
    return selectedFirmware_ ? int(firmwarePackages_.indexOf(*selectedFirmware_)) : -1;
}

void ConnectingViewModel::SelectFirmwareAt(int index) {
    if (index >= 0 && index < firmwarePackages_.size())
        SetSelectedFirmware(firmwarePackages_.at(index));
}

QVariantMap ConnectingViewModel::SelectedFirmwareItem() const {
    return selectedFirmware_ ? WorkflowItems::FromPackage(*selectedFirmware_) : QVariantMap();
}

QVariantMap ConnectingViewModel::DeviceInfoItem() const {
    return deviceInfo_ ? WorkflowItems::FromDeviceInfo(*deviceInfo_) : QVariantMap();
}

double ConnectingViewModel::ProgressFraction() const {
    return HasProgressFraction() ? *progress_->Fraction() : 0.0;
}

bool ConnectingViewModel::CanProbe() const {
    return selectedDevice_ && !selectedPortGone_ && !OperationRunning();
}

bool ConnectingViewModel::CanBackup() const {
    return state_ == ConnectionWorkflowState::Ready && !OperationRunning();
}

bool ConnectingViewModel::CanFlash() const {
    return state_ == ConnectionWorkflowState::Ready && selectedFirmware_ && !OperationRunning();
}

bool ConnectingViewModel::CanDownload() const {
    return !OperationRunning();
}

bool ConnectingViewModel::CanExport() const {
    return !OperationRunning() && selectedFirmware_ && selectedFirmware_->Images() &&
           selectedFirmware_->Images()->size() == 1;
}

bool ConnectingViewModel::RefusesWrite() const {
    return deviceInfo_ && selectedFirmware_ &&
           !espToolService_->CheckWrite(*deviceInfo_, *selectedFirmware_).IsSuccess();
}

bool ConnectingViewModel::CanDelete() const {
    return !OperationRunning() && selectedFirmware_ && !selectedFirmware_->IsFactory();
}

} // namespace Tarnwick::ViewModels
