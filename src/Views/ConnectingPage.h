#pragma once

#include "Models/OperationResult.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Hosting/IUiServices.h"
#include "ViewModels/ConnectingViewModel.h"
#include "Views/PageControl.h"
#include "Views/PictureProvider.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQmlIntegration>

#include <chrono>
#include <optional>

namespace Tarnwick::Views {

// The code of the workflow page: it makes the page's workflow view model from the running application's
// services, passes every user action to it, and decides from the view model's state what each named control
// of the layout (ConnectingPage.qml) shows, whether it is enabled and shown. It turns error codes into user
// texts and reports outcomes in the window's dialogs.
//
// Each named control has a PageControl of the same name; the layout binds to it and calls the handlers.
// Progress is shown at most MaximumProgressRefreshesPerSecond times a second however fast it is reported;
// every other change of the view model is shown at once.
class ConnectingPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConnectingPageCode)
    Q_PROPERTY(Tarnwick::Views::PageControl* uploadFirmwareToDeviceLabel MEMBER uploadFirmwareToDeviceLabel_
                   CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* connectionStatusLabel MEMBER connectionStatusLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* scanIndicator MEMBER scanIndicator_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* devicePicker MEMBER devicePicker_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* portNameEntry MEMBER portNameEntry_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* retryScanButton MEMBER retryScanButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* step1Label MEMBER step1Label_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* checkConnectionButton MEMBER checkConnectionButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* probeIndicator MEMBER probeIndicator_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* checkConnectionLabel MEMBER checkConnectionLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* macLabel MEMBER macLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* chipInfoLabel MEMBER chipInfoLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* flashSizeLabel MEMBER flashSizeLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* baudrateLabel MEMBER baudrateLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* step2Label MEMBER step2Label_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* downloadButton MEMBER downloadButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* backupProgressBar MEMBER backupProgressBar_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* selectFirmwareLabel MEMBER selectFirmwareLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* firmwarePicker MEMBER firmwarePicker_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* downloadLatestButton MEMBER downloadLatestButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* importButton MEMBER importButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* exportButton MEMBER exportButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* deleteButton MEMBER deleteButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* backupFirmware MEMBER backupFirmware_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* step3Label MEMBER step3Label_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* uploadButton MEMBER uploadButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* flashProgressBar MEMBER flashProgressBar_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* progressMessageLabel MEMBER progressMessageLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* busyIndicator MEMBER busyIndicator_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* cancelButton MEMBER cancelButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* copyDiagnosticButton MEMBER copyDiagnosticButton_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* successLabel MEMBER successLabel_ CONSTANT)
    Q_PROPERTY(Tarnwick::Views::PageControl* firmwareIncompleteLabel MEMBER firmwareIncompleteLabel_ CONSTANT)
    // While a write runs, every way back asks first (OnLeaveRequested).
    Q_PROPERTY(bool asksBeforeLeaving READ AsksBeforeLeaving NOTIFY leavingRulesChanged)
    // While any operation runs, the window closes only through OnCloseRequested, once it has ended.
    Q_PROPERTY(bool holdsClose READ HoldsClose NOTIFY leavingRulesChanged)
    Q_PROPERTY(QString appTitle READ AppTitleText CONSTANT)
    Q_PROPERTY(QUrl logoImage READ LogoImage CONSTANT)
    Q_PROPERTY(QUrl deviceImage READ DeviceImage CONSTANT)
    Q_PROPERTY(QString step1Text MEMBER Step1Text CONSTANT)
    Q_PROPERTY(QString step2Text MEMBER Step2Text CONSTANT)
    Q_PROPERTY(QString step3Text MEMBER Step3Text CONSTANT)
    // The layout's port entry, handed over so that the retry button can move the keyboard focus to it.
    Q_PROPERTY(QObject* portNameEntryItem READ PortNameEntryItem WRITE SetPortNameEntryItem NOTIFY
                   portNameEntryItemChanged)

public:
    static inline const QString NoApplicationMessage =
        QStringLiteral("The workflow page needs the running application's services.");

    // In the Images folder of the application's resource folder.
    static inline const QString DeviceImageFileName = QStringLiteral("usb-device.svg");
    static inline const QString Step1Text = QStringLiteral("1");
    static inline const QString Step2Text = QStringLiteral("2");
    static inline const QString Step3Text = QStringLiteral("3");

    static inline const QString ValueSeparator = QStringLiteral(" ");
    static inline const QString PercentSuffix = QStringLiteral("\u00a0%");
    static inline const QString FlashSizeUnitSuffix = QStringLiteral(" MB");
    static inline const QString PortEntryPlaceholderSuffix = QStringLiteral(" (/dev/ttyUSB0)");
    static inline const QString DeviceItemSeparator = QStringLiteral(" \u2014 ");
    // The English texts of the port picker's title, the import filter and the error texts; the shown texts
    // are read from Lang.
    static inline const QString DevicePickerTitle = QStringLiteral("Serial port");
    // The import admits the firmware images the store accepts.
    static inline const QStringList ImportFileTypes{QStringLiteral("Firmware images (*.bin)")};
    static constexpr qint64 BytesPerMebibyte = 1048576;

    static inline const QString UnconfirmedImageText =
        QStringLiteral("This firmware is not confirmed as a full flash image starting at offset 0, so it "
                       "was not written.");
    static inline const QString BackupSizeMismatchText =
        QStringLiteral("The backup is not as large as the device's flash. Start the backup again.");
    static inline const QString VerificationMissingText =
        QStringLiteral("The device did not confirm the written firmware. Write it again before you unplug "
                       "the thermometer.");
    static inline const QString CancelledText = QStringLiteral("The operation was cancelled.");
    static inline const QString TimeoutText =
        QStringLiteral("The thermometer stopped answering. Check the cable and try again.");
    static inline const QString FirmwareIntegrityText =
        QStringLiteral("The firmware failed its size or checksum check and was not used.");
    static inline const QString PortBusyText =
        QStringLiteral("Another program holds the serial port. Close it (a serial monitor or terminal, for "
                       "example) and try again.");
    static inline const QString PortPermissionDeniedText =
        QStringLiteral("You may not open the serial port. Add your user to the \u201cdialout\u201d group "
                       "(sudo usermod -aG dialout $USER), then log out and log in again.");
    static inline const QString ConnectionFailedText =
        QStringLiteral("The thermometer did not answer on this port. Check the cable and that the right "
                       "port is selected, then try again.");
    static inline const QString UnknownErrorPrefix = QStringLiteral("Something went wrong (");
    static inline const QString UnknownErrorMissingCode = QStringLiteral("no error code");
    static inline const QString UnknownErrorSuffix = QStringLiteral(").");

    // How long a close waits for the cancelled operation to end (its tool ended, its partial files removed)
    // before the window closes anyway.
    static constexpr std::chrono::seconds CloseWindDownLimit{20};

    // Progress takes at most 20 refreshes a second, which leaves room within 30 a second for the changes of
    // state, shown at once: an operation's start or end alone changes its state, busy and running marks and
    // progress within moments.
    static constexpr int MaximumProgressRefreshesPerSecond = 20;

    // Throws InvalidOperationError when no application runs, and the container's error when a service is
    // missing. The report e-mail is the registered user's, from the preferences.
    explicit ConnectingPage(QObject* parent = nullptr);
    explicit ConnectingPage(const QString& email, QObject* parent = nullptr);
    ~ConnectingPage() override;

    ViewModels::ConnectingViewModel& ViewModel() { return *viewModel_; }
    static QString AppTitleText() { return Services::ApplicationIdentity::Title; }
    // The artwork in the resource folder beside the executable; empty when there is none.
    static QUrl LogoImage() { return PictureProvider::Logo(); }
    static QUrl DeviceImage() { return PictureProvider::Url(DeviceImageFileName); }
    QObject* PortNameEntryItem() const { return portNameEntryItem_; }
    void SetPortNameEntryItem(QObject* item);

    // The control of that name, or nullptr.
    Q_INVOKABLE Tarnwick::Views::PageControl* control(const QString& name) const;
    QList<PageControl*> Controls() const { return controls_; }

    // The user text of an error code; none gives the default text without a code.
    static QString ErrorText(const std::optional<QString>& code);
    // The progress line: the tool's own line in English; under another interface language the stage and
    // the percentage in that language, since the tool speaks only English.
    static QString ProgressText(const Models::FlashProgress& progress);

    bool AsksBeforeLeaving() const { return viewModel_->IsWriting(); }
    bool HoldsClose() const { return viewModel_->IsOperationRunning(); }

    Q_INVOKABLE void OnAppearing();
    Q_INVOKABLE void OnDisappearing();

    // The buttons' handlers do nothing while their button is disabled: a screen reader can still press it.
    Q_INVOKABLE void OnCheckConnectionClicked();
    Q_INVOKABLE void OnDownloadFirmwareClicked();
    Q_INVOKABLE void OnUploadFirmwareClicked();
    Q_INVOKABLE void OnBackendFirmwareClicked();
    Q_INVOKABLE void OnRetryScanClicked();
    Q_INVOKABLE void OnDeviceSelected(int index);
    Q_INVOKABLE void OnFirmwareSelectedIndexChanged(int index);
    Q_INVOKABLE void OnCancelClicked();
    Q_INVOKABLE void OnImportClicked();
    Q_INVOKABLE void OnExportClicked();
    Q_INVOKABLE void OnDeleteFirmwareClicked();
    Q_INVOKABLE void OnCopyDiagnosticClicked();
    // The text of the port entry as the user types it.
    Q_INVOKABLE void OnPortNameEdited(const QString& text);
    // A way back during a write: asks whether to stop it; leaveConfirmed when the page may go.
    Q_INVOKABLE void OnLeaveRequested();
    // The window's close during an operation: asks first during a write, then cancels the operation and
    // waits (at most CloseWindDownLimit) for its end; closeConfirmed when the window may close.
    Q_INVOKABLE void OnCloseRequested();
    // The same close without asking (the application was told to end): closeConfirmed once the operation
    // has ended, or once CloseWindDownLimit has passed.
    Q_INVOKABLE void OnEndRequested();

signals:
    void portNameEntryItemChanged();
    // After every refresh of the controls' state.
    void stateRefreshed();
    // After a flow started by a handler has ended, its dialogs closed.
    void flowFinished();
    void leavingRulesChanged();
    void leaveConfirmed();
    void closeConfirmed();

private:
    PageControl* AddControl(const QString& name);
    void ApplyLocalization();
    void OnViewModelChanged(const QString& propertyName);
    void RefreshPickers();
    void SelectPickerItems();
    void RefreshState();
    void RefreshDeviceFacts();
    void RefreshProgress();
    void ScheduleProgressRefresh();

    void StartFlow(QCoro::Task<void> flow);
    QCoro::Task<void> GuardedFlowAsync(QCoro::Task<void> flow);
    QCoro::Task<void> InitializeAsync();
    QCoro::Task<void> CheckConnectionAsync();
    QCoro::Task<void> BackupAsync();
    QCoro::Task<void> FlashAsync();
    QCoro::Task<void> DownloadLatestAsync();
    QCoro::Task<void> ImportAsync();
    QCoro::Task<void> ImportPickedFileAsync();
    QCoro::Task<void> ExportAsync();
    QCoro::Task<void> DeleteAsync();
    QCoro::Task<void> ShowErrorAsync(const std::optional<QString>& code);
    // The outcome of a failed device operation: a vanished device and an unfinished write said as such.
    QCoro::Task<void> ShowOperationFailureAsync(const std::optional<QString>& code);
    QCoro::Task<void> ShowIncompleteWriteFoundAsync();
    QCoro::Task<void> ShowWriteStoppedAsync();
    // What the firmware-incomplete label says, and a failed write's alert after its error.
    QString IncompleteFirmwareText() const;
    bool CancelledByUser(const std::optional<QString>& code) const;
    QCoro::Task<bool> ConfirmStoppingWriteAsync();
    QCoro::Task<void> LeaveAsync();
    QCoro::Task<void> CloseAsync();
    QCoro::Task<void> EndAsync();
    QCoro::Task<void> WaitForOperationEndAsync();

    Services::IUiServices& ui_;
    ViewModels::ConnectingViewModel* viewModel_ = nullptr;
    bool initialized_ = false;
    // Between the page's appearing and its disappearing (Back pressed, another page pushed over it).
    bool shown_ = false;

    QList<PageControl*> controls_;
    PageControl* uploadFirmwareToDeviceLabel_;
    PageControl* connectionStatusLabel_;
    PageControl* scanIndicator_;
    PageControl* devicePicker_;
    PageControl* portNameEntry_;
    PageControl* retryScanButton_;
    PageControl* step1Label_;
    PageControl* checkConnectionButton_;
    PageControl* probeIndicator_;
    PageControl* checkConnectionLabel_;
    PageControl* macLabel_;
    PageControl* chipInfoLabel_;
    PageControl* flashSizeLabel_;
    PageControl* baudrateLabel_;
    PageControl* step2Label_;
    PageControl* downloadButton_;
    PageControl* backupProgressBar_;
    PageControl* selectFirmwareLabel_;
    PageControl* firmwarePicker_;
    PageControl* downloadLatestButton_;
    PageControl* importButton_;
    PageControl* exportButton_;
    PageControl* deleteButton_;
    PageControl* backupFirmware_;
    PageControl* step3Label_;
    PageControl* uploadButton_;
    PageControl* flashProgressBar_;
    PageControl* progressMessageLabel_;
    PageControl* busyIndicator_;
    PageControl* cancelButton_;
    PageControl* copyDiagnosticButton_;
    PageControl* successLabel_;
    PageControl* firmwareIncompleteLabel_;
    QPointer<QObject> portNameEntryItem_;

    QTimer progressRefresh_;
    // The last reported fraction not yet on the bars.
    std::optional<double> unshownFraction_;
    QElapsedTimer sinceRefresh_;
};

} // namespace Tarnwick::Views
