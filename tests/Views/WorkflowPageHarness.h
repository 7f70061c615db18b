#pragma once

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
#include "Services/Hosting/RunningApplication.h"
#include "Services/Hosting/ServiceContainer.h"
#include "Support/BackendStandIn.h"
#include "Support/MemorySessionStore.h"
#include "Support/RecordingUiServices.h"
#include "Support/SimulatedPorts.h"
#include "Views/ConnectingPage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace Tarnwick::Tests {

// The workflow page over the real services: the flashing engine driving the esptool simulator, the port
// watch reading a registry dump the test rewrites, the real store in a temporary data folder, and the
// release download and report queue talking to the backend stand-in. The window's dialogs are recorded.
class WorkflowPageHarness {
public:
    // In milliseconds, and an upper limit: the waits that use it return as soon as their condition
    // holds, so a large value costs time when a test fails, not when it passes.
    static constexpr int WaitTimeout = 30000;
    static inline const QString ReportEmail = QStringLiteral("user@example.com");
    static inline const QString Simulator = QStringLiteral(TARNWICK_ESPTOOL_SIM);

    // Without a page, for tests that build the page from its QML layout.
    explicit WorkflowPageHarness(bool makePage = true) {
        // The simulator processes inherit this process's environment, so the variable has to be
        // set before the first of them starts. It points into this harness's own folder, which
        // keeps devices of one test out of the next.
        qputenv("TARNWICK_ESPTOOL_SIM_DIR", Path(QStringLiteral("devices")).toUtf8());
        const QString slot = Services::EspToolLocator::ToolFolder(Path(QStringLiteral("resources")),
                                                                  Services::EspToolLocator::X64FolderName);
        QDir().mkpath(slot);
        // The locator is later built for "x86_64" and looks in this slot for a file with the
        // tool's name; the link makes it find the simulator there without copying it.
        QFile::link(Simulator, QDir(slot).filePath(Services::EspToolLocator::ToolName));
        QDir().mkpath(Path(QStringLiteral("dev")));
        // Writes an empty dump, so the command that prints it finds a file from the port watch's
        // first pass on.
        SetPorts({});
        QVERIFY2(standIn.Start(), qPrintable(standIn.ErrorString()));
        RegisterServices();
        application = std::make_unique<Services::RunningApplication>(services, ui);
        if (makePage)
            page = std::make_unique<Views::ConnectingPage>(ReportEmail);
    }

    // The page is built on the running application, and the application refers to the services and
    // the recorder; they are let go in that order, before the members below them are destroyed.
    ~WorkflowPageHarness() {
        page.reset();
        application.reset();
    }

    QString Path(const QString& name) const { return folder.filePath(name); }
    QString DataFolder() const { return Path(QStringLiteral("data")); }
    static QString FactoryFolder() {
        return QDir(QStringLiteral(TARNWICK_RESOURCE_DIR))
            .filePath(Services::FirmwareRepository::FirmwareFolderName);
    }

    Views::PageControl& Control(const QString& name) const {
        Views::PageControl* control = page->control(name);
        // A misspelt control name ends the whole test program here with the name in the message,
        // so callers can use the returned reference without a check.
        if (control == nullptr)
            qFatal("No control named %s", qPrintable(name));
        return *control;
    }
    ViewModels::ConnectingViewModel& Workflow() const { return page->ViewModel(); }

    static void Simulate(const QStringList& arguments) {
        QProcess process;
        process.start(Simulator, arguments);
        QVERIFY(process.waitForFinished(WaitTimeout));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    // A simulated ESP32 that answers at once, unless its settings say otherwise.
    static void CreateDevice(const QString& port, const QStringList& settings = {}) {
        // The caller's settings follow the defaults in the argument list, and a repeated one
        // replaces the default: with flash_size=4MB after flash_size=512KB the page shows 4.
        Simulate(QStringList{QStringLiteral("sim-create"), port, QStringLiteral("speedup=0"),
                             QStringLiteral("flash_size=512KB")} +
                 settings);
    }
    static void SetDevice(const QString& port, const QString& setting) {
        Simulate({QStringLiteral("sim-set"), port, setting});
    }

    // The registry dump lists these ports, each a CP210x bridge, then the plain ports (no USB bridge).
    void SetPorts(const QStringList& ports, const QStringList& plainPorts = {}) const {
        QString dump;
        // Both places marked %1 take the same port. The plain ports below get the first two lines
        // alone, without vendor, product or name, so the watch lists them but has no bridge to
        // recognise.
        for (const QString& port : ports)
            dump += QStringLiteral("PORT %1\n    \"DevicePath\" = \"%1\"\n"
                                   "    \"VendorId\" = 0x10C4\n    \"ProductId\" = 0xEA60\n"
                                   "    \"Product\" = \"CP2102 USB to UART Bridge Controller\"\n")
                        .arg(port);
        for (const QString& port : plainPorts)
            dump += QStringLiteral("PORT %1\n    \"DevicePath\" = \"%1\"\n").arg(port);
        // The port watch reads this file again and again while tests rewrite it. QSaveFile writes
        // beside it and renames on commit, so a pass reads the old list or the new one, not half
        // of one.
        QSaveFile file(Path(QStringLiteral("dump.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(dump.toUtf8());
        QVERIFY(file.commit());
    }

    // The backend stand-in offers this release from now on.
    void PublishRelease(const QString& id, const QString& version, const QByteArray& image) const {
        const QDir release(QDir(standIn.DataFolder()).filePath(QStringLiteral("releases/") + id));
        QVERIFY(release.mkpath(QStringLiteral(".")));
        QFile imageFile(release.filePath(QStringLiteral("image.bin")));
        QVERIFY(imageFile.open(QIODevice::WriteOnly));
        imageFile.write(image);
        // Closed before the record is written, so the image is complete on disk by the time a
        // release.json points to it. Size and hash in the record are computed from the same bytes.
        imageFile.close();
        QFile record(release.filePath(QStringLiteral("release.json")));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(Services::RemoteRelease(id, version,
                                             QString(Services::RemoteFirmwareService::SupportedModel),
                                             image.size(), Services::Sha256::HashBytes(image))
                         .ToJson());
    }

    // Runs a handler and waits until the flow it started has ended.
    template <typename Handler>
    bool RunFlow(Handler handler) {
        // The spy is connected before the handler runs, because a flow may end inside the call. In
        // that case the list is already filled and waiting would be for a second signal. False
        // means that no flow ended within WaitTimeout.
        QSignalSpy finished(page.get(), &Views::ConnectingPage::flowFinished);
        handler();
        return !finished.isEmpty() || finished.wait(WaitTimeout);
    }

    // The first appearance: packages listed, port watch running.
    bool Appear() {
        return RunFlow([this] { page->OnAppearing(); });
    }

    // Appears with one simulated port plugged in, which the watch selects, and probes it.
    bool MakeReady(const QString& port = QStringLiteral("/dev/ttySIM1"), const QStringList& settings = {}) {
        // Device and port are in place before the page appears, so the watch can find them on its
        // first pass.
        CreateDevice(port, settings);
        SetPorts({port});
        if (!Appear())
            return false;
        // The end of the appearing flow does not mean that a port is chosen; the watch selects it
        // in its own time, so the state is waited for separately.
        if (!QTest::qWaitFor(
                [this] { return Workflow().State() == ViewModels::ConnectionWorkflowState::DeviceSelected; },
                WaitTimeout))
            return false;
        // A failed probe ends its flow as well, so the state decides the result and not the return
        // value of RunFlow.
        RunFlow([this] { page->OnCheckConnectionClicked(); });
        return Workflow().State() == ViewModels::ConnectionWorkflowState::Ready;
    }

    // The tool runs the simulator logged for a port, as command names.
    QStringList ToolCommands(const QString& port) const {
        // The log lies under the last part of the port path: "/dev/ttySIM1" gives
        // devices/ttySIM1/calls.log.
        QFile log(QDir(Path(QStringLiteral("devices"))).filePath(port.section(QLatin1Char('/'), -1)) +
                  QStringLiteral("/calls.log"));
        QStringList commands;
        // No log means that the tool has not run for this port yet. The empty list lets tests poll
        // this method until a command turns up.
        if (!log.open(QIODevice::ReadOnly))
            return commands;
        // A log line holds one run with its arguments split by tabs. An argument with an
        // underscore, no leading dash and no slash is kept: "read_flash" passes, "--some_option"
        // and a file path do not. Tests therefore look for one particular name in the list.
        for (const QByteArray& line : log.readAll().split('\n'))
            for (const QByteArray& argument : line.split('\t'))
                if (argument.contains('_') && !argument.startsWith('-') && !argument.contains('/'))
                    commands.append(QString::fromUtf8(argument));
        return commands;
    }

    // Declared first, so it is destroyed last, after the members that keep files in it.
    QTemporaryDir folder;
    BackendStandIn standIn;
    Services::ServiceContainer services;
    RecordingUiServices ui;
    std::unique_ptr<Services::RunningApplication> application;
    std::unique_ptr<Views::ConnectingPage> page;

private:
    void RegisterServices() {
        using namespace Services;
        using namespace std::chrono_literals;
        SerialDeviceDiscovery::Sources sources;
        sources.deviceFolder = Path(QStringLiteral("dev"));
        sources.portPathPrefix = QStringLiteral("/dev/ttySIM");
        sources.registryDumpCommand = QStandardPaths::findExecutable(QStringLiteral("cat"));
        // The dump's path is the argument of "cat", so the watch sees the file's present content
        // at each pass. That is how SetPorts plugs and unplugs ports.
        sources.registryDumpArguments = {Path(QStringLiteral("dump.txt"))};
        // A short interval, so a changed dump reaches the page within a fraction of a second
        // instead of slowing down each test that waits for it.
        sources.passInterval = 50ms;
        const QString resources = Path(QStringLiteral("resources"));
        const QString data = DataFolder();
        const auto http = std::make_shared<HttpClient>(standIn.BaseUrl());
        // The factories hold copies of paths and settings, not references, since they can be
        // called after this function and its locals are gone.
        services.AddSingleton<ISerialDeviceDiscovery>([sources](Services::ServiceContainer&) {
            return std::make_shared<SerialDeviceDiscovery>(sources);
        });
        services.AddSingleton<IEspToolService>([resources](Services::ServiceContainer&) {
            return std::make_shared<EspToolService>(
                std::make_shared<EspToolLocator>(resources, QStringLiteral("x86_64")),
                std::make_shared<EspToolProcessRunner>(), EspToolRunTimeouts{}, SimulatedPortExists);
        });
        services.AddSingleton<IFirmwareRepository>([data](Services::ServiceContainer&) {
            return std::make_shared<FirmwareRepository>(FactoryFolder(), data);
        });
        services.AddSingleton<IRemoteFirmwareService>([http, data](Services::ServiceContainer&) {
            return std::make_shared<RemoteFirmwareService>(http, data, FactoryFolder());
        });
        services.AddSingleton<IUploadReportQueue>([http, data](Services::ServiceContainer&) {
            return std::make_shared<UploadReportQueue>(
                std::make_shared<TarnwickApiClient>(http, std::make_shared<MemorySessionStore>()), data);
        });
    }
};

} // namespace Tarnwick::Tests
