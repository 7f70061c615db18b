/*
 * Checks the view model that leads a user from choosing a serial port through probing, backup,
 * download and writing of firmware, with fakes in place of the hardware, the package store and the
 * network. A test builds a Workflow, scripts its fakes, starts an operation and compares the
 * state, error code, diagnostic and notifications that follow. Closing a fake's hold keeps an
 * operation in flight, so that a test can look at the busy phase or interfere with it; the hold is
 * opened, or the operation cancelled, before its task is waited for. Tasks and queued signals need
 * the event loop, which the waiting helpers run. Tests share no objects, as each starts from a
 * Workflow of its own.
 */
#include "Models/ErrorCodes.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Support/TaskWaiter.h"
#include "Support/ThreadPoolHold.h"
#include "ViewModels/ConnectingViewModel.h"
#include "ViewModels/WorkflowFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using namespace Tarnwick;
using namespace Tarnwick::Tests;
using Models::FirmwarePackage;
using Models::FlashProgress;
using Models::FlashStage;
using Models::SerialDevice;
using Services::SerialDeviceChangeKind;
using ViewModels::ConnectingViewModel;
using ViewModels::ConnectionWorkflowState;
using State = ConnectionWorkflowState;

// QTest keeps the cells of a data table as meta-type values, so the enumeration needs this
// declaration to serve as a column type and to be read back with QFETCH. The macro specialises a
// Qt template and therefore has to stand outside every namespace.
Q_DECLARE_METATYPE(Tarnwick::Services::WriteMarkerStore::Reason)

namespace {

// Milliseconds, so ten seconds. It is an upper limit and not a delay: the waits return as soon as
// their condition holds, and a passing test does not pay for a generous value.
constexpr int WaitTimeout = 10000;
// Handed to the view model on construction and expected again as the first field of a queued
// upload report.
const QString ReportEmail = QStringLiteral("user@example.com");

// The view model over fakes, with a record of what it announced.
struct Workflow {
    // The fakes are shared with the view model, so a test can change a fake's behaviour or read
    // its counters after the view model was built. The objects behind these pointers must be
    // changed, not the pointers: a new pointer here would leave the view model with the old fake.
    std::shared_ptr<FakeDeviceDiscovery> discovery = std::make_shared<FakeDeviceDiscovery>();
    std::shared_ptr<FakeEspToolService> engine = std::make_shared<FakeEspToolService>();
    std::shared_ptr<FakeFirmwareRepository> store = std::make_shared<FakeFirmwareRepository>();
    std::shared_ptr<FakeRemoteFirmwareService> releases = std::make_shared<FakeRemoteFirmwareService>();
    std::shared_ptr<FakeUploadReportQueue> reports = std::make_shared<FakeUploadReportQueue>();
    // Held by pointer so that a test can destroy the view model early, while the fakes and the
    // records live on.
    std::unique_ptr<ConnectingViewModel> viewModel;
    // Names of the announced properties in the order of their announcement, repeats included.
    // Tests clear the list just before the step they examine, so an empty list afterwards proves
    // that the step announced nothing.
    QStringList notifications;
    // The signal carries a property name and no value, so the state is read at the moment of the
    // announcement. This records passing states such as Probing, which are gone by the time a test
    // has waited for the operation.
    QList<State> states;

    // Without a marker store the view model gets a null pointer; tests about unfinished writes
    // pass a real store over a temporary folder. Construction neither lists packages nor watches
    // ports, so a test may still replace the fakes' contents before it calls Initialize.
    explicit Workflow(std::shared_ptr<Services::WriteMarkerStore> markers = nullptr) {
        // The order matters: the first package is the one selected by default, and tests take the
        // last one when they need a package that may be deleted.
        store->packages = {Package("factory", "1.0.0", true), Package("backup-1", "0.9.0")};
        viewModel = std::make_unique<ConnectingViewModel>(discovery, engine, store, releases, reports,
                                                          ReportEmail, std::move(markers));
        // The view model is the context object too, so the connection ends with it. The lambda
        // keeps the address of this Workflow, which stays valid because the struct can be neither
        // copied nor moved: it has a unique_ptr member and a destructor of its own.
        QObject::connect(viewModel.get(), &ConnectingViewModel::PropertyChanged, viewModel.get(),
                         [this](const QString& name) {
                             notifications.append(name);
                             if (name == ConnectingViewModel::StateProperty)
                                 states.append(viewModel->State());
                         });
    }

    // Ends what a test left running, in an order that counts: the uploads are released first, then
    // waited for, and the view model is disposed of last, while the fakes it uses still exist.
    ~Workflow() {
        // The uploads the view model left running end, so that no task outlives the test.
        reports->hold.Open();
        // The upload count is compared with the number of queued reports, so with no reports the
        // wait ends at once. A timeout gives a warning and the disposal still follows.
        if (!QTest::qWaitFor([&] { return reports->finished == reports->reports.size(); }, WaitTimeout))
            qWarning("The held report uploads did not end.");
        // The pointer is null after a test that destroyed the view model itself.
        if (viewModel)
            TaskWaiter::Wait(viewModel->DisposeAsync());
    }

    // With these two operators, workflow-> reaches the view model, while workflow. reaches the
    // fakes and the records. Both need a view model that has not been reset.
    ConnectingViewModel& operator*() { return *viewModel; }
    ConnectingViewModel* operator->() { return viewModel.get(); }

    // Returns when InitializeAsync has ended. Tests that depend on the port watch wait for it
    // separately, through IsWatching or PushAndWait.
    void Initialize() { TaskWaiter::Wait(viewModel->InitializeAsync()); }

    // Selects a port and probes it successfully: the workflow is Ready with device facts.
    void MakeReady(const SerialDevice& port = UsbPort()) {
        // Selecting a record equal to the present one changes nothing, so this also works after
        // the port was chosen automatically; the probe runs in either case and raises probeCount
        // by one. No package is needed for it, hence it may be used without Initialize.
        viewModel->SetSelectedDevice(port);
        TaskWaiter::Wait(viewModel->ProbeAsync());
        // A failed comparison marks the test as failed but leaves just this helper; the calling
        // test goes on.
        QCOMPARE(viewModel->State(), State::Ready);
    }

    // Runs the event loop until the fake has handed over its changes, so that the view model's
    // reaction can be checked on the next line. False means that the time ran out; callers wrap
    // the call in QVERIFY to stop there.
    bool PushAndWait(SerialDeviceChangeKind kind, const SerialDevice& device) {
        discovery->Push(kind, device);
        return QTest::qWaitFor([&] { return discovery->AllDelivered(); }, WaitTimeout);
    }

    // Runs the queued work, such as progress reports posted to the view model's thread.
    static void Settle() { QCoreApplication::sendPostedEvents(); }
};

// Lets a held operation end once the line shows.
template <typename Result>
void EndWhenTheLineShows(Workflow& workflow, QCoro::Task<Result> operation, const QString& line) {
    // The outcome is stored first and verified last. Verifying here would leave the function on
    // failure with the hold still closed and the operation unfinished.
    const bool shown = QTest::qWaitFor([&] { return workflow->ProgressMessage() == line; }, WaitTimeout);
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(operation));
    QVERIFY2(shown, "The tool's line was never shown.");
}

} // namespace

// QTest runs the private slots in the order of their declaration. A slot whose name ends in _data
// fills a table, and the test of the same name without that ending runs once per row; the two are
// joined by name alone, so renaming one without the other breaks the pair. A new test has to be
// declared here to run at all.
class tst_ConnectingViewModel : public QObject {
    Q_OBJECT

private slots:
    void startsWaitingWithNothingSelected();
    void initializeSelectsFirstPackageAndWatchesPorts();
    void listingErrorFailsButStillWatchesPorts();
    void equalPortRecordRaisesNothing();
    void anotherPortClearsFactsAndKeepsErrorCode();
    void selectionIsIgnoredWhileBusy();
    void probeWithoutPortOrWhileBusyDoesNothing();
    void destroyedWhileTheProbeReadsTheMarker();
    void backupAndWriteRefuseWhenNotReady_data();
    void backupAndWriteRefuseWhenNotReady();
    void failedProbeKeepsEarlierFacts();
    void raisedErrorEndsInFailed_data();
    void raisedErrorEndsInFailed();
    void backupIsAcceptedAfterWriteOrFailure_data();
    void backupIsAcceptedAfterWriteOrFailure();
    void backupCommitEndsReadyAndReloads();
    void backupReadFailure_data();
    void backupReadFailure();
    void backupCommitFailure_data();
    void backupCommitFailure();
    void backupCancelledEndsReady();
    void validationFailureNeverEntersFlashing_data();
    void validationFailureNeverEntersFlashing();
    void nothingElseStartsDuringValidation();
    void unpluggedDuringValidationDoesNotWrite();
    void successfulWriteQueuesOneReportWithoutWaiting();
    void failedWriteEndsFailed();
    void eachWriteTellsTheFirmwareItLeaves_data();
    void eachWriteTellsTheFirmwareItLeaves();
    void operationThatDidNotSucceedLeavesNoToolLine_data();
    void operationThatDidNotSucceedLeavesNoToolLine();
    void manualPortSelection_data();
    void manualPortSelection();
    void portReportedAgainIsNotAddedTwice();
    void automaticSelectionFollowsAdditionsNotRemovals();
    void vanishedSelectedPortGivesWayToTheNextPort_data();
    void vanishedSelectedPortGivesWayToTheNextPort();
    void removalWhileDownloadingCancelsAtOnce();
    void removalWhileWritingKeepsOperationsApart();
    void downloadOutcomes_data();
    void downloadOutcomes();
    void downloadWhileBusyIsRefused();
    void importReloadsAndFollowsItsPackage_data();
    void importReloadsAndFollowsItsPackage();
    void deleteSelectsFirstPackage();
    void storeErrorsOfImportAndDeleteLeaveTheWorkflowAlone_data();
    void storeErrorsOfImportAndDeleteLeaveTheWorkflowAlone();
    void backupAndWriteAreOfferedOnlyWhenReady();
    void deleteWithoutSelection();
    void overlappingReloadsKeepTheNewestListing();
    void progressFromAnotherThreadReachesTheViewModelThread();
    void lateProgressOfAnEarlierOperationIsDropped();
    void disposeEndsTheWatch();
    void qmlPropertiesFollowTheWorkflow();
};

// Looks at a view model that was built but not initialized: the store's packages are not listed
// yet and no port watch has been started.
void tst_ConnectingViewModel::startsWaitingWithNothingSelected() {
    Workflow workflow;
    QCOMPARE(workflow->State(), State::WaitingForDevice);
    QCOMPARE(workflow->StateName(), QStringLiteral("WaitingForDevice"));
    QVERIFY(!workflow->IsBusy());
    QVERIFY(workflow->Diagnostic().isEmpty());
    QVERIFY(!workflow->SelectedDevice() && !workflow->SelectedFirmware() && !workflow->DeviceInfo());
    QVERIFY(workflow->Devices().isEmpty() && workflow->FirmwarePackages().isEmpty());
    QCOMPARE(workflow.discovery->WatchCount(), 0);
}

// Covers the normal start. The listing selects the first package, and the QML-facing index and
// item list have to agree with the C++ side about it.
void tst_ConnectingViewModel::initializeSelectsFirstPackageAndWatchesPorts() {
    Workflow workflow;
    workflow.Initialize();
    QCOMPARE(workflow->FirmwarePackages(), workflow.store->packages);
    QCOMPARE(workflow->SelectedFirmware()->Id(), QStringLiteral("factory"));
    // One announcement for one listing: a second one would make bound views rebuild their list
    // needlessly.
    QCOMPARE(workflow.notifications.count(ConnectingViewModel::FirmwarePackagesProperty), 1);
    // Polled, because the watch need not be running yet when InitializeAsync has ended.
    QTRY_VERIFY_WITH_TIMEOUT(workflow.discovery->IsWatching(), WaitTimeout);
    QCOMPARE(workflow->SelectedFirmwareIndex(), 0);
    QCOMPARE(workflow->FirmwarePackageItems().first().toMap().value("displayName").toString(), "factory");
}

// The package listing and the port watch are independent steps of the start. If the first one's
// error ended the start, no port would ever turn up for the user.
void tst_ConnectingViewModel::listingErrorFailsButStillWatchesPorts() {
    Workflow workflow;
    workflow.store->listError = QStringLiteral("Permission denied");
    workflow.Initialize();
    QCOMPARE(workflow->State(), State::Failed);
    // An error raised by the store has no code of its own, so the general one is shown.
    QCOMPARE(workflow->ErrorCode(), Tarnwick::Models::ErrorCodes::OperationFailed);
    QVERIFY(workflow->FirmwarePackages().isEmpty());
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort()));
    // The port was chosen without a call from the test, which proves that the change came through
    // a running watch.
    QCOMPARE(workflow->SelectedDevice(), UsbPort());
}

// Ports are compared by value: this UsbPort() is a new object equal to the selected one. Treating
// it as a change would throw away the facts of the probe and send the workflow from Ready back to
// DeviceSelected.
void tst_ConnectingViewModel::equalPortRecordRaisesNothing() {
    Workflow workflow;
    workflow.MakeReady();
    const auto facts = workflow->DeviceInfo();
    workflow.notifications.clear();
    workflow->SetSelectedDevice(UsbPort());
    QVERIFY(workflow.notifications.isEmpty());
    QCOMPARE(workflow->State(), State::Ready);
    QCOMPARE(workflow->DeviceInfo(), facts);
}

// The facts describe the device behind the earlier port, so they must not survive a change of
// port. The error code and diagnostic of a failed probe do survive it, even though the state
// leaves Failed.
void tst_ConnectingViewModel::anotherPortClearsFactsAndKeepsErrorCode() {
    Workflow workflow;
    workflow.MakeReady();
    workflow->SetSelectedDevice(UsbPort("/dev/ttyUSB1"));
    QVERIFY(!workflow->DeviceInfo());
    QCOMPARE(workflow->State(), State::DeviceSelected);

    // The replaced function applies from the next probe on; the probe inside MakeReady has already
    // succeeded.
    workflow.engine->probe = [](const SerialDevice&) {
        return FakeEspToolService::ProbeResult::Failure("probe_failed", "No serial data received.");
    };
    TaskWaiter::Wait(workflow->ProbeAsync());
    workflow->SetSelectedDevice(UsbPort("/dev/ttyUSB2"));
    QCOMPARE(workflow->State(), State::DeviceSelected);
    QCOMPARE(workflow->ErrorCode(), QStringLiteral("probe_failed"));
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("No serial data received."));
}

// A held probe keeps the workflow busy while the ways of changing the port or the package are
// tried one after another. The running operation works with the selection it started from, so the
// selection has to stay put.
void tst_ConnectingViewModel::selectionIsIgnoredWhileBusy() {
    Workflow workflow;
    workflow.Initialize();
    workflow->SetSelectedDevice(UsbPort());
    workflow.engine->hold.Close();
    // A QCoro task starts running when it is called and returns at its first suspension. The state
    // is therefore Probing already on the next line, without a turn of the event loop.
    auto probe = workflow->ProbeAsync();
    QCOMPARE(workflow->State(), State::Probing);
    workflow.notifications.clear();

    workflow->SetSelectedDevice(UsbPort("/dev/ttyUSB7"));
    workflow->SetSelectedDevice(std::nullopt);
    workflow->SetSelectedFirmware(workflow->FirmwarePackages().last());
    workflow->SelectManualPort(QStringLiteral("/dev/ttyACM3"));
    workflow->SelectDeviceAt(0);

    // An empty record shows more than unchanged values would: no selection was changed and then
    // put back.
    QVERIFY(workflow.notifications.isEmpty());
    QCOMPARE(workflow->SelectedDevice(), UsbPort());
    QCOMPARE(workflow->SelectedFirmware()->Id(), QStringLiteral("factory"));
    // The hold has to open before the wait, since the probe cannot end while it is closed.
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(probe));
    QCOMPARE(workflow->State(), State::Ready);
}

// Two cases in which ProbeAsync ends without asking the engine: no port is selected, or a probe is
// under way. Neither is reported as an error, and neither announces a property.
void tst_ConnectingViewModel::probeWithoutPortOrWhileBusyDoesNothing() {
    Workflow workflow;
    TaskWaiter::Wait(workflow->ProbeAsync());
    QCOMPARE(workflow.engine->probeCount, 0);
    QVERIFY(workflow.notifications.isEmpty());

    workflow->SetSelectedDevice(UsbPort());
    workflow.engine->hold.Close();
    auto first = workflow->ProbeAsync();
    workflow.notifications.clear();
    // This wait returns although the hold is closed, because the second call gives up instead of
    // queueing behind the first. The count of 1 below belongs to the first probe.
    TaskWaiter::Wait(workflow->ProbeAsync());
    QCOMPARE(workflow.engine->probeCount, 1);
    QVERIFY(workflow.notifications.isEmpty());
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(first));
}

// The page goes while the probe reads the device's unfinished-write marker from a slow disk: the probe ends
// without touching the destroyed view model. The held thread pool keeps the read from ending meanwhile.
void tst_ConnectingViewModel::destroyedWhileTheProbeReadsTheMarker() {
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const auto markers = std::make_shared<Services::WriteMarkerStore>(data.path());
    // Opening a file for writing does not create its folders, so the marker's folder has to exist
    // first.
    QVERIFY(QDir().mkpath(markers->Folder()));
    // A marker is looked up by the device's MAC address. The path is built from the address that
    // the fake probe reports for this port; with another one the probe would find no marker.
    QFile marker(markers->MarkerPath(ProbedDevice(UsbPort()).MacAddress()));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write(R"({"mac":"24:6F:28:AA:BB:CC","package":"factory","started":"2026-01-02T03:04:05"})");
    // Closing flushes the text to disk before the view model gets to read it.
    marker.close();
    Workflow workflow(markers);
    workflow->SetSelectedDevice(UsbPort());

    // Has to be in place before the probe starts; otherwise the marker could be read before the
    // view model is destroyed, and the case would not arise.
    ThreadPoolHold pool;
    auto probe = workflow->ProbeAsync();
    // The engine has been asked, so the probe is past its opening checks when the view model goes.
    QCOMPARE(workflow.engine->probeCount, 1);
    // The test still owns the probe's task, so the coroutine outlives the view model and resumes
    // once the pool is released. The Workflow's destructor later finds a null pointer and skips
    // the disposal.
    workflow.viewModel.reset();
    pool.Release();
    TaskWaiter::Wait(std::move(probe));
}

// The busy rows are probed first, so the device facts exist and the refusal can rest on nothing
// but the running probe. The rows without facts have a port selected but not probed.
void tst_ConnectingViewModel::backupAndWriteRefuseWhenNotReady_data() {
    QTest::addColumn<bool>("probed");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("backup");
    QTest::newRow("backup without facts") << false << false << true;
    QTest::newRow("backup while busy") << true << true << true;
    QTest::newRow("write without facts") << false << false << false;
    QTest::newRow("write while busy") << true << true << false;
}

void tst_ConnectingViewModel::backupAndWriteRefuseWhenNotReady() {
    QFETCH(bool, probed);
    QFETCH(bool, busy);
    QFETCH(bool, backup);
    Workflow workflow;
    workflow.Initialize();
    if (probed)
        workflow.MakeReady();
    else
        workflow->SetSelectedDevice(UsbPort());
    // Optional because a probe is started in the busy rows alone; its task is kept so that it can
    // be waited for at the end.
    std::optional<QCoro::Task<void>> probe;
    if (busy) {
        workflow.engine->hold.Close();
        probe = workflow->ProbeAsync();
    }
    // DeviceSelected in the rows without facts, Probing in the busy ones. A refusal must leave
    // either as it was.
    const State before = workflow->State();
    workflow.notifications.clear();

    // The two operations return different result types, so the code is taken from each before the
    // branches meet.
    const auto code = backup ? TaskWaiter::Wait(workflow->BackupAsync()).ErrorCode()
                             : TaskWaiter::Wait(workflow->FlashAsync()).ErrorCode();

    QCOMPARE(code, Tarnwick::Models::ErrorCodes::NotReady);
    QCOMPARE(workflow->State(), before);
    QVERIFY(workflow.notifications.isEmpty());
    // Neither count can be negative, so a sum of 0 means that the engine was asked for neither a
    // read nor a write.
    QCOMPARE(workflow.engine->readCount + workflow.engine->writeCount, 0);
    workflow.engine->hold.Open();
    if (probe)
        TaskWaiter::Wait(std::move(*probe));
}

// A failed probe of the same port does not disprove what the earlier probe found, so the facts
// stay. Compare anotherPortClearsFactsAndKeepsErrorCode, where the change of port clears them.
void tst_ConnectingViewModel::failedProbeKeepsEarlierFacts() {
    Workflow workflow;
    workflow.MakeReady();
    const auto facts = workflow->DeviceInfo();
    workflow.engine->probe = [](const SerialDevice&) {
        return FakeEspToolService::ProbeResult::Failure("probe_failed", "No serial data received.");
    };
    TaskWaiter::Wait(workflow->ProbeAsync());
    QCOMPARE(workflow->State(), State::Failed);
    QCOMPARE(workflow->ErrorCode(), QStringLiteral("probe_failed"));
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("No serial data received."));
    QCOMPARE(workflow->DeviceInfo(), facts);
    // The first three states come from MakeReady, the last two from the failing probe. The whole
    // sequence is compared, so an extra state in between would fail the test.
    QCOMPARE(workflow.states, (QList<State>{State::DeviceSelected, State::Probing, State::Ready,
                                            State::Probing, State::Failed}));
}

// Five operations with two kinds of exception give ten rows. A cancelled backup is the odd one
// out: its expected code is empty, since the view model then shows no error at all.
void tst_ConnectingViewModel::raisedErrorEndsInFailed_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("cancellation");
    QTest::addColumn<QString>("expectedCode");
    for (const QString operation : {"probe", "backup", "validation", "write", "download"}) {
        QTest::addRow("%s cancelled", qPrintable(operation))
            << operation << true
            << (operation == "backup" ? QString() : Tarnwick::Models::ErrorCodes::Cancelled);
        QTest::addRow("%s error", qPrintable(operation))
            << operation << false << Tarnwick::Models::ErrorCodes::OperationFailed;
    }
}

// An exception from a service must not leave the workflow busy for good. It ends in Failed with a
// code that tells a cancellation from other errors, and the probe is offered again.
void tst_ConnectingViewModel::raisedErrorEndsInFailed() {
    QFETCH(QString, operation);
    QFETCH(bool, cancellation);
    QFETCH(QString, expectedCode);
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    // The declared return type is never produced, as both paths throw. It is there so that the
    // lambda can be used directly where the fakes expect a function with a result.
    auto raise = [cancellation]() -> Models::OperationResult<> {
        if (cancellation)
            throw Services::OperationCanceledError();
        throw std::runtime_error("tool not found");
    };
    // The Failure after raise() is not reached; it merely gives the function a result of the
    // required type. The same holds for the validation and the download below.
    workflow.engine->probe = [raise](const SerialDevice&) -> FakeEspToolService::ProbeResult {
        raise();
        return FakeEspToolService::ProbeResult::Failure("unreachable");
    };
    workflow.engine->readFlash = [raise](const QString&) {
        return raise();
    };
    workflow.engine->write = raise;
    workflow.store->validate = [raise](const FirmwarePackage&) -> FakeFirmwareRepository::PackageResult {
        raise();
        return FakeFirmwareRepository::PackageResult::Failure("unreachable");
    };
    workflow.releases->download = [raise]() -> FakeRemoteFirmwareService::PackageResult {
        raise();
        return FakeRemoteFirmwareService::PackageResult::Failure("unreachable");
    };

    // Stays empty for the probe, whose task returns no result; the comparison of result codes is
    // then skipped.
    std::optional<QString> resultCode;
    if (operation == "probe")
        TaskWaiter::Wait(workflow->ProbeAsync());
    else if (operation == "backup")
        resultCode = TaskWaiter::Wait(workflow->BackupAsync()).ErrorCode();
    else if (operation == "download")
        resultCode = TaskWaiter::Wait(workflow->DownloadLatestFirmwareAsync()).ErrorCode();
    else
        resultCode = TaskWaiter::Wait(workflow->FlashAsync()).ErrorCode();

    // Checked for every row before the outcomes part ways.
    QVERIFY(!workflow->IsBusy());
    QVERIFY(workflow->CanProbe());
    if (operation == "backup" && cancellation) {
        // Only the backup turns the cancellation into a result of its own.
        QCOMPARE(workflow->State(), State::Ready);
        QCOMPARE(resultCode, Tarnwick::Models::ErrorCodes::Cancelled);
        QVERIFY(!workflow->ErrorCode());
        return;
    }
    QCOMPARE(workflow->State(), State::Failed);
    QCOMPARE(workflow->ErrorCode(), expectedCode);
    if (resultCode)
        QCOMPARE(resultCode, expectedCode);
    // Flashing stands for a write in progress, so an error during the check of the package must
    // end in Failed without passing through it.
    if (operation == "validation")
        QVERIFY(!workflow.states.contains(State::Flashing));
}

void tst_ConnectingViewModel::backupIsAcceptedAfterWriteOrFailure_data() {
    QTest::addColumn<bool>("writeSucceeds");
    QTest::newRow("Flashed") << true;
    QTest::newRow("Failed") << false;
}

// The facts of the probe outlast a write, whether it succeeded or not, and BackupAsync accepts
// them in Flashed and in Failed. It is more lenient than CanBackup, which is already false in
// Flashed, as backupAndWriteAreOfferedOnlyWhenReady shows.
void tst_ConnectingViewModel::backupIsAcceptedAfterWriteOrFailure() {
    QFETCH(bool, writeSucceeds);
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    if (!writeSucceeds)
        workflow.engine->write = [] {
            return Models::OperationResult<>::Failure("write_failed");
        };
    TaskWaiter::Wait(workflow->FlashAsync());
    QCOMPARE(workflow->State(), writeSucceeds ? State::Flashed : State::Failed);
    QVERIFY(workflow->DeviceInfo());
    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());
    QVERIFY2(backup.IsSuccess(), qPrintable(backup.ToString()));
    QCOMPARE(workflow->State(), State::Ready);
}

// A committed backup is a new package in the store, so the list is read again, but the user's
// selection must not move to the backup.
void tst_ConnectingViewModel::backupCommitEndsReadyAndReloads() {
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    // The default selection would prove little here, since a reload that fell back to the first
    // package would look the same. The last package shows that the selection is really kept.
    workflow->SetSelectedFirmware(workflow->FirmwarePackages().last());
    // Stands for the package that a commit creates. The view model still lists two packages at
    // this point and must list three after its reload.
    workflow.store->packages.append(Package("backup-2"));
    const int listsBefore = workflow.store->listCount;

    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());

    QVERIFY(backup.IsSuccess());
    QCOMPARE(backup.Value(), QStringLiteral("/tmp/backup.bin"));
    QCOMPARE(workflow->State(), State::Ready);
    QVERIFY(!workflow->ErrorCode());
    // The shown text comes from the read, and the commit leaves it in place; backupCommitFailure
    // relies on the same.
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("Read 4194304 bytes"));
    // Exactly one listing more: none would leave the new package unseen, and a second would be
    // wasted work.
    QCOMPARE(workflow.store->listCount, listsBefore + 1);
    QCOMPARE(workflow->FirmwarePackages().size(), 3);
    QCOMPARE(workflow->SelectedFirmware()->Id(), QStringLiteral("backup-1"));
    // The partial file is given up on failure and cancellation, not after a commit.
    QVERIFY(workflow.store->discarded.isEmpty());
}

// When the service gives no code, two different fallbacks apply: the caller's result says that the
// backup's read failed, while the view model shows the general code.
void tst_ConnectingViewModel::backupReadFailure_data() {
    QTest::addColumn<QString>("readCode");
    QTest::addColumn<QString>("expectedResultCode");
    QTest::addColumn<QString>("expectedErrorCode");
    QTest::newRow("with code") << "backup_size_mismatch"
                               << "backup_size_mismatch"
                               << "backup_size_mismatch";
    // A failure always carries a code; an empty one stands for none, as a service may give it.
    QTest::newRow("without code") << "" << Tarnwick::Models::ErrorCodes::BackupReadFailed
                                  << Tarnwick::Models::ErrorCodes::OperationFailed;
}

void tst_ConnectingViewModel::backupReadFailure() {
    QFETCH(QString, readCode);
    QFETCH(QString, expectedResultCode);
    QFETCH(QString, expectedErrorCode);
    Workflow workflow;
    // No Initialize and therefore no selected package: a backup needs the device facts alone.
    workflow.MakeReady();
    // The lambda refers to the local readCode, which outlives the operation because the test waits
    // for it below.
    workflow.engine->readFlash = [&](const QString&) {
        return Models::OperationResult<>::Failure(readCode, "read stopped");
    };
    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());
    QCOMPARE(backup.ErrorCode(), expectedResultCode);
    QCOMPARE(backup.Diagnostic(), QStringLiteral("read stopped"));
    QCOMPARE(workflow->State(), State::Failed);
    QCOMPARE(workflow->ErrorCode(), expectedErrorCode);
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("read stopped"));
    // A read that broke off leaves an incomplete file. It is discarded once and under its partial
    // name, so that it cannot pass for a backup.
    QCOMPARE(workflow.store->discarded, QStringList{"/tmp/backup.bin.partial"});
}

// A commit failure is treated differently from a read failure: an empty code is passed on to the
// caller as it is, and the view model then has no error code instead of the general one.
void tst_ConnectingViewModel::backupCommitFailure_data() {
    QTest::addColumn<QString>("commitCode");
    // The cells of a row must have exactly the column's type, which is why the rows spell out
    // std::optional<QString> and do not rely on a conversion from text.
    QTest::addColumn<std::optional<QString>>("expectedErrorCode");
    QTest::newRow("with code") << "backup_size_mismatch" << std::optional<QString>("backup_size_mismatch");
    QTest::newRow("without code") << "" << std::optional<QString>();
}

void tst_ConnectingViewModel::backupCommitFailure() {
    QFETCH(QString, commitCode);
    QFETCH(std::optional<QString>, expectedErrorCode);
    Workflow workflow;
    workflow.MakeReady();
    workflow.store->commit = [&](const QString&) {
        return Models::OperationResult<QString>::Failure(commitCode, "short file");
    };
    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());
    QCOMPARE(backup.ErrorCode(), commitCode);
    QCOMPARE(workflow->State(), State::Failed);
    QCOMPARE(workflow->ErrorCode(), expectedErrorCode);
    // The commit's own text, "short file", does not replace that of the read, which had succeeded.
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("Read 4194304 bytes"));
}

// Stopping a backup is the user's choice and harms nothing on the device, so the workflow returns
// to Ready and shows no error. The caller alone learns of it, through the result's code.
void tst_ConnectingViewModel::backupCancelledEndsReady() {
    Workflow workflow;
    workflow.MakeReady();
    workflow.engine->hold.Close();
    workflow.engine->readFlash = [](const QString&) -> Models::OperationResult<> {
        throw Services::OperationCanceledError();
    };
    auto backup = workflow->BackupAsync();
    QCOMPARE(workflow->State(), State::BackingUp);
    // The hold is not opened in this test: the cancellation alone lets the engine go on, and the
    // read then raises the error set above.
    workflow->CancelOperation();
    const auto result = TaskWaiter::Wait(std::move(backup));
    QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::Cancelled);
    QVERIFY(result.Diagnostic().isEmpty());
    QCOMPARE(workflow->State(), State::Ready);
    QVERIFY(!workflow->ErrorCode());
    // A cancelled backup leaves a partial file just as a failed one does, and it is discarded in
    // the same way.
    QCOMPARE(workflow.store->discarded, QStringList{"/tmp/backup.bin.partial"});
    // The scope stays in place after the operation; a late cancel does nothing.
    workflow->CancelOperation();
    QCOMPARE(workflow->State(), State::Ready);
}

// As with a failed backup read, a missing code becomes a specific one in the result and the
// general one in the view model.
void tst_ConnectingViewModel::validationFailureNeverEntersFlashing_data() {
    QTest::addColumn<QString>("validationCode");
    QTest::addColumn<QString>("expectedResultCode");
    QTest::addColumn<QString>("expectedErrorCode");
    QTest::newRow("with code") << "unconfirmed_full_image"
                               << "unconfirmed_full_image"
                               << "unconfirmed_full_image";
    QTest::newRow("without code") << "" << Tarnwick::Models::ErrorCodes::ValidationFailed
                                  << Tarnwick::Models::ErrorCodes::OperationFailed;
}

void tst_ConnectingViewModel::validationFailureNeverEntersFlashing() {
    QFETCH(QString, validationCode);
    QFETCH(QString, expectedResultCode);
    QFETCH(QString, expectedErrorCode);
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    // Drops the states of MakeReady, so that the comparison below covers the write alone: a single
    // change, straight from Ready to Failed.
    workflow.states.clear();
    workflow.store->validate = [&](const FirmwarePackage&) {
        return FakeFirmwareRepository::PackageResult::Failure(validationCode, "image missing");
    };
    const auto result = TaskWaiter::Wait(workflow->FlashAsync());
    QCOMPARE(result.ErrorCode(), expectedResultCode);
    QCOMPARE(result.Diagnostic(), QStringLiteral("image missing"));
    QCOMPARE(workflow.states, QList<State>{State::Failed});
    QCOMPARE(workflow->ErrorCode(), expectedErrorCode);
    // The validation's text, "image missing", reaches the caller through the result; the view
    // model does not take it over as its diagnostic.
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("Chip is ESP32-D0WD-V3"));
    QCOMPARE(workflow.engine->writeCount, 0);
}

// The state is still Ready while the package is being checked, so the state alone cannot tell that
// a write has begun. This test holds the validation and shows that the offers, the operations and
// the selection respect it all the same.
void tst_ConnectingViewModel::nothingElseStartsDuringValidation() {
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    // A package that could be deleted.
    workflow->SetSelectedFirmware(workflow->FirmwarePackages().last());
    // The store has a hold of its own for validation, so the write can be stopped here before it
    // gets to the engine.
    workflow.store->validateHold.Close();
    auto flash = workflow->FlashAsync();
    QVERIFY(workflow.store->validateHold.IsWaiting());
    QCOMPARE(workflow->State(), State::Ready);
    QVERIFY(!workflow->CanProbe() && !workflow->CanBackup() && !workflow->CanFlash() &&
            !workflow->CanDownload());

    TaskWaiter::Wait(workflow->ProbeAsync());
    // The refusals differ in their code: backup and write answer NotReady, whereas download,
    // delete and import answer Busy. Callers that tell them apart depend on it.
    QCOMPARE(TaskWaiter::Wait(workflow->BackupAsync()).ErrorCode(), Tarnwick::Models::ErrorCodes::NotReady);
    QCOMPARE(TaskWaiter::Wait(workflow->FlashAsync()).ErrorCode(), Tarnwick::Models::ErrorCodes::NotReady);
    QCOMPARE(TaskWaiter::Wait(workflow->DownloadLatestFirmwareAsync()).ErrorCode(),
             Tarnwick::Models::ErrorCodes::Busy);
    // The one probe is that of MakeReady.
    QCOMPARE(workflow.engine->probeCount, 1);
    QCOMPARE(workflow.engine->readCount, 0);

    // Nor does a change of the package list or of the selection: the package being checked stays listed.
    QVERIFY(!workflow->CanImport() && !workflow->CanExport() && !workflow->CanDelete());
    const auto selected = workflow->SelectedFirmware();
    const auto listed = workflow->FirmwarePackages();
    // The first package is listed but not selected, so accepting this call would show as a change.
    workflow->SetSelectedFirmware(listed.first());
    workflow->SelectManualPort(QStringLiteral("/dev/ttyACM3"));
    QCOMPARE(workflow->SelectedFirmware(), selected);
    QCOMPARE(workflow->SelectedDevice(), UsbPort());
    QCOMPARE(TaskWaiter::Wait(workflow->DeleteSelectedAsync()).ErrorCode(),
             Tarnwick::Models::ErrorCodes::Busy);
    QCOMPARE(TaskWaiter::Wait(workflow->ImportAsync(QStringLiteral("/tmp/new.bin"))).ErrorCode(),
             Tarnwick::Models::ErrorCodes::Busy);
    QCOMPARE(workflow->FirmwarePackages(), listed);

    // The refused calls must not have disturbed the held write: it goes on, reaches the engine
    // once and ends in Flashed.
    workflow.store->validateHold.Open();
    QVERIFY(TaskWaiter::Wait(std::move(flash)).IsSuccess());
    QCOMPARE(workflow.engine->writeCount, 1);
    QCOMPARE(workflow->State(), State::Flashed);
}

// The validation takes time, and the device may be gone when it ends. FlashAsync therefore has to
// look again before it writes: it was allowed to start in Ready but ends with NotReady.
void tst_ConnectingViewModel::unpluggedDuringValidationDoesNotWrite() {
    Workflow workflow;
    workflow.Initialize();
    // The port has to be known through the watch first, so that its later removal concerns a
    // listed port.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort()));
    workflow.MakeReady();
    workflow.store->validateHold.Close();
    auto flash = workflow->FlashAsync();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Removed, UsbPort()));
    QCOMPARE(workflow->State(), State::DeviceDisconnected);
    workflow.store->validateHold.Open();
    QCOMPARE(TaskWaiter::Wait(std::move(flash)).ErrorCode(), Tarnwick::Models::ErrorCodes::NotReady);
    QCOMPARE(workflow.engine->writeCount, 0);
    // The refused write must not replace the state with Failed; the disappearance is what the user
    // has to be told.
    QCOMPARE(workflow->State(), State::DeviceDisconnected);
}

void tst_ConnectingViewModel::successfulWriteQueuesOneReportWithoutWaiting() {
    Workflow workflow;
    // Replaces the default packages before the listing, so that this package is the one selected
    // and its version can be recognised in the report.
    workflow.store->packages = {Package("release-2", "2.1.0")};
    workflow.Initialize();
    workflow.MakeReady();
    // The queue never finishes its upload; the write completes all the same.
    const auto result = TaskWaiter::Wait(workflow->FlashAsync());
    QVERIFY(result.IsSuccess());
    QCOMPARE(result.Diagnostic(), QStringLiteral("Hash of data verified."));
    QCOMPARE(workflow->State(), State::Flashed);
    QVERIFY(!workflow->ErrorCode());
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("Hash of data verified."));
    // One report with three fields: the address given on construction, the MAC address found by
    // the probe and the version of the written package.
    QCOMPARE(
        workflow.reports.get()->reports,
        (QList<QStringList>{{ReportEmail, QStringLiteral("24:6F:28:AA:BB:CC"), QStringLiteral("2.1.0")}}));
    // Looks at the last two states only, as those before them belong to the selection and the
    // probe.
    QCOMPARE(workflow.states.mid(workflow.states.size() - 2),
             (QList<State>{State::Flashing, State::Flashed}));
}

// The outcome is the error code with which the second write ends; an empty one stands for success.
// The other columns tell whether the firmware counts as incomplete afterwards, for which reason,
// and whether the view model still has the facts of the probed device.
void tst_ConnectingViewModel::eachWriteTellsTheFirmwareItLeaves_data() {
    using Reason = Services::WriteMarkerStore::Reason;
    namespace Codes = Models::ErrorCodes;
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("incompleteAfter");
    QTest::addColumn<Reason>("reasonAfter");
    QTest::addColumn<bool>("checkedDeviceKept");
    // The reason in this row is a filler: the test returns before it compares reasons when nothing
    // incomplete is left.
    QTest::newRow("verified") << QString() << false << Reason::Interrupted << true;
    QTest::newRow("stopped") << Codes::Cancelled << true << Reason::Interrupted << true;
    QTest::newRow("failed while writing") << Codes::WriteFailed << true << Reason::Interrupted << true;
    // The earlier write's marker is all that is true of the device then.
    QTest::newRow("port held, flash untouched") << Codes::PortBusy << true << Reason::Interrupted << true;
    // The write ran to its end but the check found other data, so the reason differs from that of
    // a write that broke off.
    QTest::newRow("finished with other data")
        << Codes::VerificationFailed << true << Reason::NotThePackage << true;
    // In this row and the next the device on the port may no longer be the probed one, so its
    // facts are dropped. The marker of the probed device stays, since its own earlier write is
    // still unfinished.
    QTest::newRow("another thermometer may be partly written")
        << Codes::DeviceChangedPartlyWritten << true << Reason::Interrupted << false;
    QTest::newRow("an unnamed thermometer may be partly written")
        << Codes::DeviceUnidentifiedPartlyWritten << true << Reason::Interrupted << false;
}

// After a write that did not finish, the next write shows its own progress and nothing of the earlier one;
// what it leaves is told afterwards, from the device's marker on disk as from the view model, and a check of
// the device finds the same in a new view model.
void tst_ConnectingViewModel::eachWriteTellsTheFirmwareItLeaves() {
    using Reason = Services::WriteMarkerStore::Reason;
    QFETCH(QString, outcome);
    QFETCH(bool, incompleteAfter);
    QFETCH(Reason, reasonAfter);
    QFETCH(bool, checkedDeviceKept);
    QTemporaryDir data;
    const auto markers = std::make_shared<Services::WriteMarkerStore>(data.path());
    // The key under which the view model keeps the marker, taken from the same facts that the fake
    // probe returns.
    const QString mac = ProbedDevice(UsbPort()).MacAddress();
    Workflow workflow(markers);
    workflow.Initialize();
    workflow.MakeReady();
    // The first write fails in every row, so the second one starts with a marker already on disk.
    workflow.engine->write = [] {
        return Models::OperationResult<>::Failure(Models::ErrorCodes::WriteFailed);
    };
    TaskWaiter::Wait(workflow->FlashAsync());
    QVERIFY(workflow->FirmwareIncomplete());

    // Captures a copy of the code and applies to the second write alone.
    workflow.engine->write = [outcome] {
        return outcome.isEmpty() ? Models::OperationResult<>::Success()
                                 : Models::OperationResult<>::Failure(outcome);
    };
    workflow.engine->hold.Close();
    auto write = workflow->FlashAsync();
    // Waits until the second write has arrived in the engine. Earlier, the state might not be
    // Flashing yet.
    QTRY_VERIFY_WITH_TIMEOUT(workflow.engine->hold.IsWaiting(), WaitTimeout);
    QCOMPARE(workflow->State(), State::Flashing);
    // While a new write runs, what the earlier one left is no longer the news. The notice is
    // withdrawn and comes back only if this write does not finish either.
    QVERIFY(!workflow->FirmwareIncomplete());
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(write));

    QCOMPARE(workflow->FirmwareIncomplete(), incompleteAfter);
    QCOMPARE(workflow->HasDeviceInfo(), checkedDeviceKept);
    // Asks the store directly, past the view model, so that what is on disk is checked as well as
    // what is shown.
    const auto kept = TaskWaiter::Wait(markers->FindAsync(mac));
    QCOMPARE(kept.has_value(), incompleteAfter);
    // After a verified write there is neither a marker nor an unfinished write, so the optional
    // values read below would be empty.
    if (!incompleteAfter)
        return;
    QCOMPARE(workflow->IncompleteWrite()->reason, reasonAfter);
    QCOMPARE(kept->reason, reasonAfter);
    // A second view model shares nothing with the first except the marker store. What it reports
    // after its probe can therefore only come from the marker, as after a restart of the
    // application.
    Workflow next(markers);
    next.Initialize();
    next.MakeReady();
    QVERIFY(next->FirmwareIncomplete());
    QCOMPARE(next->IncompleteWrite()->reason, reasonAfter);
}

// Stopping and failing are both tried for the write and for the backup, since the two end in
// different states but have to clear the progress alike.
void tst_ConnectingViewModel::operationThatDidNotSucceedLeavesNoToolLine_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("write stopped") << "write" << Models::ErrorCodes::Cancelled;
    QTest::newRow("write failed") << "write" << Models::ErrorCodes::WriteFailed;
    QTest::newRow("backup stopped") << "backup" << Models::ErrorCodes::Cancelled;
    QTest::newRow("backup failed") << "backup" << Models::ErrorCodes::BackupFailed;
}

// The tool's last line ("Writing at 0x00013b13 ... 15.4%") says nothing true once the operation has ended
// without success.
void tst_ConnectingViewModel::operationThatDidNotSucceedLeavesNoToolLine() {
    QFETCH(QString, operation);
    QFETCH(QString, outcome);
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    const FlashProgress toolLine(FlashStage::Writing, 0.154,
                                 QStringLiteral("Writing at 0x00013b13 ... 15.4%"));
    // Set after MakeReady, so that the probe does not send this line. Both the write and the read
    // get the same outcome below, and the row decides which of them runs.
    workflow.engine->progressReports = {toolLine};
    workflow.engine->write = [outcome] {
        return Models::OperationResult<>::Failure(outcome);
    };
    workflow.engine->readFlash = [outcome](const QString&) {
        return Models::OperationResult<>::Failure(outcome);
    };
    // Without the hold the operation could end before its line was shown, and the test would prove
    // nothing about its removal.
    workflow.engine->hold.Close();
    if (operation == QLatin1String("write"))
        EndWhenTheLineShows(workflow, workflow->FlashAsync(), toolLine.Message());
    else
        EndWhenTheLineShows(workflow, workflow->BackupAsync(), toolLine.Message());
    // Delivers reports that are still queued for this thread. One that arrived after the end of
    // the operation must not bring the line back.
    Workflow::Settle();

    QCOMPARE(workflow->ProgressMessage(), QString());
    QVERIFY(!workflow->HasProgressFraction());
}

// A failed write shows its own code and text in the view model, unlike a failed validation, whose
// text goes to the result alone. No report is queued for it.
void tst_ConnectingViewModel::failedWriteEndsFailed() {
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    workflow.engine->write = [] {
        return Models::OperationResult<>::Failure("verification_missing", "no hash");
    };
    const auto result = TaskWaiter::Wait(workflow->FlashAsync());
    QCOMPARE(result.ErrorCode(), QStringLiteral("verification_missing"));
    QCOMPARE(workflow->State(), State::Failed);
    QCOMPARE(workflow->ErrorCode(), QStringLiteral("verification_missing"));
    QCOMPARE(workflow->Diagnostic(), QStringLiteral("no hash"));
    QVERIFY(workflow.reports->reports.isEmpty());
}

// Typed names are trimmed but compared with regard to case. "  /dev/ttyS0 \t" becomes "/dev/ttyS0"
// and selects the listed record with its description, whereas "/dev/TTYS0" matches no listed port
// and becomes a record of its own with the description for manual ports. Blank text selects
// nothing.
void tst_ConnectingViewModel::manualPortSelection_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<SerialDevice>>("expected");
    QTest::newRow("listed name with spaces")
        << QStringLiteral("  /dev/ttyS0 \t") << std::optional(BuiltInPort());
    QTest::newRow("other letter case")
        << QStringLiteral("/dev/TTYS0")
        << std::optional(SerialDevice("/dev/TTYS0", std::nullopt, std::nullopt,
                                      ConnectingViewModel::ManualPortDescription));
    QTest::newRow("blank") << QStringLiteral("   ") << std::optional<SerialDevice>();
}

void tst_ConnectingViewModel::manualPortSelection() {
    QFETCH(QString, typed);
    QFETCH(std::optional<SerialDevice>, expected);
    Workflow workflow;
    workflow.Initialize();
    // Built-in ports are not chosen automatically, so the selection is empty until the typed name
    // is applied, and the blank row can expect it to stay so.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, BuiltInPort()));
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, BuiltInPort("/dev/ttyS1")));
    workflow->SelectManualPort(typed);
    QCOMPARE(workflow->SelectedDevice(), expected);
    QCOMPARE(workflow->State(), expected ? State::DeviceSelected : State::WaitingForDevice);
    // A port entered by hand is selected without joining the list, which holds what the watch
    // reported.
    QCOMPARE(workflow->Devices().size(), 2);
}

// A port is recognised by its name. The second report differs in its numbers and description, yet
// the first record stays as it is and no change of the list is announced.
void tst_ConnectingViewModel::portReportedAgainIsNotAddedTwice() {
    Workflow workflow;
    workflow.Initialize();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, BuiltInPort()));
    workflow.notifications.clear();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Added,
                                 SerialDevice("/dev/ttyS0", 1, 2, QStringLiteral("Changed description"))));
    QCOMPARE(workflow->Devices(), QList<SerialDevice>{BuiltInPort()});
    QVERIFY(!workflow.notifications.contains(ConnectingViewModel::DevicesProperty));
}

// One likely port is chosen by itself; a second one withdraws that choice before a probe, so nothing is
// chosen while two are present; when one of them goes, the other is chosen at once.
void tst_ConnectingViewModel::automaticSelectionFollowsAdditionsNotRemovals() {
    Workflow workflow;
    workflow.Initialize();
    // A built-in port is listed but does not count as a likely one, so it is not chosen even when
    // it stands alone.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, BuiltInPort()));
    QVERIFY(!workflow->SelectedDevice());
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort("/dev/ttyUSB0")));
    QCOMPARE(workflow->SelectedDevice(), UsbPort("/dev/ttyUSB0"));
    // The first choice was made by the program and has not been probed, so it can be withdrawn
    // without loss. With two likely ports the user has to decide.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort("/dev/ttyUSB1")));
    QVERIFY(!workflow->SelectedDevice());
    QCOMPARE(workflow->State(), State::WaitingForDevice);
    // The choice stays open: another built-in port does not alter the number of likely ones.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Added, BuiltInPort("/dev/ttyS1")));
    QVERIFY(!workflow->SelectedDevice());

    // Of ttyS0, ttyUSB1 and ttyS1, which remain, ttyUSB1 is the single likely port and is
    // therefore chosen without waiting for a further addition.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Removed, UsbPort("/dev/ttyUSB0")));
    QCOMPARE(workflow->SelectedDevice(), UsbPort("/dev/ttyUSB1"));
    QCOMPARE(workflow->State(), State::DeviceSelected);
    // A port that is not a likely one does not disturb a choice already made.
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Added, BuiltInPort("/dev/ttyS2")));
    QCOMPARE(workflow->SelectedDevice(), UsbPort("/dev/ttyUSB1"));
    QCOMPARE(workflow->State(), State::DeviceSelected);
}

// A selected port that vanished is told as disconnected and offered for no check; the one likely port that
// appears next takes its place, as it would with nothing selected.
void tst_ConnectingViewModel::vanishedSelectedPortGivesWayToTheNextPort_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("another port") << QStringLiteral("/dev/ttyUSB3");
    // Here the returning record equals the one still selected. An equal record normally changes
    // nothing, so this row makes sure that the workflow nevertheless leaves DeviceDisconnected and
    // offers the probe again.
    QTest::newRow("the same port again") << QStringLiteral("/dev/ttyUSB0");
}

void tst_ConnectingViewModel::vanishedSelectedPortGivesWayToTheNextPort() {
    QFETCH(QString, next);
    Workflow workflow;
    workflow.Initialize();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort()));
    // The port is already selected through the watch, so this adds the probe and the facts whose
    // loss is checked below.
    workflow.MakeReady();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Removed, UsbPort()));
    QCOMPARE(workflow->State(), State::DeviceDisconnected);
    QVERIFY(!workflow->DeviceInfo());
    QVERIFY(workflow->SelectedPortGone());
    QVERIFY(!workflow->CanProbe());
    // The operation refuses by itself and does not depend on the caller having asked CanProbe. The
    // count stays at the 1 of MakeReady.
    TaskWaiter::Wait(workflow->ProbeAsync());
    QCOMPARE(workflow.engine->probeCount, 1);
    QVERIFY(workflow->Devices().isEmpty());

    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Added, UsbPort(next)));
    QCOMPARE(workflow->SelectedDevice(), UsbPort(next));
    QVERIFY(!workflow->SelectedPortGone());
    QCOMPARE(workflow->State(), State::DeviceSelected);
    QVERIFY(workflow->CanProbe());
}

// The loss of the port shows at once, even though the download has not ended. The download's own
// end must not change the state again afterwards.
void tst_ConnectingViewModel::removalWhileDownloadingCancelsAtOnce() {
    Workflow workflow;
    workflow.Initialize();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort()));
    workflow.MakeReady();
    workflow.releases->hold.Close();
    auto download = workflow->DownloadLatestFirmwareAsync();
    QCOMPARE(workflow->State(), State::Downloading);

    // Pushes without waiting for the delivery, since the state itself is polled next. The release
    // service's hold is still closed at that moment.
    workflow.discovery->Push(SerialDeviceChangeKind::Removed, UsbPort());
    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceDisconnected, WaitTimeout);
    QVERIFY(!workflow->IsBusy());

    // Ends without the hold being opened, so the removal has cancelled the download.
    const auto result = TaskWaiter::Wait(std::move(download));
    QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::Cancelled);
    QCOMPARE(workflow->State(), State::DeviceDisconnected);
    // A download needs no device, so it is offered while the port is gone.
    QVERIFY(workflow->CanDownload());
}

// A write cannot be dropped as quickly as a download: the tool may go on using the port after it
// was told to stop. The state changes immediately, but the port counts as occupied until the write
// has ended.
void tst_ConnectingViewModel::removalWhileWritingKeepsOperationsApart() {
    Workflow workflow;
    workflow.Initialize();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort()));
    workflow.MakeReady();
    workflow.engine->hold.Close();
    // Makes the fake carry on after the cancellation until the hold opens, which stretches the
    // winding-down long enough to look at it.
    workflow.engine->hold.IgnoreCancellation();
    workflow.engine->write = [] {
        return Models::OperationResult<>::Failure("cancelled");
    };
    auto flash = workflow->FlashAsync();
    // The package is checked before the write begins, so Flashing is waited for and not expected
    // at once.
    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::Flashing, WaitTimeout);
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Removed, UsbPort()));
    QCOMPARE(workflow->State(), State::DeviceDisconnected);

    // The cancelled write still winds down: no probe may start on the port meanwhile.
    QVERIFY(!workflow->CanProbe());
    TaskWaiter::Wait(workflow->ProbeAsync());
    QCOMPARE(workflow.engine->probeCount, 1);

    // Ended, it is told as the device's disappearance, not as a failure of its own; the port is probed
    // again once it is back.
    workflow.engine->hold.Open();
    QCOMPARE(TaskWaiter::Wait(std::move(flash)).ErrorCode(), QStringLiteral("cancelled"));
    QCOMPARE(workflow->State(), State::DeviceDisconnected);
    // The write no longer stands in the way, but the port is still missing. The probe is offered
    // again when the port is back.
    QVERIFY(!workflow->CanProbe());
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Added, UsbPort()));
    QVERIFY(workflow->CanProbe());
}

// Starting from Failed, the state stays Failed but the earlier error code is gone. The download
// thus returns to the state it came from without reporting the old failure as its own.
void tst_ConnectingViewModel::downloadOutcomes_data() {
    QTest::addColumn<bool>("startFailed");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<State>("expectedState");
    QTest::addColumn<QString>("expectedErrorCode");
    // Nothing newer is no failure: the workflow stays where the download started, without an error code.
    QTest::newRow("no_update from Ready") << false << false << State::Ready << QString();
    QTest::newRow("no_update from Failed") << true << false << State::Failed << QString();
    QTest::newRow("success from Ready") << false << true << State::Ready << QString();
    QTest::newRow("success from Failed") << true << true << State::Failed << QString();
}

void tst_ConnectingViewModel::downloadOutcomes() {
    QFETCH(bool, startFailed);
    QFETCH(bool, succeeds);
    QFETCH(State, expectedState);
    QFETCH(QString, expectedErrorCode);
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    // Brings the workflow to Failed by way of a write and not a probe, so that the device facts
    // are there and can be compared after the download.
    if (startFailed) {
        workflow.engine->write = [] {
            return Models::OperationResult<>::Failure("write_failed");
        };
        TaskWaiter::Wait(workflow->FlashAsync());
    }
    const auto facts = workflow->DeviceInfo();
    const FirmwarePackage release = Package("release-3.0.0", "3.0.0");
    if (succeeds) {
        workflow.releases->download = [&] {
            // The package has to be in the store before success is reported: the view model can
            // select it only if its next listing contains it.
            workflow.store->packages.append(release);
            return FakeRemoteFirmwareService::PackageResult::Success(release);
        };
    }

    const auto result = TaskWaiter::Wait(workflow->DownloadLatestFirmwareAsync());

    QCOMPARE(result.IsSuccess(), succeeds);
    QCOMPARE(workflow->State(), expectedState);
    QCOMPARE(workflow->ErrorCode().value_or(QString()), expectedErrorCode);
    QCOMPARE(workflow->DeviceInfo(), facts);
    // A successful download selects the new release; otherwise the selection stays on the package
    // from before.
    QCOMPARE(workflow->SelectedFirmware()->Id(), succeeds ? release.Id() : QStringLiteral("factory"));
}

// The download is refused with Busy and without any announcement, so the progress of the running
// probe is not disturbed. The wait returns although the probe is still held.
void tst_ConnectingViewModel::downloadWhileBusyIsRefused() {
    Workflow workflow;
    workflow.MakeReady();
    workflow.engine->hold.Close();
    auto probe = workflow->ProbeAsync();
    workflow.notifications.clear();
    const auto result = TaskWaiter::Wait(workflow->DownloadLatestFirmwareAsync());
    QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::Busy);
    QVERIFY(result.Diagnostic().isEmpty());
    QVERIFY(workflow.notifications.isEmpty());
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(probe));
}

void tst_ConnectingViewModel::importReloadsAndFollowsItsPackage_data() {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

// The list is read again after a refused import too, as the count shows in both rows. The
// selection moves to the imported package only when there is one.
void tst_ConnectingViewModel::importReloadsAndFollowsItsPackage() {
    QFETCH(bool, accepted);
    Workflow workflow;
    workflow.Initialize();
    const FirmwarePackage imported = Package("import-a");
    workflow.store->import = [&](const QString&) {
        if (!accepted)
            return FakeFirmwareRepository::PackageResult::Failure("invalid_firmware");
        workflow.store->packages.append(imported);
        return FakeFirmwareRepository::PackageResult::Success(imported);
    };
    const int listsBefore = workflow.store->listCount;
    const State stateBefore = workflow->State();

    const auto result = TaskWaiter::Wait(workflow->ImportAsync("/home/user/a.bin"));

    QCOMPARE(result.IsSuccess(), accepted);
    QCOMPARE(workflow.store->listCount, listsBefore + 1);
    QCOMPARE(workflow->SelectedFirmware()->Id(), accepted ? imported.Id() : QStringLiteral("factory"));
    // Importing concerns the store and not the device, so the workflow's state is the same before
    // and after.
    QCOMPARE(workflow->State(), stateBefore);
    QVERIFY(!workflow->ErrorCode());
}

// Of the two packages the last one is deleted. The selection cannot stay on a package that is gone
// and falls back to the first one left.
void tst_ConnectingViewModel::deleteSelectsFirstPackage() {
    Workflow workflow;
    workflow.Initialize();
    workflow->SetSelectedFirmware(workflow->FirmwarePackages().last());
    QVERIFY(TaskWaiter::Wait(workflow->DeleteSelectedAsync()).IsSuccess());
    QCOMPARE(workflow->FirmwarePackages().size(), 1);
    QCOMPARE(workflow->SelectedFirmware()->Id(), QStringLiteral("factory"));
}

void tst_ConnectingViewModel::storeErrorsOfImportAndDeleteLeaveTheWorkflowAlone_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("import") << QStringLiteral("import");
    QTest::newRow("delete") << QStringLiteral("delete");
}

// The store's file errors are no device failure: backup and write stay possible, and the caller sees the
// error itself.
void tst_ConnectingViewModel::storeErrorsOfImportAndDeleteLeaveTheWorkflowAlone() {
    QFETCH(QString, operation);
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    // The default package is not offered for deletion, so another one is selected to let the
    // delete get as far as the store's error.
    workflow->SetSelectedFirmware(workflow->FirmwarePackages().last());
    workflow.store->import = [](const QString&) -> FakeFirmwareRepository::PackageResult {
        throw std::runtime_error("unreadable file");
    };
    workflow.store->deleteError = QStringLiteral("read-only folder");
    const QString diagnosticBefore = workflow->Diagnostic();
    workflow.notifications.clear();

    // Tells a raised error from a call that returned quietly; without the flag a swallowed error
    // would pass unnoticed.
    bool raised = false;
    try {
        // Waiting for the task raises the operation's exception again here, in the test's own
        // thread of control.
        if (operation == "import")
            TaskWaiter::Wait(workflow->ImportAsync("/home/user/a.bin"));
        else
            TaskWaiter::Wait(workflow->DeleteSelectedAsync());
    } catch (const std::runtime_error&) {
        raised = true;
    }

    QVERIFY(raised);
    QCOMPARE(workflow->State(), State::Ready);
    QVERIFY(!workflow->ErrorCode());
    QCOMPARE(workflow->Diagnostic(), diagnosticBefore);
    QVERIFY(!workflow.notifications.contains(ConnectingViewModel::StateProperty));
    QVERIFY(workflow->CanBackup() && workflow->CanFlash());
}

// The offers are narrower than the operations' own checks: after a write the facts are still
// there, yet neither backup nor write is offered until the workflow is Ready again.
void tst_ConnectingViewModel::backupAndWriteAreOfferedOnlyWhenReady() {
    Workflow workflow;
    workflow.Initialize();
    workflow.MakeReady();
    QVERIFY(workflow->CanBackup() && workflow->CanFlash());
    TaskWaiter::Wait(workflow->FlashAsync());
    QCOMPARE(workflow->State(), State::Flashed);
    QVERIFY(workflow->DeviceInfo());
    QVERIFY(!workflow->CanBackup() && !workflow->CanFlash());
}

// Without Initialize there is no list and hence no selection. The request ends with a code of its
// own and announces nothing.
void tst_ConnectingViewModel::deleteWithoutSelection() {
    Workflow workflow;
    const auto result = TaskWaiter::Wait(workflow->DeleteSelectedAsync());
    QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::NoSelection);
    QVERIFY(result.Diagnostic().isEmpty());
    QVERIFY(workflow.notifications.isEmpty());
}

// Reloads can overlap, and the one that started first may end last. Its older list must not
// overwrite the newer one, or the imported package would vanish from the list and lose its
// selection.
void tst_ConnectingViewModel::overlappingReloadsKeepTheNewestListing() {
    Workflow workflow;
    workflow.Initialize();
    // A slow reload (as after a backup) is overtaken by an import's reload that sees one package more.
    workflow.store->listHold.Close();
    // One listing is held and that is the slow reload's, so the import's listing can go through.
    workflow.store->listingsToHold = 1;
    auto slowReload = workflow->ReloadFirmwareAsync();
    const FirmwarePackage imported = Package("import-b");
    workflow.store->packages.append(imported);
    workflow.store->import = [&](const QString&) {
        return FakeFirmwareRepository::PackageResult::Success(imported);
    };
    auto import = workflow->ImportAsync("/home/user/b.bin");
    QTRY_VERIFY_WITH_TIMEOUT(workflow.store->listHold.IsWaiting(), WaitTimeout);
    workflow.store->listHold.Open();
    // Both tasks are waited for before the checks, so neither can change the list afterwards. It
    // must then hold three packages: the two from the start and the imported one.
    TaskWaiter::Wait(std::move(slowReload));
    QVERIFY(TaskWaiter::Wait(std::move(import)).IsSuccess());

    QCOMPARE(workflow->FirmwarePackages(), workflow.store->packages);
    QCOMPARE(workflow->SelectedFirmware(), imported);
}

void tst_ConnectingViewModel::progressFromAnotherThreadReachesTheViewModelThread() {
    Workflow workflow;
    workflow->SetSelectedDevice(UsbPort());
    QThread* appliedOn = nullptr;
    QList<FlashProgress> applied;
    // Records the progress as it stands at each announcement. Looking at the end alone would miss
    // the first report, which the second replaces.
    connect(workflow.viewModel.get(), &ConnectingViewModel::progressChanged, workflow.viewModel.get(), [&] {
        appliedOn = QThread::currentThread();
        applied.append(*workflow->Progress());
    });
    // The two reports differ in having a fraction: the first has none and the second has 0.5. The
    // checks below thus show that the latest report decides.
    const FlashProgress first(FlashStage::Connecting, std::nullopt, QStringLiteral("Connecting..."));
    const FlashProgress second(FlashStage::Probing, 0.5, QStringLiteral("Detecting chip type..."));
    workflow.engine->progressReports = {first, second};
    // Keeps the probe running, so that its progress can be examined before the end of the
    // operation affects it.
    workflow.engine->hold.Close();
    auto probe = workflow->ProbeAsync();
    // Compares the whole list, so both reports have to arrive, in the order in which they were
    // sent.
    QTRY_COMPARE_WITH_TIMEOUT(applied, (QList<FlashProgress>{first, second}), WaitTimeout);
    QCOMPARE(appliedOn, workflow->thread());
    QVERIFY(workflow->HasProgressFraction());
    QCOMPARE(workflow->ProgressFraction(), 0.5);
    QCOMPARE(workflow->ProgressMessage(), QStringLiteral("Detecting chip type..."));
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(probe));
}

void tst_ConnectingViewModel::lateProgressOfAnEarlierOperationIsDropped() {
    Workflow workflow;
    workflow->SetSelectedDevice(UsbPort());
    workflow.engine->progressReports = {FlashProgress(FlashStage::Probing, 1.0, QStringLiteral("late"))};
    // The probe returns before its report is applied; the next operation starts before the event loop runs.
    TaskWaiter::Wait(workflow->ProbeAsync());
    // The backup sends no reports of its own, so whatever progress appeared below would have come
    // from the probe.
    workflow.engine->progressReports.clear();
    workflow.engine->hold.Close();
    auto backup = workflow->BackupAsync();
    // Delivers the probe's queued report while the backup is running. It belongs to an operation
    // that has ended and must not be shown as the progress of this one.
    Workflow::Settle();
    QVERIFY(!workflow->Progress());
    workflow.engine->hold.Open();
    TaskWaiter::Wait(std::move(backup));
}

void tst_ConnectingViewModel::disposeEndsTheWatch() {
    // Built on the heap, unlike in the other tests. Its destructor disposes of the view model once
    // more, so DisposeAsync has to bear a second call.
    auto workflow = std::make_unique<Workflow>();
    workflow->Initialize();
    QTRY_VERIFY_WITH_TIMEOUT(workflow->discovery->IsWatching(), WaitTimeout);
    const auto discovery = workflow->discovery;
    TaskWaiter::Wait((*workflow)->DisposeAsync());
    QVERIFY(!discovery->IsWatching());
    // Counts the watches that were started and not those still running, so 1 after the end means
    // that the disposal did not start another.
    QCOMPARE(discovery->WatchCount(), 1);
}

// Follows the workflow through the names and value types that QML sees. These names are plain
// text, so a renamed property would show up here and not when compiling.
void tst_ConnectingViewModel::qmlPropertiesFollowTheWorkflow() {
    Workflow workflow;
    workflow.Initialize();
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, BuiltInPort()));
    QVERIFY(workflow.PushAndWait(SerialDeviceChangeKind::Existing, UsbPort()));
    // The spies are created after the ports were reported, so the automatic selection is not among
    // the changes they count.
    QSignalSpy stateSpy(workflow.viewModel.get(), &ConnectingViewModel::stateChanged);
    QSignalSpy busySpy(workflow.viewModel.get(), &ConnectingViewModel::isBusyChanged);
    ConnectingViewModel& viewModel = *workflow;

    // The built-in port was reported first and has index 0; the USB port at index 1 was chosen
    // automatically.
    QCOMPARE(viewModel.property("selectedDeviceIndex").toInt(), 1);
    QCOMPARE(viewModel.property("devices").toList().at(1).toMap().value("isLikelyUsbSerial").toBool(), true);
    QVERIFY(viewModel.CanProbe());
    QVERIFY(!viewModel.CanFlash());
    // The first package is selected, and it can be exported but not deleted. Selecting index 1
    // below makes the deletion available.
    QVERIFY(!viewModel.CanDelete());
    QVERIFY(viewModel.CanExport());

    QVERIFY(viewModel.setProperty("selectedDeviceIndex", 0));
    QCOMPARE(viewModel.SelectedDevice(), BuiltInPort());
    // Two ports are listed, so the valid indexes are 0 and 1. Any other index is ignored and
    // leaves the selection alone.
    viewModel.SelectDeviceAt(5);
    QCOMPARE(viewModel.SelectedDevice(), BuiltInPort());
    QVERIFY(viewModel.setProperty("selectedFirmwareIndex", 1));
    QVERIFY(viewModel.CanDelete());

    TaskWaiter::Wait(viewModel.ProbeAsync());
    QCOMPARE(viewModel.property("stateName").toString(), QStringLiteral("Ready"));
    QCOMPARE(viewModel.property("deviceInfo").toMap().value("macAddress").toString(), "24:6F:28:AA:BB:CC");
    QVERIFY(viewModel.property("hasDeviceInfo").toBool());
    QVERIFY(viewModel.CanFlash());
    QVERIFY(!viewModel.property("hasErrorCode").toBool());
    // Probing and Ready; the port change kept DeviceSelected. IsBusy follows every change of State.
    QCOMPARE(stateSpy.count(), 2);
    // Busy goes on with Probing and off with Ready, which makes two changes as well.
    QCOMPARE(busySpy.count(), 2);
}

// Provides a main function with a QCoreApplication, which the timers and queued signals need, and
// without a graphical interface. The moc output is included below because the class with Q_OBJECT
// is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_ConnectingViewModel)
#include "tst_ConnectingViewModel.moc"
