/*
 * Mirrors the workflow view model into the page's controls and turns the page's events into
 * view-model operations and dialogs. A property change arrives in OnViewModelChanged, which brings
 * the pickers up to date and then the other controls, with progress going through a rate limit.
 * User actions that have to wait run as coroutines started by StartFlow, which shows what they
 * raise and reports their end. The page can be destroyed while a coroutine is suspended, so a flow
 * that uses the page after a wait holds a QPointer to it and tests that first.
 */
#include "Views/ConnectingPage.h"

#include "Models/ErrorCodes.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Device/EspToolOutputParser.h"
#include "Services/Diagnostics.h"
#include "Services/Hosting/RunningApplication.h"
#include "Services/Settings/AppPreferences.h"
#include "Views/ErrorTexts.h"
#include "Views/PackageNames.h"
#include "Views/WorkflowStateTexts.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <exception>
#include <utility>

namespace Tarnwick::Views {

using Models::FirmwarePackage;
using Models::SerialDevice;
using Resources::Strings::Lang;
using ViewModels::ConnectingViewModel;
using ViewModels::ConnectionWorkflowState;

namespace {

// The shortest time between two progress refreshes, as a whole number of milliseconds: a maximum
// of 30 a second, for example, would give 1000 / 30 = 33 ms.
constexpr std::chrono::milliseconds ProgressRefreshInterval{
    1000 / ConnectingPage::MaximumProgressRefreshesPerSecond};
// The string table's templates take their one value at %1.
QString FillTemplate(const QString& text, const QString& value) {
    return text.arg(value);
}

// Guards ExportAsync, which shares the file of the first image: no selection, no image list, an
// empty list and several images all give false.
bool HasSingleImage(const std::optional<FirmwarePackage>& package) {
    return package && package->Images() && package->Images()->size() == 1;
}

} // namespace

// Takes the email from the preferences, with an empty string as the fallback, and leaves the
// set-up to the other constructor.
ConnectingPage::ConnectingPage(QObject* parent)
    : ConnectingPage(Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString()),
                     parent) {}

// AddControl appends to controls_, so the class has to declare controls_ before the control
// pointers: members are initialized in the order of their declaration, not in the order written
// here. The names are the keys of control(), so a change of one has to be made wherever the
// control is looked up.
ConnectingPage::ConnectingPage(const QString& email, QObject* parent)
    : QObject(parent)
    , ui_(Services::RunningApplication::Require(NoApplicationMessage).Ui())
    , uploadFirmwareToDeviceLabel_(AddControl(QStringLiteral("uploadFirmwareToDeviceLabel")))
    , connectionStatusLabel_(AddControl(QStringLiteral("ConnectionStatusLabel")))
    , scanIndicator_(AddControl(QStringLiteral("ScanIndicator")))
    , devicePicker_(AddControl(QStringLiteral("DevicePicker")))
    , portNameEntry_(AddControl(QStringLiteral("PortNameEntry")))
    , retryScanButton_(AddControl(QStringLiteral("RetryScanButton")))
    , step1Label_(AddControl(QStringLiteral("Step1Label")))
    , checkConnectionButton_(AddControl(QStringLiteral("CheckConnectionButton")))
    , probeIndicator_(AddControl(QStringLiteral("ProbeIndicator")))
    , checkConnectionLabel_(AddControl(QStringLiteral("CheckConnectionLabel")))
    , macLabel_(AddControl(QStringLiteral("MacLabel")))
    , chipInfoLabel_(AddControl(QStringLiteral("ChipInfoLabel")))
    , flashSizeLabel_(AddControl(QStringLiteral("FlashSizeLabel")))
    , baudrateLabel_(AddControl(QStringLiteral("BaudrateLabel")))
    , step2Label_(AddControl(QStringLiteral("Step2Label")))
    , downloadButton_(AddControl(QStringLiteral("DownloadButton")))
    , backupProgressBar_(AddControl(QStringLiteral("BackupProgressBar")))
    , selectFirmwareLabel_(AddControl(QStringLiteral("SelectFirmwareLabel")))
    , firmwarePicker_(AddControl(QStringLiteral("FirmwarePicker")))
    , downloadLatestButton_(AddControl(QStringLiteral("DownloadLatestButton")))
    , importButton_(AddControl(QStringLiteral("ImportButton")))
    , exportButton_(AddControl(QStringLiteral("ExportButton")))
    , deleteButton_(AddControl(QStringLiteral("DeleteButton")))
    , backupFirmware_(AddControl(QStringLiteral("BackupFirmware")))
    , step3Label_(AddControl(QStringLiteral("Step3Label")))
    , uploadButton_(AddControl(QStringLiteral("UploadButton")))
    , flashProgressBar_(AddControl(QStringLiteral("FlashProgressBar")))
    , progressMessageLabel_(AddControl(QStringLiteral("ProgressMessageLabel")))
    , busyIndicator_(AddControl(QStringLiteral("BusyIndicator")))
    , cancelButton_(AddControl(QStringLiteral("CancelButton")))
    , copyDiagnosticButton_(AddControl(QStringLiteral("CopyDiagnosticButton")))
    , successLabel_(AddControl(QStringLiteral("SuccessLabel")))
    , firmwareIncompleteLabel_(AddControl(QStringLiteral("FirmwareIncompleteLabel"))) {
    // The start state of the layout, until the first refresh.
    scanIndicator_->SetRunning(true);
    // The click handlers of these two buttons test Enabled(), so a click before the first refresh
    // starts nothing.
    downloadButton_->SetEnabled(false);
    uploadButton_->SetEnabled(false);
    for (PageControl* hidden :
         {probeIndicator_, checkConnectionLabel_, macLabel_, chipInfoLabel_, flashSizeLabel_, baudrateLabel_,
          backupProgressBar_, flashProgressBar_, busyIndicator_, cancelButton_, copyDiagnosticButton_,
          successLabel_, firmwareIncompleteLabel_})
        hidden->SetVisible(false);
    devicePicker_->SetTitle(Lang::SerialPortPickerTitle());

    const QString failure = NoApplicationMessage;
    viewModel_ = new ConnectingViewModel(
        Services::RunningApplication::RequireService<Services::ISerialDeviceDiscovery>(failure),
        Services::RunningApplication::RequireService<Services::IEspToolService>(failure),
        Services::RunningApplication::RequireService<Services::IFirmwareRepository>(failure),
        Services::RunningApplication::RequireService<Services::IRemoteFirmwareService>(failure),
        Services::RunningApplication::RequireService<Services::IUploadReportQueue>(failure), email,
        Services::RunningApplication::RequireService<Services::WriteMarkerStore>(failure), this);
    connect(viewModel_, &ConnectingViewModel::PropertyChanged, this, &ConnectingPage::OnViewModelChanged);
    // Whether leaving asks the user first depends on IsWriting, which can change with the state
    // and with the end of an operation, so both signals are passed on as leavingRulesChanged.
    connect(viewModel_, &ConnectingViewModel::stateChanged, this, &ConnectingPage::leavingRulesChanged);
    connect(viewModel_, &ConnectingViewModel::operationEnded, this, &ConnectingPage::leavingRulesChanged);
    // The alert runs as a flow of its own, so it does not hold up the view model's signal, and
    // flowFinished follows it too.
    connect(viewModel_, &ConnectingViewModel::flashReportNotQueued, this, [this] {
        StartFlow(ui_.ShowAlertAsync(Lang::WarningTitle(), Lang::FlashReportNotQueued(), Lang::OK()));
    });

    // Single shot, because one refresh covers the reports that gathered while it waited; the next
    // report starts the timer again if it has to wait.
    progressRefresh_.setSingleShot(true);
    connect(&progressRefresh_, &QTimer::timeout, this, &ConnectingPage::RefreshState);
    ApplyLocalization();
}

ConnectingPage::~ConnectingPage() {
    // The view model goes with the page; its running operation and port watch end with it.
    progressRefresh_.stop();
}

// The page is the parent of the control and deletes it; the list serves the lookup by name.
PageControl* ConnectingPage::AddControl(const QString& name) {
    auto* control = new PageControl(name, this);
    controls_.append(control);
    return control;
}

// The comparison is exact, upper and lower case included, and an unknown name gives null, so the
// caller has to test the result.
PageControl* ConnectingPage::control(const QString& name) const {
    for (PageControl* candidate : controls_)
        if (candidate->Name() == name)
            return candidate;
    return nullptr;
}

// The item is kept for OnRetryScanClicked, which moves the focus to it. Writing the same item
// again raises no notification.
void ConnectingPage::SetPortNameEntryItem(QObject* item) {
    if (portNameEntryItem_ == item)
        return;
    portNameEntryItem_ = item;
    emit portNameEntryItemChanged();
}

// Sets the fixed texts. Those that depend on the workflow, such as the status, the device facts
// and the progress message, are set by RefreshState and follow a changed language at the next
// refresh.
void ConnectingPage::ApplyLocalization() {
    uploadButton_->SetText(Lang::UploadFirmware());
    firmwarePicker_->SetTitle(Lang::FirmwarePicker());
    selectFirmwareLabel_->SetText(Lang::SelectFirmwareLabel());
    downloadButton_->SetText(Lang::DownloadButton());
    checkConnectionButton_->SetText(Lang::CheckConnectionButton());
    portNameEntry_->SetPlaceholder(Lang::PortNameEntry() + PortEntryPlaceholderSuffix);
    retryScanButton_->SetText(Lang::RetryScanButton());
    uploadFirmwareToDeviceLabel_->SetText(Lang::uploadFirmwareToDeviceLabel());
    backupFirmware_->SetText(Lang::BackupFirmware());
    deleteButton_->SetText(Lang::DeleteSelectedFile());
    for (PageControl* stepLabel : {step1Label_, step2Label_, step3Label_})
        stepLabel->SetText(Lang::StepButtonLabel());
    importButton_->SetText(Lang::ImportFirmware());
    exportButton_->SetText(Lang::ExportFirmware());
    cancelButton_->SetText(Lang::CancelOperation());
    copyDiagnosticButton_->SetText(Lang::CopyDiagnostic());
    downloadLatestButton_->SetText(Lang::DownloadCurrentFirmware());
}

// The pickers are handled before the general refresh, so RefreshState already sees a selection
// that SelectPickerItems has passed back to the view model. Progress alone goes through the rate
// limit; a change of another property refreshes at once and shows any waiting progress with it.
void ConnectingPage::OnViewModelChanged(const QString& propertyName) {
    if (propertyName == ConnectingViewModel::DevicesProperty ||
        propertyName == ConnectingViewModel::FirmwarePackagesProperty) {
        RefreshPickers();
    } else if (propertyName == ConnectingViewModel::SelectedDeviceProperty ||
               propertyName == ConnectingViewModel::SelectedFirmwareProperty) {
        // The view model selects by itself too (the one USB port, the package after a reload).
        SelectPickerItems();
    }
    if (propertyName == ConnectingViewModel::ProgressProperty) {
        // A fraction skipped by the coalescing still reaches the bars, at the next refresh.
        if (const auto& progress = viewModel_->Progress(); progress && progress->Fraction())
            unshownFraction_ = progress->Fraction();
        ScheduleProgressRefresh();
    } else
        RefreshState();
}

// Item n of a picker stands for entry n of the view model's list, and the selection handlers use
// the index directly in that list. Sorting or filtering one side alone would therefore select the
// wrong entry.
void ConnectingPage::RefreshPickers() {
    QStringList deviceItems;
    for (const SerialDevice& device : viewModel_->Devices())
        deviceItems.append(device.Description() + DeviceItemSeparator + device.PortName());
    devicePicker_->SetItems(deviceItems);

    QStringList packageItems;
    for (const FirmwarePackage& package : viewModel_->FirmwarePackages())
        packageItems.append(PackageNames::Shown(package.DisplayName()));
    firmwarePicker_->SetItems(packageItems);

    // The new lists may hold the selected entry at another index, so the selection is matched
    // again after both pickers are filled.
    SelectPickerItems();
}

// A selected index that changes here runs the picker's handler, as a pick of the user would.
void ConnectingPage::SelectPickerItems() {
    const auto& device = viewModel_->SelectedDevice();
    // With no device selected, no port gone and the picker already at -1, neither branch runs, so
    // text the user is typing into the port field is left alone.
    if (device && !viewModel_->SelectedPortGone()) {
        // indexOf gives -1 for a device that is no longer listed. The picker then shows no
        // selection, and OnDeviceSelected returns without touching the view model.
        const int index = int(viewModel_->Devices().indexOf(*device));
        if (index != devicePicker_->CurrentIndex()) {
            devicePicker_->SetCurrentIndex(index);
            OnDeviceSelected(index);
        }
    } else if (devicePicker_->CurrentIndex() >= 0 || viewModel_->SelectedPortGone()) {
        // The view model withdrew the port it had chosen by itself, or the chosen port has gone: the field
        // follows the picker.
        devicePicker_->SetCurrentIndex(-1);
        // CheckConnectionAsync hands non-blank text of this field to SelectManualPort, so a port
        // name left here would be chosen again by the next check.
        portNameEntry_->SetText(QString());
    }
    if (const auto& package = viewModel_->SelectedFirmware()) {
        const int index = int(viewModel_->FirmwarePackages().indexOf(*package));
        if (index != firmwarePicker_->CurrentIndex()) {
            firmwarePicker_->SetCurrentIndex(index);
            OnFirmwareSelectedIndexChanged(index);
        }
    }
}

void ConnectingPage::RefreshState() {
    // This refresh shows the newest progress too, so a waiting one is dropped, and the rate limit
    // counts from here.
    progressRefresh_.stop();
    sinceRefresh_.start();
    const ConnectingViewModel& workflow = *viewModel_;
    const ConnectionWorkflowState state = workflow.State();
    const bool busy = workflow.IsBusy();

    scanIndicator_->SetRunning(state == ConnectionWorkflowState::WaitingForDevice);
    scanIndicator_->SetVisible(scanIndicator_->Running());
    probeIndicator_->SetRunning(state == ConnectionWorkflowState::Probing);
    probeIndicator_->SetVisible(probeIndicator_->Running());
    // A write's validation and a cancelled operation's wind-down show work too, though no busy state.
    busyIndicator_->SetRunning(workflow.IsOperationRunning());
    busyIndicator_->SetVisible(workflow.IsOperationRunning());
    // Follows IsBusy, not IsOperationRunning, so in those two phases the indicator turns while
    // this button stays hidden.
    cancelButton_->SetVisible(busy);
    copyDiagnosticButton_->SetVisible(!workflow.Diagnostic().trimmed().isEmpty());
    // Offered exactly when the view model would do it.
    checkConnectionButton_->SetEnabled(workflow.CanProbe());
    // The click handlers of the check, download, upload, import and latest-firmware buttons test
    // these enabled flags and do not ask the view model again, so the flags also decide what a
    // click may start.
    downloadButton_->SetEnabled(workflow.CanBackup());
    uploadButton_->SetEnabled(workflow.CanFlash());
    for (PageControl* control : {devicePicker_, portNameEntry_, firmwarePicker_})
        control->SetEnabled(workflow.CanSelect());
    importButton_->SetEnabled(workflow.CanImport());
    downloadLatestButton_->SetEnabled(workflow.CanDownload());
    exportButton_->SetEnabled(workflow.CanExport());
    deleteButton_->SetEnabled(workflow.CanDelete());
    // An error code takes the place of the state's text, so the reason of a failure stays in view
    // for as long as the view model keeps the code.
    connectionStatusLabel_->SetText(workflow.ErrorCode() ? ErrorText(workflow.ErrorCode())
                                                         : WorkflowStateTexts::For(state));
    RefreshDeviceFacts();
    // Both bars are given the same value in RefreshProgress; these two lines decide which of them
    // is seen.
    backupProgressBar_->SetVisible(state == ConnectionWorkflowState::BackingUp);
    flashProgressBar_->SetVisible(state == ConnectionWorkflowState::Flashing);
    RefreshProgress();
    successLabel_->SetVisible(state == ConnectionWorkflowState::Flashed);
    successLabel_->SetText(state == ConnectionWorkflowState::Flashed ? Lang::Success() : QString());
    firmwareIncompleteLabel_->SetVisible(workflow.FirmwareIncomplete());
    // Its text stays while it is hidden: it is the label's accessible name too.
    firmwareIncompleteLabel_->SetText(IncompleteFirmwareText());
    // Comes last, so that a listener reads controls that already agree with each other.
    emit stateRefreshed();
}

// Hidden labels keep their last facts: nothing clears them.
void ConnectingPage::RefreshDeviceFacts() {
    const auto& facts = viewModel_->DeviceInfo();
    for (PageControl* label : {macLabel_, chipInfoLabel_, flashSizeLabel_, baudrateLabel_})
        label->SetVisible(facts.has_value());
    if (!facts)
        return;
    // The label gets the masked form of the address, not the full one held in the facts.
    macLabel_->SetText(Lang::MacLabel() + ValueSeparator +
                       Services::EspToolOutputParser::MaskMac(facts->MacAddress()));
    chipInfoLabel_->SetText(Lang::ChipInfoLabel() + ValueSeparator + facts->Chip());
    // The size is shown in mebibytes: 4194304 bytes, for example, give 4 in front of the unit
    // suffix.
    flashSizeLabel_->SetText(Lang::FlashSizeLabel() + ValueSeparator +
                             QString::number(facts->FlashSizeBytes() / BytesPerMebibyte) +
                             FlashSizeUnitSuffix);
    baudrateLabel_->SetText(Lang::BaudrateLabel() + ValueSeparator + QString::number(facts->BaudRate()));
}

// Both bars take every fraction, the last one the coalescing passed over too; a report without one leaves
// them where they are.
void ConnectingPage::RefreshProgress() {
    const auto& progress = viewModel_->Progress();
    // A refresh caused by another property comes here without passing through the progress branch
    // of OnViewModelChanged, so the current report is read again.
    if (progress && progress->Fraction())
        unshownFraction_ = progress->Fraction();
    // Say 0.4 arrives while the timer waits and a report without a fraction follows: the refresh
    // still finds 0.4 kept here and moves the bars to it. The test is for a value being present,
    // so a fraction of 0 counts and takes the bars back to the start.
    if (unshownFraction_) {
        backupProgressBar_->SetValue(*unshownFraction_);
        flashProgressBar_->SetValue(*unshownFraction_);
        unshownFraction_.reset();
    }
    // Unlike the bars, the message is emptied as soon as there is no progress.
    progressMessageLabel_->SetText(progress ? ProgressText(*progress) : QString());
}

QString ConnectingPage::ProgressText(const Models::FlashProgress& progress) {
    const QString language = Resources::Strings::InterfaceLanguage::Current();
    // An unset language counts as English and shows the report's own message. Other languages show
    // a text for the stage in its place, so details that stand only in the message do not appear.
    if (language.isEmpty() || language == Services::AppPreferences::EnglishLanguageCode)
        return progress.Message();
    static const QHash<Models::FlashStage, QString (*)()> stageTexts{
        {Models::FlashStage::Connecting, &Lang::ProgressConnecting},
        {Models::FlashStage::Probing, &Lang::ProgressProbing},
        {Models::FlashStage::Reading, &Lang::ProgressReading},
        {Models::FlashStage::Erasing, &Lang::ProgressErasing},
        {Models::FlashStage::Writing, &Lang::ProgressWriting},
        {Models::FlashStage::Verifying, &Lang::ProgressVerifying},
        {Models::FlashStage::Resetting, &Lang::ProgressResetting},
        {Models::FlashStage::Completed, &Lang::ProgressCompleted},
    };
    // The second argument serves a stage that is not in the table: without it the lookup would
    // give a null function pointer, and the call would crash.
    QString text = stageTexts.value(progress.Stage(), &Lang::ProgressConnecting)();
    // The fraction becomes a rounded whole percentage, so 0.426 gives 42.6 and shows as 43. The
    // completed stage goes without a number.
    if (progress.Fraction() && progress.Stage() != Models::FlashStage::Completed)
        text += ValueSeparator + QLocale().toString(qRound(*progress.Fraction() * 100)) + PercentSuffix;
    return text;
}

// The tool reports progress far more often than a screen can show it: the controls follow at most
// MaximumProgressRefreshesPerSecond times a second, the last report always shown.
void ConnectingPage::ScheduleProgressRefresh() {
    // The waiting refresh reads the view model when it fires, so it shows this report or a later
    // one and needs no second timer.
    if (progressRefresh_.isActive())
        return;
    // Before the first refresh the clock has not been started and has no elapsed time to ask for,
    // so the report is shown at once. After that a report waits for the rest of the interval: with
    // an interval of 100 ms, one that comes 30 ms after the last refresh is shown 70 ms later.
    const auto elapsed = std::chrono::milliseconds(sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : 0);
    if (!sinceRefresh_.isValid() || elapsed >= ProgressRefreshInterval)
        RefreshState();
    else
        progressRefresh_.start(ProgressRefreshInterval - elapsed);
}

QString ConnectingPage::ErrorText(const std::optional<QString>& code) {
    return ErrorTexts::For(code);
}

void ConnectingPage::OnAppearing() {
    shown_ = true;
    if (initialized_)
        return;
    // Set before the flow starts, so that a second appearance during the initialization does not
    // start another. Later appearances just set shown_ again.
    initialized_ = true;
    StartFlow(InitializeAsync());
}

QCoro::Task<void> ConnectingPage::InitializeAsync() {
    const QPointer<ConnectingPage> self(this);
    co_await viewModel_->InitializeAsync();
    if (!self)
        co_return;
    // Done whether or not the initialization raised a property change, since until a first refresh
    // the controls hold the constructor's start state.
    RefreshPickers();
    RefreshState();
}

void ConnectingPage::OnDisappearing() {
    // Cleared before the cancel, so that a write stopped by it finds shown_ false in
    // ShowWriteStoppedAsync, even if its flow resumes at once.
    shown_ = false;
    viewModel_->CancelOperation();
}

void ConnectingPage::OnCheckConnectionClicked() {
    if (!checkConnectionButton_->Enabled())
        return;
    StartFlow(CheckConnectionAsync());
}

QCoro::Task<void> ConnectingPage::CheckConnectionAsync() {
    // Text in the field goes before the picker's choice. A picked device writes its port name into
    // the field as well, so it takes this path too; with a blank field the view model's own
    // selection is probed.
    const QString typed = portNameEntry_->Text();
    if (!typed.trimmed().isEmpty())
        viewModel_->SelectManualPort(typed);
    const QPointer<ConnectingPage> self(this);
    co_await viewModel_->ProbeAsync();
    // The page is tested first because viewModel_ is reached through it. A probe that did not end
    // in Ready shows no notice here; the status label carries the result.
    if (self && viewModel_->State() == ConnectionWorkflowState::Ready && viewModel_->FirmwareIncomplete())
        co_await ShowIncompleteWriteFoundAsync();
}

QCoro::Task<void> ConnectingPage::ShowIncompleteWriteFoundAsync() {
    // IncompleteWrite must hold a value here; CheckConnectionAsync calls this method only while
    // FirmwareIncomplete is true. The record is copied, so the texts do not depend on the view
    // model afterwards.
    const auto write = *viewModel_->IncompleteWrite();
    const QString started = QLocale().toString(write.started, QLocale::ShortFormat);
    const QString told = write.reason == Services::WriteMarkerStore::Reason::NotThePackage
                             ? Lang::MismatchedWriteTemplate()
                             : Lang::UnfinishedWriteTemplate();
    // Both values go in with one arg call, which fills %1 and %2 in a single pass, so a percent
    // sign and digit inside a package name are not taken for a place to fill.
    co_await ui_.ShowAlertAsync(Lang::infoTitle(), told.arg(PackageNames::Shown(write.packageName), started),
                                Lang::OK());
}

// Starts no scan: the click takes the user to the port field, to type a port by hand.
void ConnectingPage::OnRetryScanClicked() {
    ui_.MoveFocus(portNameEntryItem_);
}

// Serves a pick by the user and the calls from SelectPickerItems. An index outside the list, such
// as -1 for no selection, changes nothing.
void ConnectingPage::OnDeviceSelected(int index) {
    const auto& devices = viewModel_->Devices();
    if (index < 0 || index >= devices.size())
        return;
    // Set before the view model is told: if its change notification comes back to
    // SelectPickerItems, the index there is already equal and the handler is not called again.
    devicePicker_->SetCurrentIndex(index);
    viewModel_->SetSelectedDevice(devices.at(index));
    // The port name is read back from the view model, so the field shows the selection it holds;
    // if it holds none, the field keeps its text.
    if (const auto& selected = viewModel_->SelectedDevice())
        portNameEntry_->SetText(selected->PortName());
}

void ConnectingPage::OnFirmwareSelectedIndexChanged(int index) {
    const auto& packages = viewModel_->FirmwarePackages();
    if (index < 0 || index >= packages.size())
        return;
    // Set first for the same reason as in OnDeviceSelected: a notification from the view model
    // then finds the picker already in place.
    firmwarePicker_->SetCurrentIndex(index);
    viewModel_->SetSelectedFirmware(packages.at(index));
}

// Typing selects no port yet; the text waits in the control until CheckConnectionAsync reads it.
void ConnectingPage::OnPortNameEdited(const QString& text) {
    portNameEntry_->SetText(text);
}

void ConnectingPage::OnCancelClicked() {
    viewModel_->CancelOperation();
}

void ConnectingPage::OnDownloadFirmwareClicked() {
    if (!downloadButton_->Enabled())
        return;
    StartFlow(BackupAsync());
}

QCoro::Task<void> ConnectingPage::BackupAsync() {
    const QPointer<ConnectingPage> self(this);
    const auto result = co_await viewModel_->BackupAsync();
    if (!self)
        co_return;
    // A cancel by the user ends without a message. A cancel caused by the port going away does not
    // count as the user's, so it is reported like other failures.
    if (!result.IsSuccess()) {
        if (!CancelledByUser(result.ErrorCode()))
            co_await ShowOperationFailureAsync(result.ErrorCode());
        co_return;
    }
    // A success without a path, or with a blank one, has no file to name and ends without a
    // message.
    const QString path = result.Value().value_or(QString());
    if (path.trimmed().isEmpty())
        co_return;
    // The message names the file without its folder: a path ending in backups/unit.bin shows as
    // unit.bin.
    co_await ui_.ShowAlertAsync(
        Lang::Success(), FillTemplate(Lang::firmwareSavedMessageTemplate(), QFileInfo(path).fileName()),
        Lang::OK());
}

void ConnectingPage::OnUploadFirmwareClicked() {
    if (!uploadButton_->Enabled())
        return;
    StartFlow(FlashAsync());
}

// A write the engine would refuse is refused at once, before the user is asked to confirm it.
QCoro::Task<void> ConnectingPage::FlashAsync() {
    const QPointer<ConnectingPage> self(this);
    // A refused write skips the question but still goes to the view model, whose error result is
    // then shown below like that of a failed write.
    if (!viewModel_->RefusesWrite()) {
        const bool accepted = co_await ui_.ShowConfirmationAsync(Lang::infoTitle(), Lang::DisconnectWarning(),
                                                                 Lang::OK(), Lang::CancelOperation());
        if (!self || !accepted)
            co_return;
    }
    const auto result = co_await viewModel_->FlashAsync();
    // Success needs no alert, because RefreshState shows the success label in the Flashed state.
    if (!self || result.IsSuccess())
        co_return;
    if (CancelledByUser(result.ErrorCode()))
        co_await ShowWriteStoppedAsync();
    else
        co_await ShowOperationFailureAsync(result.ErrorCode());
}

// The user stopped the write: no error, but the thermometer is left without complete firmware. A write
// stopped by leaving the page is not told again: the question before it said so.
QCoro::Task<void> ConnectingPage::ShowWriteStoppedAsync() {
    if (shown_ && viewModel_->FirmwareIncomplete())
        co_await ui_.ShowAlertAsync(Lang::WarningTitle(), IncompleteFirmwareText(), Lang::OK());
}

void ConnectingPage::OnLeaveRequested() {
    StartFlow(LeaveAsync());
}

QCoro::Task<void> ConnectingPage::LeaveAsync() {
    const QPointer<ConnectingPage> self(this);
    // Operations other than a write are not asked about. The signal below gives leave to go but
    // cancels nothing; the cancel comes with OnDisappearing.
    if (viewModel_->IsWriting()) {
        const bool stop = co_await ConfirmStoppingWriteAsync();
        if (!stop)
            co_return;
    }
    if (self)
        emit leaveConfirmed();
}

void ConnectingPage::OnCloseRequested() {
    StartFlow(CloseAsync());
}

QCoro::Task<void> ConnectingPage::CloseAsync() {
    const QPointer<ConnectingPage> self(this);
    // Asks the same question as LeaveAsync, but a yes leads on to EndAsync, which cancels the
    // operation and waits for it before the close is confirmed.
    if (viewModel_->IsWriting()) {
        const bool stop = co_await ConfirmStoppingWriteAsync();
        if (!stop)
            co_return;
    }
    if (self)
        co_await EndAsync();
}

// Ends the operation without a question, even during a write.
void ConnectingPage::OnEndRequested() {
    StartFlow(EndAsync());
}

QCoro::Task<void> ConnectingPage::EndAsync() {
    const QPointer<ConnectingPage> self(this);
    // The cancel has to come before the wait, which would otherwise last until the operation ended
    // by itself or the limit ran out. closeConfirmed follows in either case, so an operation that
    // does not stop cannot keep the window open.
    viewModel_->CancelOperation();
    co_await WaitForOperationEndAsync();
    if (self)
        emit closeConfirmed();
}

// The default answer keeps the write going.
QCoro::Task<bool> ConnectingPage::ConfirmStoppingWriteAsync() {
    co_return co_await ui_.ShowRiskyConfirmationAsync(Lang::LeaveDuringWriteTitle(),
                                                      Lang::LeaveDuringWriteMessage(), Lang::StopWriting(),
                                                      Lang::KeepWriting());
}

QCoro::Task<void> ConnectingPage::WaitForOperationEndAsync() {
    const QPointer<ConnectingPage> self(this);
    const std::chrono::milliseconds limit = CloseWindDownLimit;
    QElapsedTimer waited;
    waited.start();
    // The signal alone does not end the wait: the loop asks IsOperationRunning again and waits for
    // what is left of the limit. With a limit of 5 s and a signal after 2 s that leaves the
    // operation running, the next wait is at most 3 s.
    while (self && viewModel_->IsOperationRunning() && !waited.hasExpired(limit.count()))
        co_await qCoro(viewModel_, &ConnectingViewModel::operationEnded,
                       limit - std::chrono::milliseconds(waited.elapsed()));
    // Still running here means that the limit ran out, since the loop ends otherwise only with the
    // operation or the page.
    if (self && viewModel_->IsOperationRunning())
        qCWarning(lcPages, "The cancelled operation did not end within %lld s; the window closes anyway.",
                  static_cast<long long>(CloseWindDownLimit.count()));
}

void ConnectingPage::OnBackendFirmwareClicked() {
    if (!downloadLatestButton_->Enabled())
        return;
    StartFlow(DownloadLatestAsync());
}

QCoro::Task<void> ConnectingPage::DownloadLatestAsync() {
    const QPointer<ConnectingPage> self(this);
    const auto result = co_await viewModel_->DownloadLatestFirmwareAsync();
    if (!self)
        co_return;
    // NoUpdate arrives as an error code but is no failure to the user, so it is tested before the
    // general error branch, which would show it as one.
    if (result.ErrorCode() == Models::ErrorCodes::NoUpdate)
        co_await ui_.ShowAlertAsync(Lang::infoTitle(), Lang::FirmwareUpToDate(), Lang::OK());
    else if (CancelledByUser(result.ErrorCode()))
        co_return;
    else if (!result.IsSuccess())
        co_await ShowErrorAsync(result.ErrorCode());
    else
        co_await ui_.ShowAlertAsync(Lang::Success(), Lang::CurrentFirmwareDownloaded(), Lang::OK());
}

void ConnectingPage::OnImportClicked() {
    if (!importButton_->Enabled())
        return;
    StartFlow(ImportAsync());
}

// Whatever goes wrong between the picker and the last alert is reported as a failed import.
QCoro::Task<void> ConnectingPage::ImportAsync() {
    const QPointer<ConnectingPage> self(this);
    // C++ does not allow co_await inside a catch block, so the failure is kept in a flag and the
    // alert shown after it. An import that returns an error result does not come this way;
    // ImportPickedFileAsync shows that itself.
    bool failed = false;
    try {
        co_await ImportPickedFileAsync();
    } catch (...) {
        failed = true;
    }
    if (failed && self)
        co_await ui_.ShowAlertAsync(Lang::Error(), Lang::ImportPickerError(), Lang::OK());
}

QCoro::Task<void> ConnectingPage::ImportPickedFileAsync() {
    const QPointer<ConnectingPage> self(this);
    // Appended, not braced: GCC 12 cannot keep a braced list inside a coroutine.
    QStringList fileTypes;
    fileTypes.append(Lang::ImportFileTypeLabel());
    const auto picked = co_await ui_.PickFileAsync(Lang::ImportFirmware(), fileTypes);
    // No file means that the picker gave no choice, and the flow ends without a message.
    if (!self || !picked)
        co_return;
    const auto result = co_await viewModel_->ImportAsync(*picked);
    if (!self)
        co_return;
    // Done before the alert and after a failed import too, so the list is current while the alert
    // is open.
    RefreshPickers();
    if (result.IsSuccess())
        co_await ui_.ShowAlertAsync(Lang::Success(), Lang::ImportFirmwareSuccess(), Lang::OK());
    else
        co_await ShowErrorAsync(result.ErrorCode());
}

// Export and delete explain themselves when their package does not allow them, but do nothing while an
// operation runs: the package may be the one a write is validating.
void ConnectingPage::OnExportClicked() {
    if (viewModel_->IsOperationRunning())
        return;
    StartFlow(ExportAsync());
}

QCoro::Task<void> ConnectingPage::ExportAsync() {
    const auto package = viewModel_->SelectedFirmware();
    // Past this test the package is present and has exactly one image, which the dereferences and
    // front() below rely on.
    if (!HasSingleImage(package)) {
        co_await ui_.ShowAlertAsync(Lang::Error(), Lang::SelectBackupExport(), Lang::OK());
        co_return;
    }
    co_await ui_.ShareFileAsync(PackageNames::Shown(package->DisplayName()),
                                package->Images()->front().Path());
}

void ConnectingPage::OnDeleteFirmwareClicked() {
    if (viewModel_->IsOperationRunning())
        return;
    StartFlow(DeleteAsync());
}

QCoro::Task<void> ConnectingPage::DeleteAsync() {
    const QPointer<ConnectingPage> self(this);
    const auto package = viewModel_->SelectedFirmware();
    if (!package)
        co_return;
    // A factory package is refused before the question, so the user is not asked to confirm a
    // deletion that will not happen.
    if (package->IsFactory()) {
        co_await ui_.ShowAlertAsync(Lang::DeniedTitle(), Lang::CannotDeleteSystemFileMessage(), Lang::OK());
        co_return;
    }
    const bool accepted = co_await ui_.ShowConfirmationAsync(
        Lang::ConfirmationTitle(),
        FillTemplate(Lang::ConfirmFileDeletionTemplate(), PackageNames::Shown(package->DisplayName())),
        Lang::YesButtonText(), Lang::NoButtonText());
    if (!self || !accepted)
        co_return;
    const auto result = co_await viewModel_->DeleteSelectedAsync();
    if (!self)
        co_return;
    // A deletion shifts the positions behind the removed package, so the picker is filled again
    // before an error is shown.
    RefreshPickers();
    if (!result.IsSuccess())
        co_await ShowErrorAsync(result.ErrorCode());
}

void ConnectingPage::OnCopyDiagnosticClicked() {
    ui_.SetClipboardText(viewModel_->Diagnostic());
}

QCoro::Task<void> ConnectingPage::ShowErrorAsync(const std::optional<QString>& code) {
    // The code comes in by reference, and ErrorText reads it before the coroutine first suspends.
    // A use after the co_await would need the caller's value to be still alive.
    co_await ui_.ShowAlertAsync(Lang::Error(), ErrorText(code), Lang::OK());
}

QCoro::Task<void> ConnectingPage::ShowOperationFailureAsync(const std::optional<QString>& code) {
    // The state goes before the code: a removed port also cancels the operation, and the code
    // alone would tell the user of a cancel.
    QString message = viewModel_->State() == ConnectionWorkflowState::DeviceDisconnected
                          ? Lang::DeviceDisappeared()
                          : ErrorText(code);
    // The folder and the warning about incomplete firmware are added as paragraphs of their own,
    // in this order, when they apply. On Windows the folder is shown with backslashes, so C:/fw
    // reads C:\fw.
    if (!viewModel_->UnwritableFolder().isEmpty())
        message += QStringLiteral("\n\n") + QDir::toNativeSeparators(viewModel_->UnwritableFolder());
    if (viewModel_->FirmwareIncomplete())
        message += QStringLiteral("\n\n") + IncompleteFirmwareText();
    co_await ui_.ShowAlertAsync(Lang::Error(), message, Lang::OK());
}

// A write whose check found other data finished: the firmware there is whole, but not the package's.
QString ConnectingPage::IncompleteFirmwareText() const {
    // Without a recorded write the general text is returned, so RefreshState can call this at any
    // time.
    const auto& write = viewModel_->IncompleteWrite();
    return write && write->reason == Services::WriteMarkerStore::Reason::NotThePackage
               ? Lang::FirmwareNotThePackages()
               : Lang::FirmwareIncomplete();
}

// Cancel, Back and the window's close cancel an operation at the user's word; a removal of the port cancels
// it too, and leaves the workflow showing that the device is gone.
bool ConnectingPage::CancelledByUser(const std::optional<QString>& code) const {
    // A result without a code is not equal to Cancelled, so DownloadLatestAsync can ask this
    // before it tests for success.
    return code == Models::ErrorCodes::Cancelled &&
           viewModel_->State() != ConnectionWorkflowState::DeviceDisconnected;
}

// A QCoro task starts running when it is called, so the flow has already reached its first
// suspension, or its end, when it arrives here. GuardedFlowAsync shows what the flow raises; the
// handler below receives what fails in that guard, such as its own alert, and logs it because
// another dialog could fail the same way.
void ConnectingPage::StartFlow(QCoro::Task<void> flow) {
    Services::DetachedTask::Start(GuardedFlowAsync(std::move(flow)), [](const QString& message) {
        qCWarning(lcPages, "A workflow page dialog failed: %s", qPrintable(message));
    });
}

// An error a flow raises instead of returning a result is shown, never allowed to end the application.
QCoro::Task<void> ConnectingPage::GuardedFlowAsync(QCoro::Task<void> flow) {
    const QPointer<ConnectingPage> self(this);
    // Holds the text until the catch blocks are left, since co_await is not allowed inside them.
    std::optional<QString> raised;
    try {
        co_await std::move(flow);
    } catch (const Services::OperationCanceledError&) {
        // Caught ahead of the general branch, so a cancel is told with its own text and without
        // the exception's message.
        raised = ErrorText(Models::ErrorCodes::Cancelled);
    } catch (const std::exception& error) {
        // The translated text comes first, and the exception's own message follows on a second
        // line.
        raised = ErrorText(Models::ErrorCodes::OperationFailed) + QLatin1Char('\n') +
                 QString::fromUtf8(error.what());
    } catch (...) {
        raised = ErrorText(Models::ErrorCodes::OperationFailed);
    }
    // With the page gone there is nothing to show the error on, so it is dropped and no signal is
    // sent.
    if (!self)
        co_return;
    if (raised)
        co_await ui_.ShowAlertAsync(Lang::Error(), *raised, Lang::OK());
    // Tested again because the page may go while the alert is open. The signal follows a failed
    // flow as well as a successful one.
    if (self)
        emit flowFinished();
}

} // namespace Tarnwick::Views
