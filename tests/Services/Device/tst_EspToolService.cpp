/*
 * Drives the probe, backup and write operations of EspToolService against a command-line
 * simulator, then checks the error codes, the progress reports, the runs the simulator logged and
 * the bytes left in flash. A Fixture gives a test its own temporary folder with tool slots, one
 * created device and a service over them. The test then sets a fault or puts a shell script in the
 * slots, starts an operation and waits for it through TaskWaiter, while a RecordingSink collects
 * the reports. Fixtures share one environment variable, which points the simulator at its devices,
 * so two of them must not be in use at once.
 */
#include "Models/ErrorCodes.h"
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Device/EspToolLocator.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Services/Device/EspToolService.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Files/FileNotFoundError.h"
#include "Services/Firmware/DemonstrationFirmware.h"
#include "Support/FileSizeLimit.h"
#include "Support/SimulatedPorts.h"
#include "Support/TaskWaiter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Tarnwick::Models;
using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

namespace {

// The macro has to expand to a string literal, as QStringLiteral takes nothing else.
const QString Simulator = QStringLiteral(TARNWICK_ESPTOOL_SIM);
// The simulator keeps this device under a folder named after the last part of the port. Calls,
// LastCallArguments and FlashPath spell out ttySIM0 themselves, so a change here has to be made
// there too.
const QString Port = QStringLiteral("/dev/ttySIM0");
// Has to equal the address a newly created device reports, because the probe test compares against
// it without setting one. Kept in lower case; Device() and the probe's result carry it in upper
// case.
const QString SimulatedMac = QStringLiteral("24:0a:c4:5e:00:00");
// Differs from SimulatedMac in the last pair alone, so a comparison that looked at less than the
// whole address would take one device for the other.
const QString OtherMac = QStringLiteral("24:0a:c4:5e:00:99");
// 524288 bytes, the size given to sim-create as 512KB. Whole dumps are compared against it, so the
// two have to change together.
constexpr qint64 FlashSize = 512 * 1024;

// Keeps the reports in the order they arrive and lets a test react to one while the operation is
// still running.
class RecordingSink final : public IProgressSink {
public:
    void Report(const FlashProgress& progress) override {
        // Stored before the callback runs, so a callback that cancels the operation finds its own
        // trigger already in the list.
        reports.append(progress);
        // Calling an empty std::function would throw, and most tests set no callback.
        if (onReport)
            onReport(progress);
    }

    // False for an empty list, so a check that a stage was not reported also passes when no report
    // came at all; such tests check the error code as well.
    bool Has(FlashStage stage) const {
        return std::any_of(reports.begin(), reports.end(),
                           [stage](const auto& report) { return report.Stage() == stage; });
    }

    QList<FlashProgress> reports;
    std::function<void(const FlashProgress&)> onReport;
};

// One simulated device in a temporary folder, and an engine whose tool slot holds the simulator.
class Fixture {
public:
    // Prepares the folder in an order that matters: the environment variable first, since child
    // processes inherit it when they start, then the tool slots, and last the device itself, which
    // the simulator creates in the folder the variable names.
    explicit Fixture(EspToolRunTimeouts timeouts = {}) {
        qputenv("TARNWICK_ESPTOOL_SIM_DIR", SimulatorRoot().toUtf8());
        // Both architecture folders get the tool, so the tests do not depend on which of them the
        // locator picks on the machine at hand.
        const QString slot = EspToolLocator::ToolFolder(ResourceRoot(), EspToolLocator::X64FolderName);
        QDir().mkpath(slot);
        QDir().mkpath(EspToolLocator::ToolFolder(ResourceRoot(), EspToolLocator::Arm64FolderName));
        // A symbolic link, not a copy. PutScriptInToolSlots has to take this into account before
        // it writes to the same path.
        QFile::link(Simulator, QDir(slot).filePath(EspToolLocator::ToolName));
        QFile::link(Simulator,
                    QDir(EspToolLocator::ToolFolder(ResourceRoot(), EspToolLocator::Arm64FolderName))
                        .filePath(EspToolLocator::ToolName));
        // The service shares the fixture's marker store, so a test can look up the markers a write
        // left behind. The port check is replaced as well, since the simulated port has no entry
        // under /dev.
        service = std::make_unique<EspToolService>(
            std::make_shared<EspToolLocator>(ResourceRoot()), std::make_shared<EspToolProcessRunner>(),
            timeouts, Tarnwick::Tests::SimulatedPortExists, DemonstrationFirmware(), markers);
        // Speedup 0 spares the tests the real pace of a serial link; those that depend on the
        // moment a run is stopped set another value afterwards.
        Simulate({QStringLiteral("sim-create"), Port, QStringLiteral("speedup=0"),
                  QStringLiteral("flash_size=512KB")});
    }

    QString ResourceRoot() const { return folder.filePath(QStringLiteral("resources")); }
    QString SimulatorRoot() const { return folder.filePath(QStringLiteral("devices")); }
    QString Path(const QString& name) const { return folder.filePath(name); }

    // Runs the simulator to its end before returning, so a setting is in place when the next tool
    // run starts. QVERIFY leaves just the function it stands in: after a failure here the calling
    // test is marked as failed but carries on.
    void Simulate(const QStringList& arguments) const {
        QProcess process;
        process.start(Simulator, arguments);
        // Also false when the simulator could not be started. The exit code below has a meaning
        // only once the process has finished.
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }
    // One simulator run for one key=value setting. Settings stay with the device between runs, so
    // calls in a row add up, as with series, bauds and chip in probeFindsTheWorkingRate.
    void Set(const QString& setting) const { Simulate({QStringLiteral("sim-set"), Port, setting}); }

    // Puts a shell script in both tool slots in place of the simulator: a tool that prints what a test needs.
    void PutScriptInToolSlots(const QByteArray& script) const {
        // Once replaced, the simulator no longer logs runs for this fixture, so Calls() stays
        // empty; tests that need a count let their script append to a file of its own.
        for (const QString& architecture : {EspToolLocator::X64FolderName, EspToolLocator::Arm64FolderName}) {
            QFile tool(QDir(EspToolLocator::ToolFolder(ResourceRoot(), architecture))
                           .filePath(EspToolLocator::ToolName));
            // The slot holds a link to the simulator. Opening it for writing without removing it
            // first would follow the link and overwrite the simulator for the tests that come
            // after.
            tool.remove();
            QVERIFY(tool.open(QIODevice::WriteOnly));
            // The text goes to the shell as it is, so callers quote paths and apostrophes
            // themselves.
            tool.write("#!/bin/sh\n" + script);
            // Closing writes out the buffered text; the script has to be complete on disk before a
            // run starts it.
            tool.close();
            // A newly created file carries no execute permission, and without it the service could
            // not start the script.
            QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    // The tool runs the device saw, each as (command, baud rate).
    QList<QPair<QString, int>> Calls() const {
        // The log belongs to the simulated device, one line for a run with its fields separated by
        // tabs. The sim-create and sim-set runs do not count, which the tests that expect zero
        // calls after set-up rely on.
        QFile log(QDir(SimulatorRoot()).filePath(QStringLiteral("ttySIM0/calls.log")));
        QList<QPair<QString, int>> calls;
        // No log means the tool has not run on this device yet, so an empty list is the right
        // answer and not a failure.
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return calls;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QStringList arguments = QString::fromUtf8(line).split(QLatin1Char('\t'));
            // Field 5 holds the baud rate and field 6 the command, so a usable line has at least
            // seven fields. The empty piece after the last line break has one and is dropped here.
            if (arguments.size() > 6)
                calls.append({arguments[6], arguments[5].toInt()});
        }
        return calls;
    }
    // Hands back the fields of the last run unparsed, from index 0, so the command and its
    // arguments start at mid(6). Meant for use after at least one run.
    QStringList LastCallArguments() const {
        QFile log(QDir(SimulatorRoot()).filePath(QStringLiteral("ttySIM0/calls.log")));
        log.open(QIODevice::ReadOnly | QIODevice::Text);
        // Trimming removes the final line break; without it the last piece of the split would be
        // empty instead of the last run.
        return QString::fromUtf8(log.readAll().trimmed().split('\n').last()).split(QLatin1Char('\t'));
    }

    // The facts a successful probe would have delivered, with the address in upper case as the
    // probe gives it. The baud rate counts as the probed one and steers the rates a backup tries:
    // 460800 leads to a first attempt at 230400.
    DeviceInfo Device(int baudRate = 460800) const {
        return DeviceInfo(SerialDevice(Port, 0x10C4, 0xEA60, QStringLiteral("CP2102")),
                          QStringLiteral("ESP32"), FlashSize, SimulatedMac.toUpper(), baudRate);
    }

    // Declared first because the marker store's initialiser below uses it. Members are destroyed
    // in reverse order, so the folder also goes last, after the service and the store that work in
    // it.
    QTemporaryDir folder;
    std::shared_ptr<WriteMarkerStore> markers =
        std::make_shared<WriteMarkerStore>(folder.filePath(QStringLiteral("data")));
    // Built in the constructor's body, after the tool slots are filled, hence a pointer and not a
    // plain member.
    std::unique_ptr<EspToolService> service;
};

// The generator is not seeded for repetition, so content differs from run to run; a test has to
// keep the returned bytes to compare with. The uninitialised buffer is overwritten byte by byte
// with values from 0 to 255.
QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Writes the bytes into the fixture's folder and describes them as an image for the given flash
// offset. The name may include a subfolder, which must exist already, since opening a file creates
// no folders. The file is closed, and so written out, when the function returns.
FirmwareImage WriteImage(const Fixture& fixture, const QString& name, qint64 offset,
                         const QByteArray& bytes) {
    QFile file(fixture.Path(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return FirmwareImage(file.fileName(), offset, bytes.size(), QString());
}

// A package with a single image is refused unless it is confirmed as a full image and starts at 0,
// as singleImageGuard shows. Tests about other matters therefore pass two images and leave the
// flag false.
FirmwarePackage Package(QList<FirmwareImage> images, bool confirmedFullImage = false) {
    return FirmwarePackage(QStringLiteral("pkg"), QStringLiteral("Package"), QStringLiteral("1.0"),
                           QStringLiteral("ESP32"), false, confirmedFullImage,
                           std::make_shared<const QList<FirmwareImage>>(std::move(images)));
}

// Runs one operation against a device whose tool stalls, handing back its error code.
std::optional<QString> RunStalledOperation(const Fixture& fixture, const QString& operation,
                                           const FirmwareImage& image, CancellationToken guard) {
    // The three operations hand back different result types, so they are reduced to the error
    // code, which is empty on success. A name other than probe or backup means a write.
    if (operation == QLatin1String("probe"))
        return TaskWaiter::Wait(fixture.service->ProbeAsync(fixture.Device().SerialDevice(), nullptr, guard))
            .ErrorCode();
    if (operation == QLatin1String("backup"))
        return TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(),
                                                                fixture.Path(QStringLiteral("backup.bin")),
                                                                nullptr, guard))
            .ErrorCode();
    // Written as a confirmed full image, so the caller has to supply an image at offset 0; with
    // another offset the write would be refused before the tool starts.
    return TaskWaiter::Wait(
               fixture.service->WriteFirmwareAsync(fixture.Device(), Package({image}, true), nullptr, guard))
        .ErrorCode();
}

// A file that cannot be opened yields an empty array, which then fails the caller's comparison
// with the expected bytes.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A diagnostic may show a masked MAC address, never a whole one, and no e-mail address.
void VerifyRedacted(const QString& diagnostic) {
    // Looks for six colon-separated pairs in either letter case. A masked address such as
    // 24:0a:…:00:00 has four pairs and a gap, so it does not match.
    static const QRegularExpression wholeMac(QStringLiteral("([0-9a-f]{2}:){5}[0-9a-f]{2}"),
                                             QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!wholeMac.match(diagnostic).hasMatch(), qPrintable(diagnostic));
    // The chip text set in probeFindsTheWorkingRate carries an e-mail address, so there this check
    // has something to catch.
    QVERIFY2(!diagnostic.contains(QLatin1Char('@')), qPrintable(diagnostic));
}

// The file behind the simulated flash. Reading it shows what the device holds without another tool
// run, which would add to the call log and be subject to the settings under test.
QString FlashPath(const Fixture& fixture) {
    return QDir(fixture.SimulatorRoot()).filePath(QStringLiteral("ttySIM0/flash.bin"));
}

// Flash that holds earlier firmware, so that an erase would show.
QByteArray FillFlash(const Fixture& fixture) {
    // Random content rather than 0xFF, which is also what a new device holds: on a blank flash an
    // erase would leave no trace.
    const QByteArray content = RandomBytes(FlashSize);
    QFile flash(FlashPath(fixture));
    // Opening for writing truncates the file, so it ends up exactly FlashSize bytes long. The
    // fixture must have created the device by now.
    flash.open(QIODevice::WriteOnly);
    flash.write(content);
    return content;
}

// How the device on the checked port answers a backup or a write, and the failure that must end it there.
void AnsweringDeviceRows() {
    // Qt Test adds columns and rows to the table of the data function that is running, so two
    // tests can share this helper. OfTheCurrentRow fetches the columns by these names, and a row
    // has to stream its values in this order.
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("macForm");
    QTest::addColumn<QString>("stub");
    QTest::addColumn<QString>("expectedCode");
    const QString changed = Tarnwick::Models::ErrorCodes::DeviceChanged;
    const QString unidentified = Tarnwick::Models::ErrorCodes::DeviceUnidentified;
    // The device names itself, but with an address other than the checked one, so the outcome is
    // DeviceChanged.
    QTest::newRow("another MAC, 4.x") << "4" << OtherMac << "colon"
                                      << "yes" << changed;
    QTest::newRow("another MAC without the stub, 5.x") << "5" << OtherMac << "colon"
                                                       << "no" << changed;
    // The device is the checked one, yet it is refused: with no address in the output there is
    // nothing to prove it.
    QTest::newRow("no MAC, 4.x") << "4" << SimulatedMac << "none"
                                 << "yes" << unidentified;
    QTest::newRow("no MAC, 5.x") << "5" << SimulatedMac << "none"
                                 << "yes" << unidentified;
    // Without the stub the tool goes on to work directly, so the verdict cannot hang on a line
    // about the stub alone.
    QTest::newRow("no MAC without the stub, 4.x") << "4" << SimulatedMac << "none"
                                                  << "no" << unidentified;
    QTest::newRow("no MAC without the stub, 5.x") << "5" << SimulatedMac << "none"
                                                  << "no" << unidentified;
    // The empty code stands for a run that goes through: the address is the same and only its
    // separators differ.
    QTest::newRow("dash form of the checked MAC, 5.x") << "5" << SimulatedMac << "dash"
                                                       << "yes" << QString();
    // An address in another notation still has to be read as an address. Taken for unreadable, it
    // would give DeviceUnidentified instead.
    QTest::newRow("dash form of another MAC, 4.x") << "4" << OtherMac << "dash"
                                                   << "no" << changed;
    QTest::newRow("bare digits of the checked MAC, 4.x") << "4" << SimulatedMac << "bare"
                                                         << "no" << QString();
    QTest::newRow("bare digits of another MAC, 5.x") << "5" << OtherMac << "bare"
                                                     << "yes" << changed;
}

// The device that answers in the current row of AnsweringDeviceRows.
struct AnsweringDevice {
    QString series;
    QString mac;
    QString macForm;
    QString stub;
    // Empty for a run that goes through.
    QString expectedCode;

    // QFETCH finds a column by the name of the variable and reads the current row, so this works
    // only while a test function with that table runs.
    static AnsweringDevice OfTheCurrentRow() {
        QFETCH(QString, series);
        QFETCH(QString, mac);
        QFETCH(QString, macForm);
        QFETCH(QString, stub);
        QFETCH(QString, expectedCode);
        // Filled by position. The five fields are strings alike, so a changed order of the members
        // would still compile and mix up the settings.
        return {series, mac, macForm, stub, expectedCode};
    }

    // The simulator's settings for this device; speedup 1 is the real pace.
    QStringList Settings(const QString& speedup) const {
        // One sim-set run takes the settings together, where Set starts the simulator anew for
        // each.
        return {QStringLiteral("sim-set"),
                Port,
                QStringLiteral("series=") + series,
                QStringLiteral("mac=") + mac,
                QStringLiteral("mac_form=") + macForm,
                QStringLiteral("stub=") + stub,
                QStringLiteral("speedup=") + speedup};
    }
};

// Tells whether a process has the given text as one whole argument, by reading the command lines
// Linux offers under /proc. Callers pass the path of a file in the fixture's temporary folder, so
// tool runs of other tests do not match.
bool ProcessWithArgumentRuns(const QString& argument) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // Entries that are no processes have no cmdline file and are skipped by the failed open.
        // Arguments are separated by zero bytes there, so the split compares whole arguments and
        // not parts. A killed process not yet collected has an empty command line and counts as
        // gone.
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().split('\0').contains(argument.toUtf8()))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots and, where a slot with the suffix _data exists, calls it first
// and then runs the test once per row. The tests build their own Fixture, so they do not depend on
// the order they run in.
class TestEspToolService : public QObject {
    Q_OBJECT

private slots:
    void probeFindsTheWorkingRate_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("workingRate");
        for (const QString& series : {QStringLiteral("4"), QStringLiteral("5")}) {
            // The rows start at the second rate; probeWithoutSinkRunsTheSame covers a device that
            // answers at the first.
            QTest::newRow(qPrintable(series + QStringLiteral(".x, second rate"))) << series << 230400;
            QTest::newRow(qPrintable(series + QStringLiteral(".x, third rate"))) << series << 115200;
        }
    }
    void probeFindsTheWorkingRate() {
        QFETCH(QString, series);
        QFETCH(int, workingRate);
        Fixture fixture;
        fixture.Set(QStringLiteral("series=") + series);
        // Limits the device to one rate, so the attempts at the rates before it fail and the probe
        // has to move on.
        fixture.Set(QStringLiteral("bauds=%1").arg(workingRate));
        fixture.Set(QStringLiteral("chip=ESP32-D0WD-V3 (revision v3.1) owner jan.kowalski@example.com"));
        RecordingSink sink;

        const auto result =
            TaskWaiter::Wait(fixture.service->ProbeAsync(fixture.Device().SerialDevice(), &sink, {}));

        QVERIFY2(result.IsSuccess(), qPrintable(result.Diagnostic()));
        const DeviceInfo& info = *result.Value();
        // Only the beginning is compared, as the text after the revision contains the address that
        // must not reach a diagnostic.
        QVERIFY(info.Chip().startsWith(QLatin1String("ESP32-D0WD-V3 (revision v3.1)")));
        QCOMPARE(info.FlashSizeBytes(), FlashSize);
        // The result carries the whole address, since backups and writes compare the device
        // against it; masking applies to the diagnostic checked below.
        QCOMPARE(info.MacAddress(), SimulatedMac.toUpper());
        QCOMPARE(info.BaudRate(), workingRate);
        QCOMPARE(info.SerialDevice().PortName(), Port);
        VerifyRedacted(result.Diagnostic());
        // The masked form keeps the first two and the last two pairs and puts an ellipsis for the
        // middle: 24:0a:c4:5e:00:00 becomes 24:0a:…:00:00.
        QVERIFY(result.Diagnostic().contains(QStringLiteral("24:0a:\u2026:00:00")));

        QList<int> probedRates;
        for (const auto& report : sink.reports) {
            // The rate is taken as the fourth word of the message, so this depends on its wording.
            // A message with fewer words gives 0 and fails the comparison below.
            if (report.Stage() == FlashStage::Probing)
                probedRates.append(report.Message().section(QLatin1Char(' '), 3, 3).toInt());
        }
        // The number of rates up to and including the working one. With 230400 in second place the
        // index is 1, so two attempts are expected; with 115200 in third place, three.
        const qsizetype attempts = EspToolService::ProbeBaudRates.indexOf(workingRate) + 1;
        QCOMPARE(probedRates, EspToolService::ProbeBaudRates.mid(0, attempts));
        QVERIFY(sink.Has(FlashStage::Connecting));
    }

    void probeWithoutSinkRunsTheSame() {
        Fixture fixture;
        // A null sink is allowed and must not change the outcome.
        const auto result =
            TaskWaiter::Wait(fixture.service->ProbeAsync(fixture.Device().SerialDevice(), nullptr, {}));
        QVERIFY(result.IsSuccess());
        QCOMPARE(result.Value()->BaudRate(), EspToolService::ProbeBaudRates.front());
    }

    void probeWhoseMacRunAlwaysFails() {
        Fixture fixture;
        // Identifying the flash still works, but reading the address fails, and an attempt counts
        // as successful only with both. The probe therefore goes through all its rates.
        fixture.Set(QStringLiteral("fault.read_mac=no_answer"));

        const auto result =
            TaskWaiter::Wait(fixture.service->ProbeAsync(fixture.Device().SerialDevice(), nullptr, {}));

        // The last attempt's MAC run got no answer.
        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::ConnectionFailed);
        // Two runs at a rate, then the next rate: flash identification first, the address after
        // it.
        QList<QPair<QString, int>> expected;
        for (const int rate : EspToolService::ProbeBaudRates)
            expected << qMakePair(EspToolService::FlashIdCommand, rate)
                     << qMakePair(EspToolService::ReadMacCommand, rate);
        QCOMPARE(fixture.Calls(), expected);
        // Six runs in run order: a flash identification at each rate, each followed by its failed MAC run.
        const QStringList runs = result.Diagnostic().split(QStringLiteral("Serial port ")).mid(1);
        QCOMPARE(runs.size(), 6);
        for (qsizetype run = 0; run < runs.size(); ++run) {
            // Integer division pairs the runs with their rates: runs 0 and 1 belong to the first
            // rate, 2 and 3 to the second, 4 and 5 to the third. Even numbers are the flash
            // identifications.
            const int rate = EspToolService::ProbeBaudRates[run / 2];
            const bool flashIdRun = run % 2 == 0;
            // The tool talks at 115200 baud before it changes the rate, so only other rates show a change.
            QCOMPARE(runs[run].contains(QStringLiteral("Changing baud rate to %1").arg(rate)),
                     flashIdRun && rate != 115200);
            QCOMPARE(runs[run].contains(QStringLiteral("Detected flash size: 512KB")), flashIdRun);
            QCOMPARE(runs[run].contains(QStringLiteral("No serial data received")), !flashIdRun);
        }
        VerifyRedacted(result.Diagnostic());
    }

    void probePassesOnTheLastAttemptsCode_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expectedCode");
        // The fault stays on for all attempts, so the last attempt's code is the one named here.
        QTest::newRow("port held by another program")
            << QStringLiteral("fault.flash_id=busy") << Tarnwick::Models::ErrorCodes::PortBusy;
        QTest::newRow("no permission for the port") << QStringLiteral("fault.flash_id=permission")
                                                    << Tarnwick::Models::ErrorCodes::PortPermissionDenied;
        QTest::newRow("no answer") << QStringLiteral("fault.flash_id=no_answer")
                                   << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        // The flash identification succeeds and only the second run of an attempt finds the port
        // taken; the code has to come from that run.
        QTest::newRow("identified, then the port was taken")
            << QStringLiteral("fault.read_mac=busy") << Tarnwick::Models::ErrorCodes::PortBusy;
    }

    void probePassesOnTheLastAttemptsCode() {
        QFETCH(QString, fault);
        QFETCH(QString, expectedCode);
        Fixture fixture;
        fixture.Set(fault);

        const auto result =
            TaskWaiter::Wait(fixture.service->ProbeAsync(fixture.Device().SerialDevice(), nullptr, {}));

        QCOMPARE(result.ErrorCode(), expectedCode);
    }

    void probeOfARealPortNeverSucceeds() {
        Fixture fixture;
        const SerialDevice realPort(QStringLiteral("/dev/ttyUSB0"), 0x10C4, 0xEA60, QStringLiteral("CP2102"));
        // As if the port were there: the simulator itself refuses it.
        EspToolService service(std::make_shared<EspToolLocator>(fixture.ResourceRoot()),
                               std::make_shared<EspToolProcessRunner>(), {},
                               [](const QString&) { return true; });

        const auto result = TaskWaiter::Wait(service.ProbeAsync(realPort, nullptr, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::ConnectionFailed);
        // The text proves that the simulator was started and refused the port. Had the port check
        // ended the probe, the tool would not have run and the code would be PortMissing.
        QVERIFY(result.Diagnostic().contains(QLatin1String("not a simulated port")));
    }

    // The tool says "busy or doesn't exist" for both; a port without a device entry is told apart before the
    // tool runs. The slot's tool records every run it is given.
    void absentPortIsReportedAsMissing_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("probe") << "probe";
        QTest::newRow("backup") << "backup";
        QTest::newRow("write") << "write";
    }
    void absentPortIsReportedAsMissing() {
        QFETCH(QString, operation);
        Fixture fixture;
        const QString runs = fixture.Path(QStringLiteral("runs.txt"));
        // The script leaves a trace before it prints the tool's ambiguous message, so a run that
        // should not have happened shows up as an existing file. The quotes around the apostrophe
        // close the shell string, add the character and open the string again.
        fixture.PutScriptInToolSlots(
            "echo run >> '" + runs.toUtf8() +
            "'\necho 'A fatal error occurred: Could not open /dev/ttyUSB99, the port is "
            "busy or doesn'\\''t exist.'\nexit 2\n");
        // Built without the port check the fixture passes in, so the default one decides about
        // this port.
        EspToolService service(std::make_shared<EspToolLocator>(fixture.ResourceRoot()),
                               std::make_shared<EspToolProcessRunner>());
        const QString port = QStringLiteral("/dev/ttyUSB99");
        // A precondition of the test: on a machine with such a device the port would not count as
        // absent.
        QVERIFY(!QFile::exists(port));
        const DeviceInfo device(SerialDevice(port, 0x10C4, 0xEA60, QStringLiteral("CP2102")),
                                QStringLiteral("ESP32"), FlashSize, SimulatedMac.toUpper(), 460800);
        const auto image = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(5000));
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(5000));

        // The probe's result carries a value and the other two do not, so the probe is converted
        // to the plain type. The initial success is replaced in each branch.
        OperationResult<> result = OperationResult<>::Success();
        if (operation == QLatin1String("probe")) {
            const auto probe = TaskWaiter::Wait(service.ProbeAsync(device.SerialDevice(), nullptr, {}));
            // The error code is dereferenced only on failure, where it is known to be set.
            result = probe.IsSuccess() ? OperationResult<>::Success()
                                       : OperationResult<>::Failure(*probe.ErrorCode(), probe.Diagnostic());
        } else if (operation == QLatin1String("backup")) {
            result = TaskWaiter::Wait(
                service.ReadFlashAsync(device, fixture.Path(QStringLiteral("backup.bin")), nullptr, {}));
        } else {
            result =
                TaskWaiter::Wait(service.WriteFirmwareAsync(device, Package({image, boot}), nullptr, {}));
        }

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::PortMissing);
        QVERIFY2(result.Diagnostic().contains(port), qPrintable(result.Diagnostic()));
        QVERIFY(!QFile::exists(runs));
    }

    void probeCancelledBeforeAnAttemptThrows() {
        Fixture fixture;
        CancellationTokenSource source;
        source.Cancel();
        // A cancelled probe throws, while a write cancelled under way hands back a Cancelled
        // result, as cancellingAWriteKillsTheTool shows. Callers have to be ready for both.
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(fixture.service->ProbeAsync(fixture.Device().SerialDevice(),
                                                                              nullptr, source.Token())));
        // The token is looked at before the tool starts, so not even the first run is logged.
        QVERIFY(fixture.Calls().isEmpty());
    }

    void missingToolIsAnError() {
        Fixture fixture;
        // The folder is never created, so the locator finds no tool. The port check is the
        // fixture's, so that the port does not end the probe first.
        EspToolService service(std::make_shared<EspToolLocator>(fixture.Path(QStringLiteral("empty"))),
                               std::make_shared<EspToolProcessRunner>(), {},
                               Tarnwick::Tests::SimulatedPortExists);
        // A missing tool is a broken installation and no state of the device, so it comes as an
        // exception and not as an error code.
        QVERIFY_THROWS_EXCEPTION(FileNotFoundError, TaskWaiter::Wait(service.ProbeAsync(
                                                        fixture.Device().SerialDevice(), nullptr, {})));
    }

    void dumpRatesAndOutcomes_data() {
        // The faults column lists one fault for each run, separated by commas, and the last one
        // holds for the runs after it: "no_answer,none" fails once and then works, while a lone
        // "short" spoils both attempts.
        QTest::addColumn<int>("probedRate");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QList<int>>("expectedRates");
        QTest::addColumn<QString>("expectedCode");
        // Empty for success, matching the value_or(QString()) in the comparison.
        const QString ok;
        // A device probed at 460800 is read at 230400 at first; 115200 is the fallback.
        QTest::newRow("fast device, first attempt") << 460800 << "none" << QList<int>{230400} << ok;
        QTest::newRow("fast device, fallback")
            << 460800 << "no_answer,none" << QList<int>{230400, 115200} << ok;
        // The fallback rate has been tried already, so there is no second attempt.
        QTest::newRow("exactly 115200")
            << 115200 << "no_answer" << QList<int>{115200} << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        // The fallback is 115200 even where that is faster than the probed rate.
        QTest::newRow("below 115200") << 57600 << "no_answer" << QList<int>{57600, 115200}
                                      << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        QTest::newRow("short at both rates") << 460800 << "short" << QList<int>{230400, 115200}
                                             << Tarnwick::Models::ErrorCodes::BackupSizeMismatch;
        // When both attempts fail, the second decides the code; this row and the next have the
        // same two faults in opposite order.
        QTest::newRow("short, then failed") << 460800 << "short,no_answer" << QList<int>{230400, 115200}
                                            << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        QTest::newRow("failed, then short") << 460800 << "no_answer,short" << QList<int>{230400, 115200}
                                            << Tarnwick::Models::ErrorCodes::BackupSizeMismatch;
    }
    void dumpRatesAndOutcomes() {
        QFETCH(int, probedRate);
        QFETCH(QString, faults);
        QFETCH(QList<int>, expectedRates);
        QFETCH(QString, expectedCode);
        Fixture fixture;
        fixture.Set(QStringLiteral("fault.read_flash=") + faults);
        const QString backup = fixture.Path(QStringLiteral("backup.bin"));
        RecordingSink sink;

        const auto result =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(probedRate), backup, &sink, {}));

        QList<int> rates;
        for (const auto& [command, rate] : fixture.Calls())
            rates << rate;
        QCOMPARE(rates, expectedRates);
        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        // A failed backup leaves no file at its path, so a file found there can be taken for a
        // complete one in these cases.
        QCOMPARE(QFile::exists(backup), expectedCode.isEmpty());
        // A new device's flash reads as 0xFF throughout, and this fixture writes nothing to it.
        if (expectedCode.isEmpty())
            QCOMPARE(ReadAll(backup), QByteArray(FlashSize, char(0xFF)));
        // The diagnostic keeps a heading for each attempt, so the output of a failed first one is
        // not lost when the second goes through.
        QCOMPARE(result.Diagnostic().count(QLatin1String("--- Dump attempt at ")), expectedRates.size());
        // The opening report names the rate of the first attempt and starts at 0, before the tool
        // has printed any progress.
        QCOMPARE(sink.reports.front(),
                 FlashProgress(FlashStage::Reading, 0.0,
                               "Reading memory at " + QString::number(expectedRates.front()) + " baud"));
        VerifyRedacted(result.Diagnostic());
    }

    // Backups and writes tell their failures apart as the probe does, from the same tool output; a slower
    // link is tried only after a failure that may be the link's.
    void backupAndWriteFailuresAreClassified_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<int>("expectedBackupRuns");
        namespace Codes = Tarnwick::Models::ErrorCodes;
        // One run where another rate cannot help: the port is taken, access to it is denied, or
        // the chip is of the wrong kind. The other rows expect two runs, at 230400 and then at
        // 115200.
        QTest::newRow("port held by another program") << "busy" << Codes::PortBusy << 1;
        QTest::newRow("no permission for the port") << "permission" << Codes::PortPermissionDenied << 1;
        QTest::newRow("silent device") << "no_answer" << Codes::ConnectionFailed << 2;
        QTest::newRow("not in download mode") << "wrong_boot" << Codes::WrongBootMode << 2;
        QTest::newRow("device stops answering") << "stops_answering" << Codes::DeviceStoppedAnswering << 2;
        QTest::newRow("wrong chip") << "wrong_chip" << Codes::UnsupportedChip << 1;
    }
    void backupAndWriteFailuresAreClassified() {
        QFETCH(QString, fault);
        QFETCH(QString, expectedCode);
        QFETCH(int, expectedBackupRuns);
        Fixture fixture;
        // Applies to whatever command runs, so one setting serves both the backup and the write
        // below.
        fixture.Set(QStringLiteral("fault.any=") + fault);
        const QString backup = fixture.Path(QStringLiteral("backup.bin"));
        const auto image = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(5000));
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(5000));

        const auto dump =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(), backup, nullptr, {}));
        QCOMPARE(dump.ErrorCode(), expectedCode);
        // Counted before the write starts, because its run would go into the same log.
        QCOMPARE(fixture.Calls().size(), expectedBackupRuns);
        QVERIFY(!QFile::exists(backup));

        const auto write = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({image, boot}), nullptr, {}));
        QCOMPARE(write.ErrorCode(), expectedCode);
    }

    // A chip that falls silent in the midst of a check, a backup or a write is told as one that stopped
    // answering, whichever series of the tool says so in its own words.
    void deviceFallingSilentIsToldInEitherSeries_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("operation");
        // Two series and three operations give six rows.
        for (const QString series : {QStringLiteral("4"), QStringLiteral("5")})
            for (const QString operation :
                 {QStringLiteral("probe"), QStringLiteral("backup"), QStringLiteral("write")})
                QTest::newRow(qPrintable(series + QStringLiteral(".x, ") + operation)) << series << operation;
    }
    void deviceFallingSilentIsToldInEitherSeries() {
        QFETCH(QString, series);
        QFETCH(QString, operation);
        Fixture fixture;
        fixture.Set(QStringLiteral("series=") + series);
        fixture.Set(QStringLiteral("fault.any=stops_answering"));
        // At offset 0 because RunStalledOperation writes it as a confirmed full image; 200000
        // bytes fit into the flash of 524288.
        const auto image = WriteImage(fixture, QStringLiteral("full.bin"), 0, RandomBytes(200000));

        QCOMPARE(RunStalledOperation(fixture, operation, image, {}).value_or(QString()),
                 Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering);
    }

    // A disk that cannot take the dump is no fault of the device: one attempt, reported as storage_error.
    void backupIntoAFullDiskIsAStorageErrorWithoutFallback() {
        Fixture fixture;
        const QString backup = fixture.Path(QStringLiteral("backup.bin"));
        // The dump needs 524288 bytes and the limit is 65536, so writing it fails part of the way.
        // The limit comes after the fixture, so the set-up runs without it.
        const Tarnwick::Tests::FileSizeLimit limit(64 * 1024);

        const auto result =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(), backup, nullptr, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::StorageError);
        QCOMPARE(fixture.Calls().size(), 1);
        QCOMPARE(result.Diagnostic().count(QLatin1String("--- Dump attempt at ")), 1);
        QVERIFY(!QFile::exists(backup));
    }

    // The real tool reads the whole flash before it opens the dump; a folder it may not write is no fault of
    // the link either: one attempt, reported as storage_error.
    void backupIntoAReadOnlyFolderIsAStorageErrorWithoutFallback() {
        Fixture fixture;
        const QString backup = fixture.Path(QStringLiteral("backup.bin"));
        const QString runs = fixture.Path(QStringLiteral("runs.log"));
        // The empty loop over the arguments leaves the last one in $last, which for a backup is
        // the path of the dump. The message thus complains about that file and not about the port,
        // and must not be read as PortPermissionDenied.
        fixture.PutScriptInToolSlots("for last; do :; done\necho run >> '" + runs.toUtf8() +
                                     "'\necho 'Traceback (most recent call last):' >&2\n"
                                     "echo \"PermissionError: [Errno 13] Permission denied: '$last'\" >&2\n"
                                     "exit 1\n");

        const auto result =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(), backup, nullptr, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::StorageError);
        // The script has replaced the simulator, so its own file gives the number of runs in place
        // of Calls().
        QFile log(runs);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll().count("run"), 1);
    }

    void hangingDumpTimesOutAfterOneAttempt() {
        EspToolRunTimeouts timeouts;
        // An overall limit on one dump, short enough for a test; the tool hangs and would not end
        // by itself.
        timeouts.Dump = 4s;
        Fixture fixture(timeouts);
        fixture.Set(QStringLiteral("fault.read_flash=hang"));
        const QString backup = fixture.Path(QStringLiteral("backup.bin"));

        const auto result =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(), backup, nullptr, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::Timeout);
        // A time-out is not followed by a slower attempt, which might hang for just as long.
        QCOMPARE(fixture.Calls().size(), 1);
        // Unlike the failures in dumpRatesAndOutcomes, a time-out leaves the file at the backup
        // path, so its presence alone does not show that a backup succeeded.
        QVERIFY(QFile::exists(backup));
    }

    // A stalled tool ends at the idle limit as a time-out, not at the overall limit; the caller's token only
    // guards the test against a run the idle limit failed to end.
    void silentToolTimesOutAtTheIdleLimit_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("expectedRuns");
        // Each rate is tried and ends at the idle limit in its first run, so the address is never
        // asked for and the number of runs equals the number of rates.
        QTest::newRow("probe, every attempt") << "probe" << int(EspToolService::ProbeBaudRates.size());
        QTest::newRow("backup, first attempt only") << "backup" << 1;
        QTest::newRow("write") << "write" << 1;
    }
    void silentToolTimesOutAtTheIdleLimit() {
        QFETCH(QString, operation);
        QFETCH(int, expectedRuns);
        EspToolRunTimeouts timeouts;
        // Ten minutes lie far beyond the guard's 45 seconds, so a Timeout within the test can come
        // only from the idle limits set next. Three probe attempts at 1.5 seconds of silence stay
        // well below the guard.
        timeouts.Probe = timeouts.Dump = timeouts.Write = 10min;
        timeouts.ProbeIdle = timeouts.DumpIdle = timeouts.WriteIdle = 1500ms;
        Fixture fixture(timeouts);
        fixture.Set(QStringLiteral("fault.any=hang"));
        fixture.Set(QStringLiteral("speedup=4"));
        CancellationTokenSource guard;
        guard.CancelAfter(45s);
        const auto image = WriteImage(fixture, QStringLiteral("full.bin"), 0, RandomBytes(200000));

        std::optional<QString> code;
        try {
            code = RunStalledOperation(fixture, operation, image, guard.Token());
        } catch (const OperationCanceledError&) {
            // Reached when the guard fires and the operation throws, as a probe does. An operation
            // that hands back Cancelled instead fails the comparison with Timeout below.
            QFAIL("The idle limit did not end the stalled run: the guard cancelled it.");
        }

        QCOMPARE(code, Tarnwick::Models::ErrorCodes::Timeout);
        QCOMPARE(fixture.Calls().size(), expectedRuns);
    }

    void writeSortsImagesAndRoundTrips_data() {
        QTest::addColumn<QString>("series");
        QTest::newRow("4.x") << "4";
        QTest::newRow("5.x") << "5";
    }
    void writeSortsImagesAndRoundTrips() {
        QFETCH(QString, series);
        Fixture fixture;
        fixture.Set(QStringLiteral("series=") + series);
        // Out of order on purpose: the write has to sort them to 0x1000, 0x8000, 0xe000, 0x10000,
        // which are the images 1, 2, 3 and 0 in the expected arguments.
        const QList<qint64> offsets{0x10000, 0x1000, 0x8000, 0xe000};
        QList<FirmwareImage> images;
        QList<QByteArray> contents;
        for (const qint64 offset : offsets) {
            // The sizes keep the images apart. The 3000 bytes at 0xe000 end at 60344, below
            // 0x10000 (65536), and the 100000 bytes there end at 165536, inside the flash.
            contents << RandomBytes(offset == 0x10000 ? 100000 : 3000);
            images << WriteImage(fixture, QStringLiteral("image-%1.bin").arg(offset, 0, 16), offset,
                                 contents.back());
        }
        RecordingSink sink;

        const auto write = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package(images), &sink, {}));

        QVERIFY2(write.IsSuccess(), qPrintable(write.Diagnostic()));
        // Completed has to be the last report, with nothing after it that could move the display
        // back.
        QCOMPARE(sink.reports.back(),
                 FlashProgress(FlashStage::Completed, 1.0, EspToolService::WriteCompletedMessage));
        QVERIFY(sink.Has(FlashStage::Writing) && sink.Has(FlashStage::Erasing) &&
                sink.Has(FlashStage::Verifying));
        // Skips the general options and compares from the command on: offset and path in turn,
        // offsets rising and padded to eight hexadecimal digits.
        QCOMPARE(fixture.LastCallArguments().mid(6),
                 QStringList({"write_flash", "0x00001000", images[1].Path(), "0x00008000", images[2].Path(),
                              "0x0000e000", images[3].Path(), "0x00010000", images[0].Path()}));
        VerifyRedacted(write.Diagnostic());

        const QString backup = fixture.Path(QStringLiteral("backup.bin"));
        const auto dump =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(), backup, nullptr, {}));
        QVERIFY2(dump.IsSuccess(), qPrintable(dump.Diagnostic()));
        const QByteArray flash = ReadAll(backup);
        // Reads the images back through the tool and compares each at its own offset, so a swapped
        // pair of path and offset would show even where the sort order is right.
        for (qsizetype index = 0; index < images.size(); ++index)
            QCOMPARE(flash.mid(offsets[index], contents[index].size()), contents[index]);
        // No image covers the first 4096 bytes, so they have to be blank still.
        QCOMPARE(flash.mid(0, 0x1000), QByteArray(0x1000, char(0xFF)));
    }

    void writeFailures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expectedCode");
        // A write whose output lacks the verification line counts as failed, because nothing shows
        // that the flash holds the image.
        QTest::newRow("no verification line")
            << "no_verify" << Tarnwick::Models::ErrorCodes::VerificationMissing;
        QTest::newRow("verification mismatch")
            << "md5_mismatch" << Tarnwick::Models::ErrorCodes::VerificationFailed;
        QTest::newRow("busy port") << "busy" << Tarnwick::Models::ErrorCodes::PortBusy;
    }
    void writeFailures() {
        QFETCH(QString, fault);
        QFETCH(QString, expectedCode);
        Fixture fixture;
        // Only the write command fails; other commands of the device are not touched by this
        // setting.
        fixture.Set(QStringLiteral("fault.write_flash=") + fault);
        const auto image = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(5000));
        const auto other = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(5000));
        RecordingSink sink;

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({image, other}), &sink, {}));

        QCOMPARE(result.ErrorCode(), expectedCode);
        // The display must not show a finished write when the result says otherwise.
        QVERIFY(!sink.Has(FlashStage::Completed));
        VerifyRedacted(result.Diagnostic());
    }

    void writeStopsWhenAnotherDeviceAnswers_data() {
        QTest::addColumn<QString>("series");
        QTest::newRow("4.x") << "4";
        QTest::newRow("5.x") << "5";
    }
    // Another thermometer behind the checked port: the tool is stopped when it names the device it reached,
    // before the stub and long before a block is written; the flash stays as it was.
    void writeStopsWhenAnotherDeviceAnswers() {
        QFETCH(QString, series);
        Fixture fixture;
        fixture.Set(QStringLiteral("series=") + series);
        fixture.Set(QStringLiteral("mac=24:0a:c4:5e:00:99"));
        // A fifth of the real pace, which leaves the service ample time to stop the tool between
        // naming the device and erasing.
        fixture.Set(QStringLiteral("speedup=0.2"));
        const auto image = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(5000));
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(4096));
        RecordingSink sink;

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({image, boot}), &sink, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::DeviceChanged);
        QVERIFY(!sink.Has(FlashStage::Erasing) && !sink.Has(FlashStage::Writing));
        // The image path is on the tool's command line, so this shows that the process is gone by
        // the time the result arrives, not merely told to stop.
        QVERIFY(!ProcessWithArgumentRuns(image.Path()));
        VerifyRedacted(result.Diagnostic());
        // Read from the device's own flash: a backup through the tool would reach the other device too.
        QCOMPARE(ReadAll(FlashPath(fixture)), QByteArray(FlashSize, char(0xFF)));
    }

    void writeGoesOnlyToTheCheckedDeviceNamedFirst_data() { AnsweringDeviceRows(); }
    // The tool must name the checked device, in whatever form, before it uploads its stub or goes on without
    // one; otherwise it ends there, at real pace long before it erases, and the flash stays as it was.
    void writeGoesOnlyToTheCheckedDeviceNamedFirst() {
        const AnsweringDevice device = AnsweringDevice::OfTheCurrentRow();
        const QString& expectedCode = device.expectedCode;
        Fixture fixture;
        // Has to come before the write, as the returned bytes are the yardstick for an untouched
        // flash.
        const QByteArray earlier = FillFlash(fixture);
        fixture.Simulate(device.Settings(QStringLiteral("1")));
        const QByteArray appBytes = RandomBytes(5000);
        const QByteArray bootBytes = RandomBytes(4096);
        const auto app = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, appBytes);
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, bootBytes);
        RecordingSink sink;

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({app, boot}), &sink, {}));

        VerifyRedacted(result.Diagnostic());
        const QByteArray flash = ReadAll(FlashPath(fixture));
        // The rows with the checked address in another notation end in this branch: here the write
        // must have reached the flash, so that a service that refused everything would not pass.
        if (expectedCode.isEmpty()) {
            QVERIFY2(result.IsSuccess(), qPrintable(result.Diagnostic()));
            QCOMPARE(flash.mid(0x10000, appBytes.size()), appBytes);
            QCOMPARE(flash.mid(0x1000, bootBytes.size()), bootBytes);
            return;
        }
        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        QVERIFY(!sink.Has(FlashStage::Erasing) && !sink.Has(FlashStage::Writing));
        // The whole flash is compared, not just the areas of the two images, so an erase elsewhere
        // would show too.
        QVERIFY(flash == earlier);
        QVERIFY(!ProcessWithArgumentRuns(app.Path()));
    }

    void writeIsStoppedWhileTheCallingThreadIsHeld_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("macForm");
        QTest::addColumn<QString>("expectedCode");
        const QString changed = Tarnwick::Models::ErrorCodes::DeviceChanged;
        const QString unidentified = Tarnwick::Models::ErrorCodes::DeviceUnidentified;
        QTest::newRow("another MAC, 4.x") << "4" << OtherMac << "colon" << changed;
        QTest::newRow("another MAC, 5.x") << "5" << OtherMac << "colon" << changed;
        QTest::newRow("the checked MAC not named, 4.x") << "4" << SimulatedMac << "none" << unidentified;
        QTest::newRow("the checked MAC not named, 5.x") << "5" << SimulatedMac << "none" << unidentified;
    }
    // The verdict on the tool's lines does not wait for the thread that started the write: held for 3 s as
    // the tool starts at real pace, long enough for it to upload its stub, erase and write, that thread
    // finds the tool stopped where it named another device or began to work unnamed, and the flash as it was.
    void writeIsStoppedWhileTheCallingThreadIsHeld() {
        QFETCH(QString, series);
        QFETCH(QString, mac);
        QFETCH(QString, macForm);
        QFETCH(QString, expectedCode);
        Fixture fixture;
        const QByteArray earlier = FillFlash(fixture);
        // The stub setting is left as the device was created with it; only series, address, its
        // form and the pace matter here.
        fixture.Simulate({QStringLiteral("sim-set"), Port, QStringLiteral("series=") + series,
                          QStringLiteral("mac=") + mac, QStringLiteral("mac_form=") + macForm,
                          QStringLiteral("speedup=1")});
        const auto app = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(5000));
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(4096));
        RecordingSink sink;

        // The write is started but not waited for, so it is under way while this thread holds
        // still. The variable is not const, since the task is moved into Wait later.
        auto write = fixture.service->WriteFirmwareAsync(fixture.Device(), Package({app, boot}), &sink, {});
        // Held from the tool's exec on: waiting for it does not let the event loop turn either.
        QDeadlineTimer execDeadline(5000);
        // Sleeping in small steps does not process events. Waiting through TaskWaiter here would
        // let the event loop run and defeat the purpose of the test.
        while (!ProcessWithArgumentRuns(app.Path()) && !execDeadline.hasExpired())
            QThread::msleep(1);
        QVERIFY2(!execDeadline.hasExpired(), "The tool did not start with the write.");
        QThread::sleep(3);
        // The first moment the event loop can turn again; the verdict has to have been reached
        // before.
        const auto result = TaskWaiter::Wait(std::move(write));

        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        QVERIFY(ReadAll(FlashPath(fixture)) == earlier);
        QVERIFY(!sink.Has(FlashStage::Erasing) && !sink.Has(FlashStage::Writing));
        // Nothing was erased or written, so the other device must not be marked as interrupted.
        QVERIFY(!QFile::exists(fixture.markers->MarkerPath(OtherMac)));
    }

    void lateVerdictTellsWhatTheToolReported_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("expectedCode");
        namespace Codes = Tarnwick::Models::ErrorCodes;
        // The pieces are joined into the output of a run that got further and further. The address
        // is a piece of its own, so that rows can leave it out.
        const QByteArray chip = "esptool.py v4.12.0\nSerial port /dev/ttySIM0\nConnecting....\n"
                                "Chip is ESP32-D0WD-V3 (revision v3.1)\n";
        const QByteArray otherMac = "MAC: 24:0a:c4:5e:00:99\n";
        const QByteArray stub = "Uploading stub...\nRunning stub...\nStub running...\n"
                                "Changing baud rate to 460800\nChanged.\n";
        // The announced range, 0x1000 to 0x1fff, is the 4096 bytes of the boot image used below.
        const QByteArray erased = "Configuring flash size...\n"
                                  "Flash will be erased from 0x00001000 to 0x00001fff...\n";
        const QByteArray written = "Compressed 4096 bytes to 4119...\nWriting at 0x00001000... (100 %)\n";
        QTest::newRow("another MAC, stub and baud rate only")
            << chip + otherMac + stub << Codes::DeviceChanged;
        // The announcement of an erase is enough to count as partly written, even with no block
        // reported: the old content may be gone by then.
        QTest::newRow("another MAC, then the erase announced")
            << chip + otherMac + stub + erased << Codes::DeviceChangedPartlyWritten;
        QTest::newRow("another MAC, then blocks written")
            << chip + otherMac + stub + erased + written << Codes::DeviceChangedPartlyWritten;
        // Uploading the stub touches no flash according to the output, so this is not told as
        // partly written.
        QTest::newRow("no MAC, stub only") << chip + stub << Codes::DeviceUnidentified;
        QTest::newRow("no MAC, then blocks written")
            << chip + stub + erased + written << Codes::DeviceUnidentifiedPartlyWritten;
    }
    // A tool whose lines are read only after it went on (all of them at once here, as after a held reader):
    // the write tells that the thermometer that answered may have been partly written exactly when the tool
    // reported erasing or writing, and keeps a marker for that thermometer when it named itself.
    void lateVerdictTellsWhatTheToolReported() {
        QFETCH(QByteArray, output);
        QFETCH(QString, expectedCode);
        Fixture fixture;
        // The output goes through a file, so the script needs no quoting of its line breaks and
        // parentheses.
        QFile printed(fixture.Path(QStringLiteral("printed.txt")));
        QVERIFY(printed.open(QIODevice::WriteOnly));
        printed.write(output);
        printed.close();
        // One write of the whole output, then a tool that would go on for a while.
        fixture.PutScriptInToolSlots("cat '" + printed.fileName().toUtf8() + "'\nsleep 30\n");
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(4096));
        const auto app = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(4096));

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({app, boot}), nullptr, {}));

        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        const auto marker = TaskWaiter::Wait(fixture.markers->FindAsync(OtherMac));
        // A marker is kept by address, so the rows without one cannot have it, even where blocks
        // were written. For an address with just the stub running there is nothing to mark.
        QCOMPARE(marker.has_value(),
                 expectedCode == Tarnwick::Models::ErrorCodes::DeviceChangedPartlyWritten);
        if (marker) {
            QCOMPARE(marker->packageName, QStringLiteral("Package"));
            // The name comes from Package(), and the reason says that the write did not run to its
            // end.
            QCOMPARE(marker->reason, WriteMarkerStore::Reason::Interrupted);
        }
        // The checked device was not the one reached, so it must not be marked as half written.
        QVERIFY(!QFile::exists(fixture.markers->MarkerPath(SimulatedMac)));
    }

    void deviceFactsWithoutAMacAreNeverBackedUpOrWritten_data() {
        QTest::addColumn<QString>("mac");
        QTest::newRow("empty") << QString();
        // Five pairs instead of six: text that looks like an address but cannot identify a device.
        QTest::newRow("not a MAC address") << QStringLiteral("24:0a:c4:5e:00");
    }
    // Nothing to compare the device on the port against: the tool does not even start.
    void deviceFactsWithoutAMacAreNeverBackedUpOrWritten() {
        QFETCH(QString, mac);
        Fixture fixture;
        const DeviceInfo checked = fixture.Device();
        // The fixture's facts with only the address exchanged, so a refusal can come from nothing
        // else.
        const DeviceInfo unchecked(checked.SerialDevice(), checked.Chip(), checked.FlashSizeBytes(), mac,
                                   checked.BaudRate());
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(4096));
        const auto app = WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(4096));

        const auto backup = TaskWaiter::Wait(fixture.service->ReadFlashAsync(
            unchecked, fixture.Path(QStringLiteral("backup.bin")), nullptr, {}));
        const auto write = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(unchecked, Package({app, boot}), nullptr, {}));

        QCOMPARE(backup.ErrorCode(), Tarnwick::Models::ErrorCodes::DeviceUnidentified);
        QCOMPARE(write.ErrorCode(), Tarnwick::Models::ErrorCodes::DeviceUnidentified);
        // Both operations are refused up front, so neither the backup nor the write leaves a run
        // in the log.
        QCOMPARE(fixture.Calls().size(), 0);
    }

    void backupIsKeptOnlyOfTheCheckedDeviceNamedFirst_data() { AnsweringDeviceRows(); }
    // A dump of another device, or of one that never named itself, is never kept under the checked one's
    // name, nor tried again at a slower rate.
    void backupIsKeptOnlyOfTheCheckedDeviceNamedFirst() {
        const AnsweringDevice device = AnsweringDevice::OfTheCurrentRow();
        const QString& expectedCode = device.expectedCode;
        Fixture fixture;
        const QByteArray earlier = FillFlash(fixture);
        // A run to be stopped goes at real pace, so that the moment of the stop matters; a whole dump at real
        // pace would take half a minute.
        fixture.Simulate(device.Settings(expectedCode.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")));
        const QString backup = fixture.Path(QStringLiteral("backup.bin"));
        RecordingSink sink;

        const auto result =
            TaskWaiter::Wait(fixture.service->ReadFlashAsync(fixture.Device(), backup, &sink, {}));

        VerifyRedacted(result.Diagnostic());
        if (expectedCode.isEmpty()) {
            QVERIFY2(result.IsSuccess(), qPrintable(result.Diagnostic()));
            // Here the dump is compared with the random content put in before, so a dump of a
            // blank or another flash would not pass.
            QVERIFY(ReadAll(backup) == earlier);
            return;
        }
        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        QVERIFY(!QFile::exists(backup));
        // A slower rate would reach the same device again, so a wrong or unnamed device ends the
        // backup at the first run.
        QCOMPARE(fixture.Calls().size(), 1);
        // The opening report at 0 is allowed; a fraction above 0 would mean that content of the
        // wrong device was already being read. Reports without a fraction count as 0.
        QVERIFY(std::none_of(sink.reports.begin(), sink.reports.end(),
                             [](const FlashProgress& report) { return report.Fraction().value_or(0) > 0; }));
        // The dump's path is an argument of the tool, so a process still carrying it could write
        // the file after it was removed.
        QVERIFY(!ProcessWithArgumentRuns(backup));
    }

    void demonstrationFirmwareGoesOnlyToTheSimulator_data() {
        QTest::addColumn<QString>("supportFolder");
        QTest::addColumn<bool>("toolIsSimulator");
        QTest::addColumn<bool>("written");
        QTest::newRow("demonstration support image, simulator") << "factory" << true << true;
        QTest::newRow("demonstration support image, another tool") << "factory" << false << false;
        // The same image reached by another path: a plain comparison of the path with the
        // demonstration folder would miss it.
        QTest::newRow("demonstration support image through a link, another tool") << "link" << false << false;
        QTest::newRow("own images, another tool") << "downloads" << false << true;
    }
    // The demonstration package's images, and releases that take support images from it, go only to the
    // simulator; with any other tool the package is refused before the tool runs.
    void demonstrationFirmwareGoesOnlyToTheSimulator() {
        QFETCH(QString, supportFolder);
        QFETCH(bool, toolIsSimulator);
        QFETCH(bool, written);
        Fixture fixture;
        QDir folder(fixture.Path(QString()));
        // WriteImage creates no folders, so both have to exist before the images are written.
        QVERIFY(folder.mkpath(QStringLiteral("factory")) && folder.mkpath(QStringLiteral("downloads")));
        QVERIFY(QFile::link(fixture.Path(QStringLiteral("factory")), fixture.Path(QStringLiteral("link"))));
        // Only this image moves between the folders; the application always lies in downloads. One
        // image from the demonstration folder is thus enough to refuse the whole package.
        const auto support =
            WriteImage(fixture, supportFolder + QStringLiteral("/boot.bin"), 0x1000, RandomBytes(4096));
        const auto application =
            WriteImage(fixture, QStringLiteral("downloads/application.bin"), 0x10000, RandomBytes(8192));
        // The slot holds the simulator in every row, and the flag merely tells the service
        // otherwise. That way Calls() can count the runs even where the tool is said to be another
        // one.
        EspToolService service(
            std::make_shared<EspToolLocator>(fixture.ResourceRoot()),
            std::make_shared<EspToolProcessRunner>(), EspToolRunTimeouts{},
            Tarnwick::Tests::SimulatedPortExists,
            DemonstrationFirmware(fixture.Path(QStringLiteral("factory")), toolIsSimulator));

        const auto result = TaskWaiter::Wait(
            service.WriteFirmwareAsync(fixture.Device(), Package({support, application}), nullptr, {}));

        QCOMPARE(result.IsSuccess(), written);
        QCOMPARE(fixture.Calls().size(), written ? 1 : 0);
        if (!written)
            QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::DemonstrationFirmwareRefused);
    }

    void singleImageGuard_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("written");
        // Both conditions have to hold: the package is confirmed and the image starts at 0. Each
        // of the other rows breaks one of them.
        QTest::newRow("confirmed full image") << qint64(0) << true << true;
        QTest::newRow("unconfirmed full image") << qint64(0) << false << false;
        QTest::newRow("confirmed, not at 0") << qint64(0x10000) << true << false;
    }
    void singleImageGuard() {
        QFETCH(qint64, offset);
        QFETCH(bool, confirmed);
        QFETCH(bool, written);
        Fixture fixture;
        // 8192 bytes fit into the flash at either offset, so a refusal comes from the guard and
        // not from the size.
        const auto image = WriteImage(fixture, QStringLiteral("full.bin"), offset, RandomBytes(8192));

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({image}, confirmed), nullptr, {}));

        QCOMPARE(result.IsSuccess(), written);
        QCOMPARE(fixture.Calls().size(), written ? 1 : 0);
        if (!written) {
            QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::UnconfirmedFullImage);
            QCOMPARE(result.Diagnostic(), EspToolService::UnconfirmedFullImageText);
        }
    }

    // An image running past the end of the probed flash would wrap around onto the bootloader.
    void imageEndingBeyondTheFlashIsRefusedUnwritten_data() {
        QTest::addColumn<qint64>("applicationSize");
        QTest::addColumn<bool>("refused");
        // From 0x10000 there are 524288 - 65536 = 458752 bytes left. One more ends at 524289 and
        // is refused, while exactly 458752 end at 524288 and are written.
        QTest::newRow("one byte beyond") << FlashSize - 0x10000 + 1 << true;
        QTest::newRow("far beyond") << 4 * FlashSize << true;
        QTest::newRow("up to the end") << FlashSize - 0x10000 << false;
    }
    void imageEndingBeyondTheFlashIsRefusedUnwritten() {
        QFETCH(qint64, applicationSize);
        QFETCH(bool, refused);
        Fixture fixture;
        const auto application =
            WriteImage(fixture, QStringLiteral("app.bin"), 0x10000, RandomBytes(applicationSize));
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(4096));

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({application, boot}), nullptr, {}));

        QCOMPARE(result.ErrorCode().value_or(QString()),
                 refused ? Tarnwick::Models::ErrorCodes::ImageBeyondFlash : "");
        QCOMPARE(fixture.Calls().size(), refused ? 0 : 1);
        // The diagnostic is nothing but the path of the offending image, so the user can be told
        // which file does not fit.
        if (refused)
            QCOMPARE(result.Diagnostic(), application.Path());
    }

    // Both series report a backup as it goes, as reading, in plain text.
    void dumpProgressIsLiveReadingInPlainText_data() {
        QTest::addColumn<QString>("series");
        QTest::newRow("4.x redraws with backspaces") << "4";
        QTest::newRow("5.x redraws with carriage returns") << "5";
    }
    void dumpProgressIsLiveReadingInPlainText() {
        QFETCH(QString, series);
        Fixture fixture;
        fixture.Set(QStringLiteral("series=") + series);
        RecordingSink sink;

        const auto result = TaskWaiter::Wait(fixture.service->ReadFlashAsync(
            fixture.Device(), fixture.Path(QStringLiteral("backup.bin")), &sink, {}));

        QVERIFY2(result.IsSuccess(), qPrintable(result.Diagnostic()));
        QList<double> fractions;
        for (const FlashProgress& report : sink.reports) {
            // The percentages of a backup resemble those of a write, so they must not be reported
            // under the writing stage.
            QVERIFY2(report.Stage() != FlashStage::Writing, qPrintable(report.Message().left(200)));
            // The tool redraws one line over and over. If the redraws were not cut apart, they
            // would arrive as one long message.
            QVERIFY2(report.Message().size() < 200, qPrintable(report.Message().left(200)));
            // Backspace (0x08) and carriage return (0x0D) lie below 0x20, so neither series' way
            // of redrawing may leak into the text.
            for (const QChar character : report.Message())
                QVERIFY2(character.unicode() >= 0x20, qPrintable(report.Message()));
            if (report.Fraction())
                fractions.append(*report.Fraction());
        }
        // More than a start and an end: the progress has to arrive while the dump runs.
        QVERIFY2(fractions.size() > 10, qPrintable(QString::number(fractions.size())));
        // Equal neighbours are allowed, steps back are not.
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
    }

    // A tool's figures that go backwards within an image, or are no plain percentage, never move the bar
    // back.
    void writeProgressNeverGoesBackWithinAnImage() {
        Fixture fixture;
        // The address comes first because the write goes on only for the checked device. The
        // printf format is repeated for each argument, so each becomes a line of its own.
        fixture.PutScriptInToolSlots("printf '%s\\n' 'MAC: " + SimulatedMac.toUtf8() +
                                     "' 'Compressed 9000 bytes to 4000...' "
                                     "'Writing at 0x00010000... (90 %)' 'Writing at 0x00010000... (40 %)' "
                                     "'Writing at 0x00010000... (5 %)' 'Writing at 0x00010000... (-5 %)' "
                                     "'Writing at 0x00010000... (1e3 %)' 'Writing at 0x00010000... (0x50 %)' "
                                     "'Writing at 0x00010000... (100 %)' 'Wrote 9000 bytes at 0x00010000...' "
                                     "'Hash of data verified.' 'Compressed 5000 bytes to 3000...' "
                                     "'Writing at 0x00020000... (10 %)' 'Writing at 0x00020000... (5 %)' "
                                     "'Writing at 0x00020000... (100 %)' 'Wrote 5000 bytes at 0x00020000...' "
                                     "'Hash of data verified.'\n");
        // Sizes and offsets match the figures in the script: 9000 bytes at 0x10000 and 5000 at
        // 0x20000.
        const auto first = WriteImage(fixture, QStringLiteral("first.bin"), 0x10000, RandomBytes(9000));
        const auto second = WriteImage(fixture, QStringLiteral("second.bin"), 0x20000, RandomBytes(5000));
        RecordingSink sink;

        const auto result = TaskWaiter::Wait(
            fixture.service->WriteFirmwareAsync(fixture.Device(), Package({first, second}), &sink, {}));

        QVERIFY2(result.IsSuccess(), qPrintable(result.Diagnostic()));
        QList<double> fractions;
        for (const FlashProgress& report : sink.reports) {
            // A report without a fraction is entered as -1, which no real fraction can be, so it
            // keeps its place in the sequence.
            if (report.Stage() == FlashStage::Writing)
                fractions.append(report.Fraction().value_or(-1));
        }
        // Ten writing lines give ten values. 90 % gives 0.9, and 40 % and 5 % are held there; -5,
        // 1e3 and 0x50 are no plain percentages and give no fraction; 100 % gives 1.0. The second
        // image starts anew at 0.1, holds it against 5 % and ends at 1.0.
        QCOMPARE(fractions, (QList<double>{0.9, 0.9, 0.9, -1, -1, -1, 1.0, 0.1, 0.1, 1.0}));
    }

    void cancellingAWriteKillsTheTool() {
        Fixture fixture;
        // At real pace the 400000 bytes take long enough for the cancellation to fall into the
        // middle of the write.
        fixture.Set(QStringLiteral("speedup=1"));
        const auto image = WriteImage(fixture, QStringLiteral("big.bin"), 0x10000, RandomBytes(400000));
        const auto boot = WriteImage(fixture, QStringLiteral("boot.bin"), 0x1000, RandomBytes(4096));
        CancellationTokenSource source;
        RecordingSink sink;
        // Cancels from inside the report, at the first writing report with a fraction, so the
        // flash is being changed at that moment. The source is declared before the sink and
        // outlives the reference captured here.
        sink.onReport = [&source](const FlashProgress& report) {
            if (report.Stage() == FlashStage::Writing && report.Fraction())
                source.Cancel();
        };

        const auto result = TaskWaiter::Wait(fixture.service->WriteFirmwareAsync(
            fixture.Device(), Package({image, boot}), &sink, source.Token()));

        // Once the tool is writing, a cancellation comes back as a result and not as an exception,
        // so the caller still gets to handle the interrupted write.
        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::Cancelled);
        QVERIFY(!sink.Has(FlashStage::Completed));
        QVERIFY(!ProcessWithArgumentRuns(image.Path()));
    }
};

// Creates an application without a user interface, so the tests run on machines with no display.
// The include after it is needed because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestEspToolService)
#include "tst_EspToolService.moc"
