#pragma once

#include "Models/DeviceInfo.h"
#include "Models/ErrorCodes.h"
#include "Models/FirmwarePackage.h"
#include "Models/FlashProgress.h"
#include "Models/OperationResult.h"
#include "Models/SerialDevice.h"
#include "Services/Async/AsyncGate.h"
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Backend/IUploadReportQueue.h"
#include "Services/Device/IEspToolService.h"
#include "Services/Device/ISerialDeviceDiscovery.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Firmware/IFirmwareRepository.h"
#include "Services/Firmware/IRemoteFirmwareService.h"
#include "ViewModels/ConnectionWorkflowState.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>

namespace Tarnwick::ViewModels {

// The flashing workflow: the ports the watch reports, the firmware packages of the store, the selected port
// and package, the facts of the last probe, the progress and outcome of the current device operation, and
// the workflow state. All state lives on the thread that owns the object; the services' results and the
// progress reports are applied there.
//
// Every change raises the Qt notification of its property and PropertyChanged with the property's name.
// Device operations (probe, backup, write, download) run one at a time, each in a cancellation scope linked
// to the view model's lifetime. An error a service raises instead of returning a result ends the device
// operation in Failed; it never leaves the workflow busy. Import and delete are no device operations: they
// raise the store's errors to the caller and leave the state as it was.
class ConnectingViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Tarnwick::ViewModels::ConnectionWorkflowState state READ State NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ StateName NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ IsBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QVariantList devices READ DeviceItems NOTIFY devicesChanged)
    Q_PROPERTY(QVariantList firmwarePackages READ FirmwarePackageItems NOTIFY firmwarePackagesChanged)
    Q_PROPERTY(
        int selectedDeviceIndex READ SelectedDeviceIndex WRITE SelectDeviceAt NOTIFY selectedDeviceChanged)
    Q_PROPERTY(QVariantMap selectedDevice READ SelectedDeviceItem NOTIFY selectedDeviceChanged)
    Q_PROPERTY(int selectedFirmwareIndex READ SelectedFirmwareIndex WRITE SelectFirmwareAt NOTIFY
                   selectedFirmwareChanged)
    Q_PROPERTY(QVariantMap selectedFirmware READ SelectedFirmwareItem NOTIFY selectedFirmwareChanged)
    Q_PROPERTY(bool hasDeviceInfo READ HasDeviceInfo NOTIFY deviceInfoChanged)
    Q_PROPERTY(QVariantMap deviceInfo READ DeviceInfoItem NOTIFY deviceInfoChanged)
    Q_PROPERTY(bool hasProgressFraction READ HasProgressFraction NOTIFY progressChanged)
    Q_PROPERTY(double progressFraction READ ProgressFraction NOTIFY progressChanged)
    Q_PROPERTY(QString progressMessage READ ProgressMessage NOTIFY progressChanged)
    Q_PROPERTY(QString diagnostic READ Diagnostic NOTIFY diagnosticChanged)
    Q_PROPERTY(bool hasErrorCode READ HasErrorCode NOTIFY errorCodeChanged)
    Q_PROPERTY(QString errorCode READ ErrorCodeText NOTIFY errorCodeChanged)
    Q_PROPERTY(bool firmwareIncomplete READ FirmwareIncomplete NOTIFY incompleteWriteChanged)

public:
    // The English description of a port typed by hand; the one given to the port is read from Lang.
    static inline const QString ManualPortDescription = QStringLiteral("Port entered by hand");
    static inline const QString UnknownErrorText = QStringLiteral("Unknown error");

    // The names PropertyChanged carries.
    static inline const QString DevicesProperty = QStringLiteral("Devices");
    static inline const QString FirmwarePackagesProperty = QStringLiteral("FirmwarePackages");
    static inline const QString StateProperty = QStringLiteral("State");
    static inline const QString IsBusyProperty = QStringLiteral("IsBusy");
    static inline const QString SelectedDeviceProperty = QStringLiteral("SelectedDevice");
    static inline const QString DeviceInfoProperty = QStringLiteral("DeviceInfo");
    static inline const QString SelectedFirmwareProperty = QStringLiteral("SelectedFirmware");
    static inline const QString ProgressProperty = QStringLiteral("Progress");
    static inline const QString DiagnosticProperty = QStringLiteral("Diagnostic");
    static inline const QString ErrorCodeProperty = QStringLiteral("ErrorCode");
    static inline const QString IncompleteWriteProperty = QStringLiteral("IncompleteWrite");
    static inline const QString OperationRunningProperty = QStringLiteral("OperationRunning");

    ConnectingViewModel(std::shared_ptr<Services::ISerialDeviceDiscovery> deviceDiscovery,
                        std::shared_ptr<Services::IEspToolService> espToolService,
                        std::shared_ptr<Services::IFirmwareRepository> firmwareRepository,
                        std::shared_ptr<Services::IRemoteFirmwareService> remoteFirmwareService,
                        std::shared_ptr<Services::IUploadReportQueue> uploadReportQueue, QString reportEmail,
                        std::shared_ptr<Services::WriteMarkerStore> writeMarkers = nullptr,
                        QObject* parent = nullptr);
    // Destroying the view model cancels whatever runs, as DisposeAsync does. Operations still suspended
    // then never touch it again: they end as cancelled (OperationResult with Models::ErrorCodes::Cancelled,
    // or nothing for the tasks without a result), and a backup discards its partial file.
    ~ConnectingViewModel() override;

    const QList<Models::SerialDevice>& Devices() const { return devices_; }
    const QList<Models::FirmwarePackage>& FirmwarePackages() const { return firmwarePackages_; }
    ConnectionWorkflowState State() const { return state_; }
    QString StateName() const { return ConnectionWorkflowStateName(state_); }
    bool IsBusy() const { return IsBusyState(state_); }
    const std::optional<Models::SerialDevice>& SelectedDevice() const { return selectedDevice_; }
    const std::optional<Models::DeviceInfo>& DeviceInfo() const { return deviceInfo_; }
    const std::optional<Models::FirmwarePackage>& SelectedFirmware() const { return selectedFirmware_; }
    const std::optional<Models::FlashProgress>& Progress() const { return progress_; }
    const QString& Diagnostic() const { return diagnostic_; }
    const std::optional<QString>& ErrorCode() const { return errorCode_; }
    // The write that reached the device last and did not end verified: of this run, or one whose marker the
    // probe found. None once a write to the probed device is verified, or when another device is probed.
    const std::optional<Services::WriteMarkerStore::Marker>& IncompleteWrite() const {
        return incompleteWrite_;
    }
    bool FirmwareIncomplete() const { return incompleteWrite_.has_value(); }
    // The folder the last operation failed to write in, where its storage failure names one: the markers'
    // folder of a write that did not start. Empty otherwise.
    const QString& UnwritableFolder() const { return unwritableFolder_; }
    bool IsWriting() const { return state_ == ConnectionWorkflowState::Flashing; }
    // The selected port was listed and has gone: it is offered for no operation until it is selected again
    // or another port takes its place.
    bool SelectedPortGone() const { return selectedPortGone_; }
    // Whether a device operation or download runs now, a write's validation and its wind-down included. This
    // one rule decides what the view model refuses (every operation and selection while it holds) and what
    // the page offers (the Can* predicates, CanSelect).
    bool IsOperationRunning() const { return OperationRunning(); }

    // Ignored while an operation runs. A changed port clears the device facts and moves to DeviceSelected,
    // or to WaitingForDevice when the port is none.
    void SetSelectedDevice(std::optional<Models::SerialDevice> device);
    // Ignored while an operation runs.
    void SetSelectedFirmware(std::optional<Models::FirmwarePackage> package);

    // Loads the package list, selects the first package and starts the port watch.
    QCoro::Task<void> InitializeAsync();
    // Lists the store again and keeps the selected package when it is still listed, else selects the first.
    QCoro::Task<void> ReloadFirmwareAsync();
    // Does nothing without a selected port or while another device operation runs.
    QCoro::Task<void> ProbeAsync();
    // The value on success is the final path of the backup file.
    QCoro::Task<Models::OperationResult<QString>> BackupAsync();
    // Validates the selected package, writes it and queues the flash report without waiting for it. A write
    // that the flashing engine refuses before its tool starts (RefusesWrite) ends at once in Failed.
    QCoro::Task<Models::OperationResult<>> FlashAsync();
    // Refused with Busy while an operation runs, as the delete is.
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>> ImportAsync(QString path);
    // A release check answered "nothing newer" (no_update) leaves the state the download started from, with
    // no error code; other failures end in Failed.
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>> DownloadLatestFirmwareAsync();
    QCoro::Task<Models::OperationResult<>> DeleteSelectedAsync();
    // Cancels the operation and the port watch; the view model does nothing useful afterwards.
    QCoro::Task<void> DisposeAsync();

    // Selects the listed port of that name, or a port typed by hand. Ignored while an operation runs or for a
    // blank name.
    Q_INVOKABLE void SelectManualPort(const QString& port);
    // Cancels the running device operation or download, if any.
    Q_INVOKABLE void CancelOperation();

    QVariantList DeviceItems() const;
    QVariantList FirmwarePackageItems() const;
    int SelectedDeviceIndex() const;
    // Selects the listed port at the index; an index outside the list is ignored.
    void SelectDeviceAt(int index);
    QVariantMap SelectedDeviceItem() const;
    int SelectedFirmwareIndex() const;
    void SelectFirmwareAt(int index);
    QVariantMap SelectedFirmwareItem() const;
    bool HasDeviceInfo() const { return deviceInfo_.has_value(); }
    QVariantMap DeviceInfoItem() const;
    bool HasProgressFraction() const { return progress_ && progress_->Fraction(); }
    double ProgressFraction() const;
    QString ProgressMessage() const { return progress_ ? progress_->Message() : QString(); }
    bool HasErrorCode() const { return errorCode_.has_value(); }
    QString ErrorCodeText() const { return errorCode_.value_or(QString()); }
    // Whether the view model would start an operation now. Backup and write are offered only in Ready, as
    // the workflow page offers them; the page's own rules decide what the window shows.
    bool CanProbe() const;
    bool CanBackup() const;
    bool CanFlash() const;
    bool CanDownload() const;
    bool CanImport() const { return !OperationRunning(); }
    bool CanSelect() const { return !OperationRunning(); }
    bool CanExport() const;
    bool CanDelete() const;
    // Whether a write of the selected package to the probed device would be refused before the tool starts,
    // so that there is nothing to confirm.
    bool RefusesWrite() const;

signals:
    void PropertyChanged(const QString& propertyName);
    void stateChanged();
    void isBusyChanged();
    void devicesChanged();
    void firmwarePackagesChanged();
    void selectedDeviceChanged();
    void selectedFirmwareChanged();
    void deviceInfoChanged();
    void progressChanged();
    void diagnosticChanged();
    void errorCodeChanged();
    void incompleteWriteChanged();
    void operationRunningChanged();
    // The running device operation or download has ended, its wind-down (partial files removed) included.
    void operationEnded();
    // The report of a finished write could not be stored for sending: it is lost unless the user is told.
    void flashReportNotQueued();

private:
    class ActiveOperationScope;
    using Notifier = void (ConnectingViewModel::*)();
    struct RaisedError {
        QString code;
        QString diagnostic;
    };

    template <typename T>
    bool Set(T& field, T value, const QString& propertyName, Notifier notify);
    void OnPropertyChanged(const QString& propertyName, Notifier notify);
    void SetState(ConnectionWorkflowState state);
    void SetDeviceInfo(std::optional<Models::DeviceInfo> info);
    void AssignSelectedFirmware(std::optional<Models::FirmwarePackage> package);
    void SetProgress(std::optional<Models::FlashProgress> progress);
    void SetDiagnostic(QString diagnostic);
    void SetErrorCode(std::optional<QString> code);
    void SetIncompleteWrite(std::optional<Services::WriteMarkerStore::Marker> marker);
    // A write that failed this way never reached the checked device's flash.
    static bool LeftFlashUntouched(const std::optional<QString>& code);
    // After a failure this way the checked facts may belong to a device no longer on the port: only a new
    // check may back up or write.
    static bool CallsForANewCheck(const std::optional<QString>& code);

    bool OperationRunning() const { return IsBusy() || operationActive_; }
    void BeginOperation(ConnectionWorkflowState state);
    void Fail(const std::optional<QString>& code);
    void DropProgress();
    // A failure's code, with an empty code taken as none.
    static std::optional<QString> CodeOf(const std::optional<QString>& code);
    static RaisedError DescribeRaisedError(std::exception_ptr error);
    RaisedError EndWithRaisedError(std::exception_ptr error);
    void SetOperationActive(bool active);
    std::unique_ptr<Services::IProgressSink> CreateProgress();
    Services::CancellationToken LifetimeToken() const { return lifetimeCancellation_->Token(); }
    Services::CancellationToken OperationToken() const { return operationCancellation_->Token(); }
    void SelectListedFirmware(const QString& packageId);

    QCoro::Task<void> ProbeCoreAsync();
    QCoro::Task<void> FindIncompleteWriteAsync(QString macAddress);
    QCoro::Task<bool> MarkWriteAsync(Services::WriteMarkerStore::Marker marker);
    QCoro::Task<Services::WriteMarkerStore::Marker>
    MarkWrittenButNotThePackageAsync(Services::WriteMarkerStore::Marker marker);
    QCoro::Task<void> ClearWriteMarkAsync(QString macAddress);
    QCoro::Task<void> RestoreWriteMarkAsync(QString macAddress,
                                            std::optional<Services::WriteMarkerStore::Marker> earlier);
    QCoro::Task<Models::OperationResult<QString>> BackupCoreAsync(Models::DeviceInfo device);
    QCoro::Task<Models::OperationResult<>> FlashCoreAsync(Models::DeviceInfo device,
                                                          Models::FirmwarePackage package);
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    DownloadCoreAsync(ConnectionWorkflowState savedState);
    void RestoreStateAfterDownload(ConnectionWorkflowState savedState);
    // ReloadFirmwareAsync for the view model's own operations: raises OwnerDestroyedError when the view
    // model was destroyed meanwhile, so that the operation stops touching it.
    QCoro::Task<void> ReloadListingAsync();
    QCoro::Task<void> ListIntoPackagesAsync();
    QCoro::Task<void> WatchDevicesAsync(std::shared_ptr<Services::ISerialDeviceDiscovery> discovery,
                                        Services::CancellationToken token);
    void ApplyDeviceChange(const Services::SerialDeviceChange& change);
    void RemoveDevice(const Models::SerialDevice& device);
    void AddDevice(const Models::SerialDevice& device);
    void FollowLikelyUsbSerialPorts();
    void SelectAutomatically(const Models::SerialDevice& device);
    void QueueFlashReport(const QString& macAddress, const QString& firmwareVersion);

    std::shared_ptr<Services::ISerialDeviceDiscovery> deviceDiscovery_;
    std::shared_ptr<Services::IEspToolService> espToolService_;
    std::shared_ptr<Services::IFirmwareRepository> firmwareRepository_;
    std::shared_ptr<Services::IRemoteFirmwareService> remoteFirmwareService_;
    std::shared_ptr<Services::IUploadReportQueue> uploadReportQueue_;
    QString reportEmail_;
    std::shared_ptr<Services::WriteMarkerStore> writeMarkers_;
    std::unique_ptr<Services::CancellationTokenSource> lifetimeCancellation_;
    std::unique_ptr<Services::CancellationTokenSource> operationCancellation_;
    std::optional<Models::SerialDevice> selectedDevice_;
    std::optional<Models::DeviceInfo> deviceInfo_;
    std::optional<Models::FirmwarePackage> selectedFirmware_;
    std::optional<Models::FlashProgress> progress_;
    QString diagnostic_;
    std::optional<QString> errorCode_;
    std::optional<Services::WriteMarkerStore::Marker> incompleteWrite_;
    QString unwritableFolder_;
    QList<Models::SerialDevice> devices_;
    QList<Models::FirmwarePackage> firmwarePackages_;
    ConnectionWorkflowState state_ = ConnectionWorkflowState::WaitingForDevice;
    // The selected port was chosen by the view model, not by the user.
    bool selectedAutomatically_ = false;
    bool selectedPortGone_ = false;

    // True from a device operation's guard to its end, including a write's validation and the wind-down
    // of an operation cancelled by the removal of its port, so that no second operation overlaps it.
    bool operationActive_ = false;
    // Tells the progress of the current operation from late reports of an earlier one.
    quint64 operationSerial_ = 0;
    // One reload at a time, so that a slow listing never overwrites a newer one. Shared with the reloads
    // that are still unwinding when the view model is destroyed.
    std::shared_ptr<Services::AsyncGate> reloadGate_ = std::make_shared<Services::AsyncGate>();
    std::optional<QCoro::Task<void>> watch_;
};

} // namespace Tarnwick::ViewModels
