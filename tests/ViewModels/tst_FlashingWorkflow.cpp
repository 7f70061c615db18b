/*
 * Runs the connect, probe, backup, import, download and flash steps of ConnectingViewModel against
 * its real services, with the serial device and the backend simulated. Each test builds its own
 * RealWorkflow, which wires the services around one temporary folder and steers them from outside:
 * SetPorts rewrites the port list, CreateDevice sets up a simulated device and PublishRelease
 * offers a download. The port watch carries a change of the list to the view model some passes
 * later, so tests poll for the resulting state instead of reading it at once. The fixture has to
 * exist before a device is created, and the device before it is probed.
 */
#include "Models/ErrorCodes.h"
#include "Services/Backend/HttpClient.h"
#include "Services/Backend/TarnwickApiClient.h"
#include "Services/Backend/UploadReportQueue.h"
#include "Services/Device/EspToolLocator.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Services/Device/EspToolService.h"
#include "Services/Device/SerialDeviceDiscovery.h"
#include "Services/Files/Sha256.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Services/Firmware/RemoteRelease.h"
#include "Support/BackendStandIn.h"
#include "Support/ChildProcesses.h"
#include "Support/MemorySessionStore.h"
#include "Support/SimulatedPorts.h"
#include "Support/TaskWaiter.h"
#include "ViewModels/ConnectingViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Tarnwick;
using namespace Tarnwick::Services;
using Models::FirmwarePackage;
using Models::SerialDevice;
using Tarnwick::Tests::TaskWaiter;
using ViewModels::ConnectingViewModel;
using ViewModels::ConnectionWorkflowState;
using State = ConnectionWorkflowState;
using namespace std::chrono_literals;

namespace {

// Milliseconds. This is the upper limit of a polling wait, not a delay: a wait ends as soon as its
// condition holds.
constexpr int WaitTimeout = 30000;
const QString Simulator = QStringLiteral(TARNWICK_ESPTOOL_SIM);
const QString ReportEmail = QStringLiteral("user@example.com");
constexpr int FirstUartNumber = 90;

// The workflow over the real flashing engine driving simulated devices, the real port watch reading a
// registry dump fixture that the test rewrites to plug and unplug ports, and the real report queue sending
// to the backend stand-in on loopback.
class RealWorkflow {
public:
    RealWorkflow() {
        qputenv("TARNWICK_ESPTOOL_SIM_DIR", Path(QStringLiteral("devices")).toUtf8());
        const QString slot =
            EspToolLocator::ToolFolder(Path(QStringLiteral("resources")), EspToolLocator::X64FolderName);
        QDir().mkpath(slot);
        // The simulator is linked under the tool's own name in the folder the locator computes, so
        // the engine finds and starts it like the bundled tool.
        QFile::link(Simulator, QDir(slot).filePath(EspToolLocator::ToolName));
        QDir().mkpath(Path(QStringLiteral("dev")));
        // Writes an empty dump, so the first passes find a file to print and report no ports.
        SetPorts({});

        SerialDeviceDiscovery::Sources sources;
        sources.deviceFolder = Path(QStringLiteral("dev"));
        sources.portPathPrefix = QStringLiteral("/dev/ttySIM");
        // Each pass prints the dump and counts itself in passes.txt.
        sources.registryDumpCommand = QStandardPaths::findExecutable(QStringLiteral("sh"));
        // With sh -c, the first argument after the script becomes $0, so "registry-dump" only
        // fills that place; dump.txt is $1 and passes.txt is $2. The bare echo appends one
        // newline, so passes.txt grows by one byte a pass.
        sources.registryDumpArguments = {QStringLiteral("-c"), QStringLiteral("cat \"$1\"; echo >> \"$2\""),
                                         QStringLiteral("registry-dump"), Path(QStringLiteral("dump.txt")),
                                         Path(QStringLiteral("passes.txt"))};
        // A short interval lets a rewritten dump reach the view model quickly, which keeps the
        // polling waits in the tests brief.
        sources.passInterval = 50ms;
        discovery = std::make_shared<SerialDeviceDiscovery>(sources);
        engine = std::make_shared<EspToolService>(
            std::make_shared<EspToolLocator>(Path(QStringLiteral("resources")), QStringLiteral("x86_64")),
            std::make_shared<EspToolProcessRunner>(), EspToolRunTimeouts{}, Tests::SimulatedPortExists);
        store = std::make_shared<FirmwareRepository>(FactoryFolder(), Path(QStringLiteral("data")));
        QVERIFY2(standIn.Start(), qPrintable(standIn.ErrorString()));
        httpClient = std::make_shared<HttpClient>(standIn.BaseUrl());
        // The store, the release service and the report queue share one data folder, so a single
        // scan of it finds leftovers of backups and downloads alike.
        releases = std::make_shared<RemoteFirmwareService>(httpClient, Path(QStringLiteral("data")),
                                                           FactoryFolder());
        reports = std::make_shared<UploadReportQueue>(
            std::make_shared<TarnwickApiClient>(httpClient, std::make_shared<Tests::MemorySessionStore>()),
            Path(QStringLiteral("data")));
        viewModel =
            std::make_unique<ConnectingViewModel>(discovery, engine, store, releases, reports, ReportEmail);
    }

    ~RealWorkflow() {
        if (viewModel)
            TaskWaiter::Wait(viewModel->DisposeAsync());
        // A registry dump that the ended watch let go of runs to its own end; its handle goes with it.
        if (!QTest::qWaitFor([] { return Tests::UnreapedChildren(QStringLiteral("sh")) == 0; }, WaitTimeout))
            qWarning("A registry dump did not end.");
        // No event loop is running at this point, so objects handed to deleteLater would linger
        // past the test; this deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString Path(const QString& name) const { return folder.filePath(name); }
    static QString FactoryFolder() {
        return QDir(QStringLiteral(TARNWICK_RESOURCE_DIR)).filePath(FirmwareRepository::FirmwareFolderName);
    }

    // Offers an application image as the backend's newest release.
    void PublishRelease(const QString& id, const QString& version, const QByteArray& image) {
        // The release lies in its own folder, releases/<id>, as image.bin next to release.json.
        // Size and hash in the record are taken from the same bytes that went into the image, so a
        // completed download matches its record.
        const QDir release(QDir(standIn.DataFolder()).filePath(QStringLiteral("releases/") + id));
        QVERIFY(release.mkpath(QStringLiteral(".")));
        QFile imageFile(release.filePath(QStringLiteral("image.bin")));
        QVERIFY(imageFile.open(QIODevice::WriteOnly));
        imageFile.write(image);
        // Closing flushes the image to disk before the record that describes it is written; the
        // record itself is flushed when its QFile goes out of scope.
        imageFile.close();
        QFile record(release.filePath(QStringLiteral("release.json")));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(RemoteRelease(id, version, QString(RemoteFirmwareService::SupportedModel), image.size(),
                                   Sha256::HashBytes(image))
                         .ToJson());
    }
    // Forwards to the view model, so in the tests workflow->State() asks the view model while
    // workflow.SetPorts() acts on the simulated surroundings. It returns null once the view model
    // has been reset.
    ConnectingViewModel* operator->() { return viewModel.get(); }

    // Runs the simulator once and blocks until it exits. It finds its device folder through the
    // environment variable set in the constructor, so a RealWorkflow must exist before this static
    // function is called. A nonzero exit fails the test with the tool's error output.
    static void Simulate(const QStringList& arguments) {
        QProcess process;
        process.start(Simulator, arguments);
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    // The caller's settings follow the defaults, and tests rely on the later value of a repeated
    // key winning. With flash_size=4MB the simulator receives speedup=0 flash_size=512KB
    // flash_size=4MB and creates a 4 MB device.
    static void CreateDevice(const QString& port, const QStringList& settings = {}) {
        Simulate(QStringList{QStringLiteral("sim-create"), port, QStringLiteral("speedup=0"),
                             QStringLiteral("flash_size=512KB")} +
                 settings);
    }

    // The ports the registry dump lists: CP210x bridges below ttySIM90, plain UARTs from there on.
    void SetPorts(const QStringList& ports) const {
        QString dump;
        for (const QString& port : ports) {
            // Both %1 markers are filled by the single arg call, so the port name appears in the
            // heading and as the device path.
            dump += QStringLiteral("PORT %1\n    \"DevicePath\" = \"%1\"\n").arg(port);
            // The number after the prefix decides the kind: /dev/ttySIM2 gives 2, which is below
            // 90, and gets the USB identity lines; /dev/ttySIM90 gives 90 and gets none. The
            // automatic selection in the tests passes over ports of the second kind.
            if (port.mid(QStringLiteral("/dev/ttySIM").size()).toInt() < FirstUartNumber)
                dump += QStringLiteral("    \"VendorId\" = 0x10C4\n    \"ProductId\" = 0xEA60\n"
                                       "    \"Product\" = \"CP2102 USB to UART Bridge Controller\"\n");
        }
        // QSaveFile writes to a temporary file and renames it on commit. A watch pass that runs
        // meanwhile prints either the old list or the new one, never half a dump that would look
        // like an unplugged port.
        QSaveFile file(Path(QStringLiteral("dump.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(dump.toUtf8());
        QVERIFY(file.commit());
    }

    // Initialises the workflow and probes the one simulated port the watch selects.
    void MakeReady() {
        // Call CreateDevice and SetPorts with exactly one port below ttySIM90 first, otherwise
        // nothing is selected and the wait runs out. The selection comes from a later watch pass,
        // not from InitializeAsync itself, hence the polling before the probe.
        TaskWaiter::Wait(viewModel->InitializeAsync());
        QTRY_COMPARE_WITH_TIMEOUT(viewModel->State(), State::DeviceSelected, WaitTimeout);
        TaskWaiter::Wait(viewModel->ProbeAsync());
        QVERIFY2(viewModel->State() == State::Ready, qPrintable(viewModel->Diagnostic()));
    }

    // The port watch's passes so far.
    int WatchPasses() const { return int(QFileInfo(Path(QStringLiteral("passes.txt"))).size()); }

    // Running flashing tools this test process started.
    static QList<qint64> ToolChildren() {
        // The engine starts the tool through a link, while /proc/<pid>/exe leads to the real
        // binary. Both sides are made canonical so that they compare equal.
        const QString simulator = QFileInfo(Simulator).canonicalFilePath();
        const QString ownPid = QString::number(QCoreApplication::applicationPid());
        QList<qint64> children;
        for (const QString& pid :
             QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            // A process can end between the listing and this read; its status file is then gone
            // and it is passed over.
            if (!status.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(status.readAll());
            // The newlines on both sides tie the match to a whole line, so parent 123 is not
            // mistaken for parent 1234.
            const bool ours = text.contains(QStringLiteral("\nPPid:\t%1\n").arg(ownPid));
            // A zombie has already exited and only waits to be reaped, so it does not count as
            // running.
            const bool zombie = text.contains(QStringLiteral("\nState:\tZ"));
            if (ours && !zombie &&
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == simulator)
                children.append(pid.toLongLong());
        }
        return children;
    }

    // Files and folders of unfinished backups and downloads anywhere in the data folder.
    QStringList UnfinishedFiles() const {
        QStringList unfinished;
        // Folders are listed as well as files, because the suffixes may mark a whole folder. A
        // data folder that does not exist yet gives an empty list.
        QDirIterator entries(Path(QStringLiteral("data")), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            if (entry.endsWith(FirmwareRepository::PartialSuffix) ||
                entry.endsWith(RemoteFirmwareService::TempSuffix) ||
                entry.endsWith(RemoteFirmwareService::StagingSuffix))
                unfinished.append(entry);
        }
        return unfinished;
    }

    // Files of unfinished backups anywhere in the data folder.
    QStringList PartialBackups() const {
        // Narrower than UnfinishedFiles: it looks at files only and at the store's suffix only, so
        // leftovers of downloads do not show up here.
        QStringList partial;
        QDirIterator files(Path(QStringLiteral("data")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (file.endsWith(FirmwareRepository::PartialSuffix))
                partial.append(file);
        }
        return partial;
    }

    // The flash reports the backend received, each as its JSON body.
    QList<QJsonObject> ReceivedReports() {
        QList<QJsonObject> received;
        for (const QJsonValue& request : standIn.Requests()) {
            if (request[QStringLiteral("route")].toString() == QStringLiteral("reportUpload"))
                received.append(
                    QJsonDocument::fromJson(request[QStringLiteral("body")].toString().toUtf8()).object());
        }
        return received;
    }

    // Keeps the view model's order, which the tests compare as well as the names.
    QStringList PortNames() const {
        QStringList names;
        for (const SerialDevice& device : viewModel->Devices())
            names.append(device.PortName());
        return names;
    }

    // Declared first and therefore destroyed last: the temporary directory is removed only after
    // the other members are gone.
    QTemporaryDir folder;
    std::shared_ptr<SerialDeviceDiscovery> discovery;
    std::shared_ptr<EspToolService> engine;
    std::shared_ptr<FirmwareRepository> store;
    std::shared_ptr<RemoteFirmwareService> releases;
    Tests::BackendStandIn standIn;
    std::shared_ptr<HttpClient> httpClient;
    std::shared_ptr<UploadReportQueue> reports;
    // Held by unique_ptr so that a test can destroy the view model while the services around it
    // live on.
    std::unique_ptr<ConnectingViewModel> viewModel;
};

} // namespace

class tst_FlashingWorkflow : public QObject {
    Q_OBJECT

private slots:
    void watchSelectsTheSimulatedPortAndProbesIt();
    void automaticSelectionFollowsTheWatch();
    void unpluggingDuringAProbeCancelsTheToolRun();
    void backupIsCommittedIntoTheStore();
    void cancelledBackupLeavesNoPartialFile();
    void backupIntoABackupsFolderSwappedForALinkIsRefused();
    void importAndDeleteFollowTheSelection();
    void downloadsTheBackendsNewestRelease();
    void probeBackUpAndWriteTheFactoryPackageEndToEnd();
    // Qt Test calls this slot first to build the table, then runs the slot of the same name
    // without _data once for each row.
    void destroyedInTheMiddleOfAnOperation_data();
    void destroyedInTheMiddleOfAnOperation();
};

void tst_FlashingWorkflow::watchSelectsTheSimulatedPortAndProbesIt() {
    RealWorkflow workflow;
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM0"));
    // The plain UART is listed first, so picking ttySIM0 shows that the selection goes by the kind
    // of port and not by its position.
    workflow.SetPorts({QStringLiteral("/dev/ttySIM90"), QStringLiteral("/dev/ttySIM0")});
    TaskWaiter::Wait(workflow->InitializeAsync());

    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceSelected, WaitTimeout);
    QCOMPARE(workflow->SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM0"));
    QCOMPARE(workflow.PortNames(), (QStringList{"/dev/ttySIM90", "/dev/ttySIM0"}));

    TaskWaiter::Wait(workflow->ProbeAsync());

    QVERIFY2(workflow->State() == State::Ready, qPrintable(workflow->Diagnostic()));
    QCOMPARE(workflow->DeviceInfo()->MacAddress(), QStringLiteral("24:0A:C4:5E:00:00"));
    QCOMPARE(workflow->DeviceInfo()->FlashSizeBytes(), 512 * 1024);
    // The probe result carries the device it was read from, which ties the facts to the port
    // selected at that moment.
    QCOMPARE(workflow->DeviceInfo()->SerialDevice(), *workflow->SelectedDevice());
    // The full MAC address is available through DeviceInfo but must stay out of the diagnostic
    // text, in upper or lower case.
    QVERIFY(!workflow->Diagnostic().contains(QStringLiteral("24:0a:c4:5e:00:00"), Qt::CaseInsensitive));
    QVERIFY(workflow->Progress());
}

void tst_FlashingWorkflow::automaticSelectionFollowsTheWatch() {
    RealWorkflow workflow;
    // No simulated device is created, because this test follows the port list alone and never
    // probes.
    workflow.SetPorts({QStringLiteral("/dev/ttySIM90"), QStringLiteral("/dev/ttySIM1")});
    TaskWaiter::Wait(workflow->InitializeAsync());
    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceSelected, WaitTimeout);
    QCOMPARE(workflow->SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM1"));

    // Two likely ports: the user's choice of none stands.
    workflow->SetSelectedDevice(std::nullopt);
    workflow.SetPorts(
        {QStringLiteral("/dev/ttySIM90"), QStringLiteral("/dev/ttySIM1"), QStringLiteral("/dev/ttySIM2")});
    QTRY_COMPARE_WITH_TIMEOUT(workflow.PortNames().size(), 3, WaitTimeout);
    QVERIFY(!workflow->SelectedDevice());

    // The one that remains is chosen when the other goes.
    workflow.SetPorts({QStringLiteral("/dev/ttySIM90"), QStringLiteral("/dev/ttySIM2")});
    // The port count tells that the new list has arrived, and the selection is checked right after
    // it without another wait. The view model therefore has to update the list and the selection
    // in the same turn of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(workflow.PortNames().size(), 2, WaitTimeout);
    QVERIFY(workflow->SelectedDevice());
    QCOMPARE(workflow->SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM2"));

    workflow.SetPorts(
        {QStringLiteral("/dev/ttySIM90"), QStringLiteral("/dev/ttySIM2"), QStringLiteral("/dev/ttySIM91")});
    QTRY_COMPARE_WITH_TIMEOUT(workflow.PortNames().size(), 3, WaitTimeout);
    QCOMPARE(workflow->SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM2"));
    // The order is that of the dump, not of the numbers: 90, 2, 91.
    QCOMPARE(workflow.PortNames(), (QStringList{"/dev/ttySIM90", "/dev/ttySIM2", "/dev/ttySIM91"}));
}

void tst_FlashingWorkflow::unpluggingDuringAProbeCancelsTheToolRun() {
    RealWorkflow workflow;
    // The device never answers, so the probe is still running when the port disappears.
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM3"), {QStringLiteral("fault.any=hang")});
    workflow.SetPorts({QStringLiteral("/dev/ttySIM3")});
    TaskWaiter::Wait(workflow->InitializeAsync());
    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceSelected, WaitTimeout);

    auto probe = workflow->ProbeAsync();
    // The task runs up to its first suspension inside the call, so the state has already changed
    // although nothing has been awaited.
    QCOMPARE(workflow->State(), State::Probing);
    workflow.SetPorts({});
    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceDisconnected, WaitTimeout);

    // The engine finds its token cancelled before the next attempt and raises; the workflow stays
    // disconnected.
    TaskWaiter::Wait(std::move(probe));
    QCOMPARE(workflow->State(), State::DeviceDisconnected);
    // An unplugged device is a state of its own and not an error, so no error code is set, and the
    // selection is kept for when the port returns.
    QVERIFY(!workflow->ErrorCode());
    QCOMPARE(workflow->SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM3"));
    // The port is offered for a probe again once it is back.
    QVERIFY(!workflow->CanProbe());
    workflow.SetPorts({QStringLiteral("/dev/ttySIM3")});
    QTRY_VERIFY_WITH_TIMEOUT(workflow->CanProbe(), WaitTimeout);
    QCOMPARE(workflow->State(), State::DeviceSelected);
}

void tst_FlashingWorkflow::backupIsCommittedIntoTheStore() {
    RealWorkflow workflow;
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM0"));
    workflow.SetPorts({QStringLiteral("/dev/ttySIM0")});
    workflow.MakeReady();
    // The store already lists the factory firmware, so the test compares with this count instead
    // of expecting a fixed number.
    const int listedBefore = workflow->FirmwarePackages().size();

    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());

    QVERIFY2(backup.IsSuccess(), qPrintable(backup.ToString()));
    QCOMPARE(workflow->State(), State::Ready);
    // A backup covers the entire flash: 512 KB is 524288 bytes, the size the probe reported.
    QCOMPARE(QFileInfo(*backup.Value()).size(), 512 * 1024);
    QVERIFY(QFileInfo(*backup.Value()).path().startsWith(workflow.Path(QStringLiteral("data"))));
    QCOMPARE(workflow->FirmwarePackages().size(), listedBefore + 1);
    QVERIFY(workflow.PartialBackups().isEmpty());
    QCOMPARE(workflow->SelectedFirmware(), workflow->FirmwarePackages().first());
}

void tst_FlashingWorkflow::cancelledBackupLeavesNoPartialFile() {
    RealWorkflow workflow;
    // At the real pace a 512 KB dump takes seconds: time enough to cancel it while it reads.
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM0"), {QStringLiteral("speedup=1")});
    workflow.SetPorts({QStringLiteral("/dev/ttySIM0")});
    workflow.MakeReady();
    const int listedBefore = workflow->FirmwarePackages().size();

    auto backup = workflow->BackupAsync();
    // Waiting for the reading stage makes sure that the cancellation hits a dump in progress and
    // not the preparation before it.
    QTRY_VERIFY_WITH_TIMEOUT(
        workflow->Progress() && workflow->Progress()->Stage() == Models::FlashStage::Reading, WaitTimeout);
    workflow->CancelOperation();
    const auto result = TaskWaiter::Wait(std::move(backup));

    QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::Cancelled);
    // A cancellation by the user ends in Failed with the code Cancelled, unlike an unplugged port,
    // which ends in DeviceDisconnected without a code.
    QCOMPARE(workflow->State(), State::Failed);
    QVERIFY(workflow.PartialBackups().isEmpty());
    QCOMPARE(workflow->FirmwarePackages().size(), listedBefore);
}

// Nothing of the dump reaches the folder the link leads to, and the failure names the store folder.
void tst_FlashingWorkflow::backupIntoABackupsFolderSwappedForALinkIsRefused() {
    RealWorkflow workflow;
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM0"));
    workflow.SetPorts({QStringLiteral("/dev/ttySIM0")});
    workflow.MakeReady();
    const QString backups = workflow.store->BackupsFolder();
    const QString outside = workflow.Path(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    // The folder is swapped only after the workflow is ready, so the backup itself has to notice
    // it. The real folder must go first, since QFile::link does not replace an existing entry.
    QVERIFY(QDir(backups).removeRecursively());
    QVERIFY(QFile::link(outside, backups));

    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());

    QCOMPARE(backup.ErrorCode(), Tarnwick::Models::ErrorCodes::StoreFolderInvalid);
    QCOMPARE(backup.Diagnostic(), backups);
    QCOMPARE(workflow->State(), State::Failed);
    QCOMPARE(workflow->ErrorCode(), Tarnwick::Models::ErrorCodes::StoreFolderInvalid);
    // Hidden entries are included, so a temporary file with a leading dot would be noticed too.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_FlashingWorkflow::importAndDeleteFollowTheSelection() {
    RealWorkflow workflow;
    // No port is listed at all: importing and deleting firmware needs no device.
    TaskWaiter::Wait(workflow->InitializeAsync());
    const FirmwarePackage factory = workflow->FirmwarePackages().first();
    QVERIFY(factory.IsFactory());

    QFile refused(workflow.Path(QStringLiteral("notes.txt")));
    QVERIFY(refused.open(QIODevice::WriteOnly));
    refused.write("not firmware");
    refused.close();
    // A refused import leaves the selection as it was, on the factory package.
    QVERIFY(!TaskWaiter::Wait(workflow->ImportAsync(refused.fileName())).IsSuccess());
    QCOMPARE(workflow->SelectedFirmware()->Id(), factory.Id());

    QFile image(workflow.Path(QStringLiteral("app.bin")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(4096, '\x5A'));
    image.close();
    const auto imported = TaskWaiter::Wait(workflow->ImportAsync(image.fileName()));
    QVERIFY2(imported.IsSuccess(), qPrintable(imported.ToString()));
    QCOMPARE(workflow->SelectedFirmware()->Id(), imported.Value()->Id());
    QVERIFY(workflow->CanDelete());

    // An import selects the new package, so this deletes the import. The selection then falls back
    // to the factory package, the only one left.
    QVERIFY(TaskWaiter::Wait(workflow->DeleteSelectedAsync()).IsSuccess());
    QCOMPARE(workflow->SelectedFirmware()->Id(), factory.Id());
    QCOMPARE(workflow->FirmwarePackages().size(), 1);
}

void tst_FlashingWorkflow::downloadsTheBackendsNewestRelease() {
    RealWorkflow workflow;
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM0"));
    workflow.SetPorts({QStringLiteral("/dev/ttySIM0")});
    workflow.MakeReady();
    const auto facts = workflow->DeviceInfo();

    // Nothing has been published yet, so the service answers no_update. The caller gets that code
    // in the result, but the workflow does not treat it as a failure: state, error code and probed
    // facts stay as they were.
    const auto none = TaskWaiter::Wait(workflow->DownloadLatestFirmwareAsync());
    QCOMPARE(none.ErrorCode(), QStringLiteral("no_update"));
    QCOMPARE(workflow->State(), State::Ready);
    QCOMPARE(workflow->ErrorCode(), std::nullopt);
    QCOMPARE(workflow->DeviceInfo(), facts);

    // The test relies on 99.0.0 counting as newer than the firmware already at hand.
    workflow.PublishRelease(QStringLiteral("r-99"), QStringLiteral("99.0.0"), QByteArray(8192, '\x3C'));
    const auto downloaded = TaskWaiter::Wait(workflow->DownloadLatestFirmwareAsync());
    QVERIFY2(downloaded.IsSuccess(), qPrintable(downloaded.ToString()));
    // The check that found nothing newer left the workflow ready, so the download ends there too.
    QCOMPARE(workflow->State(), State::Ready);
    QVERIFY(!workflow->ErrorCode());
    QCOMPARE(workflow->SelectedFirmware()->Id(), downloaded.Value()->Id());
    QCOMPARE(workflow->SelectedFirmware()->Version(), QStringLiteral("99.0.0"));
    QVERIFY(workflow->FirmwarePackages().contains(*workflow->SelectedFirmware()));
}

void tst_FlashingWorkflow::probeBackUpAndWriteTheFactoryPackageEndToEnd() {
    RealWorkflow workflow;
    // The 4 MB setting replaces the default of 512 KB. The images are compared at their offsets
    // further down, so the flash has to reach past the end of the last one.
    RealWorkflow::CreateDevice(QStringLiteral("/dev/ttySIM0"), {QStringLiteral("flash_size=4MB")});
    // With only a plain UART listed nothing is selected automatically, yet the factory package is
    // already chosen without a device.
    workflow.SetPorts({QStringLiteral("/dev/ttySIM90")});
    TaskWaiter::Wait(workflow->InitializeAsync());
    const FirmwarePackage factory = *workflow->SelectedFirmware();
    QVERIFY(factory.IsFactory());

    // The device is plugged in: the watch lists its port and selects it as the only likely USB serial port.
    workflow.SetPorts({QStringLiteral("/dev/ttySIM90"), QStringLiteral("/dev/ttySIM0")});
    QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceSelected, WaitTimeout);
    QCOMPARE(workflow->SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM0"));

    TaskWaiter::Wait(workflow->ProbeAsync());
    QVERIFY2(workflow->State() == State::Ready, qPrintable(workflow->Diagnostic()));

    const auto backup = TaskWaiter::Wait(workflow->BackupAsync());
    QVERIFY2(backup.IsSuccess(), qPrintable(backup.ToString()));
    QCOMPARE(workflow->State(), State::Ready);
    QCOMPARE(workflow->SelectedFirmware(), workflow->FirmwarePackages().first());
    // The new backup joins the list without taking over the selection. This matters for the next
    // step, because FlashAsync is given no package and the test expects the factory one to be
    // written.
    QCOMPARE(workflow->SelectedFirmware()->Id(), factory.Id());

    const auto write = TaskWaiter::Wait(workflow->FlashAsync());
    QVERIFY2(write.IsSuccess(), qPrintable(write.ToString()));
    QCOMPARE(workflow->State(), State::Flashed);

    // The report reaches the backend in the background.
    QTRY_COMPARE_WITH_TIMEOUT(workflow.ReceivedReports().size(), 1, WaitTimeout);
    const QJsonObject report = workflow.ReceivedReports().first();
    QCOMPARE(report.value(QStringLiteral("deviceMacAddress")).toString(),
             workflow->DeviceInfo()->MacAddress());
    QCOMPARE(report.value(QStringLiteral("firmwareVersion")).toString(), factory.Version());

    // The simulated device holds the factory images where the package put them.
    QFile flash(workflow.Path(QStringLiteral("devices/ttySIM0/flash.bin")));
    QVERIFY(flash.open(QIODevice::ReadOnly));
    const QByteArray content = flash.readAll();
    for (const auto& image : *factory.Images()) {
        QFile file(image.Path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Cuts the image's range out of the flash and compares it with the package file. An image
        // of 100 bytes at offset 4096, for instance, is checked against bytes 4096 to 4195.
        QCOMPARE(content.mid(image.Offset(), image.Size()), file.readAll());
    }
}

// The operation decides how the device is set up, what shows that the work is under way and which
// result is expected.
enum class Operation { Probe, Backup, Write, Download };

void tst_FlashingWorkflow::destroyedInTheMiddleOfAnOperation_data() {
    QTest::addColumn<Operation>("operation");
    QTest::newRow("probe") << Operation::Probe;
    QTest::newRow("backup") << Operation::Backup;
    QTest::newRow("write") << Operation::Write;
    QTest::newRow("download") << Operation::Download;
}

// A page destroys its view model when it is popped, whatever runs: the operation ends cancelled without
// touching the destroyed view model, its tool run is killed and no unfinished file stays behind.
void tst_FlashingWorkflow::destroyedInTheMiddleOfAnOperation() {
    QFETCH(Operation, operation);
    RealWorkflow workflow;
    // At the real pace a 512 KB read or write takes seconds; a hanging device never answers a probe.
    RealWorkflow::CreateDevice(
        QStringLiteral("/dev/ttySIM0"),
        {operation == Operation::Probe ? QStringLiteral("fault.any=hang") : QStringLiteral("speedup=1")});
    workflow.SetPorts({QStringLiteral("/dev/ttySIM0")});
    // MakeReady would wait for a successful probe, which a hanging device never gives, so this row
    // stops at the selected port and leaves the probe to the operation under test.
    if (operation == Operation::Probe) {
        TaskWaiter::Wait(workflow->InitializeAsync());
        QTRY_COMPARE_WITH_TIMEOUT(workflow->State(), State::DeviceSelected, WaitTimeout);
    } else {
        workflow.MakeReady();
    }
    if (operation == Operation::Download) {
        workflow.PublishRelease(QStringLiteral("r-99"), QStringLiteral("99.0.0"),
                                QByteArray(256 * 1024, '\x3C'));
        // The stalled body keeps the download open after it has begun, so the view model is
        // destroyed while a partial file is on disk.
        workflow.standIn.SetFault(QJsonObject{{QStringLiteral("route"), QStringLiteral("image")},
                                              {QStringLiteral("fault"), QStringLiteral("stallBody")}});
    }

    // The operation's error code when it ends; a probe has none.
    const auto runOperation = [&]() -> QCoro::Task<std::optional<QString>> {
        switch (operation) {
        case Operation::Probe:
            co_await workflow->ProbeAsync();
            co_return std::nullopt;
        case Operation::Backup:
            co_return (co_await workflow->BackupAsync()).ErrorCode();
        case Operation::Write:
            co_return (co_await workflow->FlashAsync()).ErrorCode();
        case Operation::Download:
            co_return (co_await workflow->DownloadLatestFirmwareAsync()).ErrorCode();
        }
        co_return std::nullopt;
    };
    auto ended = runOperation();
    // The sign of a running operation differs: a download starts no tool but leaves a temporary
    // file, while the other three start a tool process.
    if (operation == Operation::Download)
        QTRY_VERIFY_WITH_TIMEOUT(!workflow.UnfinishedFiles().isEmpty(), WaitTimeout);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!RealWorkflow::ToolChildren().isEmpty(), WaitTimeout);
    // A running tool may still be connecting. Progress above zero shows that the transfer itself
    // has begun.
    if (operation == Operation::Backup || operation == Operation::Write)
        QTRY_VERIFY_WITH_TIMEOUT(workflow->ProgressFraction() > 0.0, WaitTimeout);

    // Destroys the view model without calling DisposeAsync, as a popped page would. The task in
    // ended is still pending and must be able to finish without it.
    workflow.viewModel.reset();
    const std::optional<QString> code = TaskWaiter::Wait(std::move(ended));

    if (operation != Operation::Probe)
        QCOMPARE(code, Tarnwick::Models::ErrorCodes::Cancelled);
    // The tool process may take a moment to disappear after the task has ended, so this polls. The
    // files are compared directly, because the operation must have cleaned up before it returned.
    QTRY_VERIFY_WITH_TIMEOUT(RealWorkflow::ToolChildren().isEmpty(), WaitTimeout);
    QCOMPARE(workflow.UnfinishedFiles(), QStringList());
}

// Provides a QCoreApplication, whose event loop the timers, processes and sockets need, without
// requiring a display. The moc output is included below because the Q_OBJECT class is declared in
// a source file and not in a header.
QTEST_GUILESS_MAIN(tst_FlashingWorkflow)
#include "tst_FlashingWorkflow.moc"
