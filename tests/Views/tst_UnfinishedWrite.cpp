#include "Application/App.h"
#include "Application/CompositionRoot.h"
#include "LiveAppearance.h"
#include "Models/ErrorCodes.h"
#include "Resources/Strings/Lang.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/ChildProcesses.h"
#include "Support/GuiDriver.h"
#include "Support/SerialPortFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

using namespace Tarnwick;
using Resources::Strings::Lang;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::SerialPortFixture;

namespace {

constexpr int WaitTimeout = 60000;
const QString Email = QStringLiteral("anna@example.com");
const QString PortName = QStringLiteral("ttySIM3");
const QString Mac = QStringLiteral("24:6f:28:aa:bb:cc");
const QString OtherMac = QStringLiteral("24:6f:28:dd:ee:ff");
// Set for a copy of this test that runs one operation in the real application until it is killed: the
// folder the parent test runs in, and the operation ("write" or "backup"; "write until signalled" runs the
// application's event loop as the program does, ending on a termination signal).
const char* const ChildHomeVariable = "TARNWICK_TEST_CHILD_HOME";
const char* const ChildOperationVariable = "TARNWICK_TEST_CHILD_OPERATION";
const QByteArray OperatingLine = "operating";
const QString WriteUntilSignalled = QStringLiteral("write until signalled");
// Writes to the checked port after another thermometer took its place, at real pace, and tells on its
// standard output what the page said of the write (TellsLine) and what the next check found (FoundLine).
const QString WriteToAnotherThermometer = QStringLiteral("write to another thermometer");
const QByteArray ToldLine = "told\t";
const QByteArray FoundLine = "found\t";

// Tools orphaned by a killed application that still work on a port below folder: those of any parent but
// the living ones.
void EndOrphanedTools(const QString& folder, const QList<qint64>& livingParents) {
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!commandLine.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(status.readAll());
        const bool living = std::any_of(livingParents.cbegin(), livingParents.cend(), [&text](qint64 parent) {
            return text.contains(QStringLiteral("\nPPid:\t%1\n").arg(parent));
        });
        if (text.startsWith(QStringLiteral("Name:\tesptool\n")) &&
            commandLine.readAll().contains(folder.toUtf8()) && !living)
            ::kill(pid.toInt(), SIGKILL);
    }
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a child told on a line of its own that starts with the label, newlines written as "\n".
QString ToldByChild(const QByteArray& output, const QByteArray& label) {
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(label))
            return QString::fromUtf8(line.mid(label.size()))
                .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    }
    return QString();
}

QStringList PartialBackups() {
    return QDir(QDir(Services::ApplicationIdentity::DataFolder())
                    .filePath(Services::FirmwareRepository::FirmwareFolderName + QLatin1Char('/') +
                              Services::FirmwareRepository::BackupsFolderName))
        .entryList({QLatin1Char('*') + Services::FirmwareRepository::PartialSuffix}, QDir::Files);
}

// Every file in the backups' folder, whole dumps and partial ones.
QStringList BackupFiles() {
    return QDir(QDir(Services::ApplicationIdentity::DataFolder())
                    .filePath(Services::FirmwareRepository::FirmwareFolderName + QLatin1Char('/') +
                              Services::FirmwareRepository::BackupsFolderName))
        .entryList(QDir::Files);
}

QString MarkerPath(const QString& mac = Mac) {
    return Services::WriteMarkerStore(Services::ApplicationIdentity::DataFolder()).MarkerPath(mac);
}

// The text of a template up to its first value.
QString TemplateHead(const QString& text) {
    return text.left(text.indexOf(QLatin1Char('%')));
}

} // namespace

// The real application on a simulated thermometer, interrupted as a user would interrupt it: a way back or a
// close during a write, a cancel, a failed verification, the cable pulled, and an application killed in the
// middle of its operation (a copy of this test in a child process, running the operation until it is killed).
class tst_UnfinishedWrite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wayBackDuringWriteAsksFirst_data();
    void wayBackDuringWriteAsksFirst();
    void closeDuringWriteAsksAndEndsTheWriteFirst();
    void closeDuringBackupEndsItBeforeTheWindowGoes();
    void incompleteIsToldOnlyOfAWriteThatDidNotFinish_data();
    void incompleteIsToldOnlyOfAWriteThatDidNotFinish();
    void unfinishedWriteIsToldAsSuch_data();
    void unfinishedWriteIsToldAsSuch();
    void unpluggedBackupIsToldAsADisappearance();
    void anotherDeviceOnThePortIsNotWritten();
    void anotherDeviceOnThePortIsNotBackedUp_data();
    void anotherDeviceOnThePortIsNotBackedUp();
    void anotherThermometerIsNotWrittenWhileTheWindowIsHeld_data();
    void anotherThermometerIsNotWrittenWhileTheWindowIsHeld();
    void writeToAnotherThermometerWhileTheApplicationStoodStillIsToldTruly();
    void killedWriteIsToldAtTheNextProbe();
    void terminationSignalDuringWriteEndsItAsAClose_data();
    void terminationSignalDuringWriteEndsItAsAClose();
    void abandonedBackupIsClearedAtStartUnlessOneRuns();
    void childOperatesUntilKilled();

private:
    bool IsChild() const { return qEnvironmentVariableIsSet(ChildOperationVariable); }
    QQuickItem* Find(const char* name) const { return gui_.Find(QLatin1String(name)); }
    QObject* OpenDialog() const { return gui_.OpenDialog(); }
    QString DialogText() const;
    QString Text(const char* name) const { return Find(name)->property("text").toString(); }
    bool Visible(const char* name) const { return Find(name) && Find(name)->isVisible(); }
    double Value(const char* name) const { return Find(name)->property("value").toDouble(); }
    void Click(const char* name) { QVERIFY(gui_.Click(QLatin1String(name))); }
    void ClickInDialog(const char* name);
    void Accept() { QVERIFY(gui_.AcceptAlert()); }
    void Screenshots(const QString& name);
    void StartApp();
    void Probe();
    void StartWrite();
    void StartBackup();
    void Plug();
    void Unplug();
    std::unique_ptr<QProcess> StartChild(const QString& operation);
    void WriteToAnotherThermometerAndTell();
    QString FlashPath() const { return QDir(port_).filePath(QStringLiteral("flash.bin")); }

    std::unique_ptr<QTemporaryDir> temporaryHome_;
    QString home_;
    QString port_;
    SerialPortFixture ports_;
    BackendStandIn backend_;
    bool plugged_ = false;
    Tests::GuiDriver gui_;
    QQuickWindow* window_ = nullptr;
};

void tst_UnfinishedWrite::initTestCase() {
    home_ = qEnvironmentVariable(ChildHomeVariable);
    if (home_.isEmpty()) {
        temporaryHome_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temporaryHome_->isValid());
        home_ = temporaryHome_->path();
    }
    QVERIFY(ports_.IsValid());
    const QString devices = QDir(home_).filePath(QStringLiteral("devices"));
    qputenv("TARNWICK_ESPTOOL_SIM_DIR", QFile::encodeName(devices));
    qputenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData(), QFile::encodeName(devices));
    port_ = QDir(devices).filePath(PortName);
    if (Tests::GuiDriver::ToolInSlot().isEmpty())
        QSKIP("The tool slot holds a real esptool: there is no simulated device to write.");
    Tests::GuiDriver::IsolateHome(home_);
    qputenv(CompositionRoot::SysfsRootVariable.toUtf8().constData(), ports_.SysfsRoot().toUtf8());
    // A child talks to its parent's backend: a stand-in of its own would outlive its kill.
    if (!IsChild()) {
        QVERIFY2(backend_.Start(), qPrintable(backend_.ErrorString()));
        qputenv("TARNWICK_BACKEND_URL", backend_.BaseUrl().toString().toUtf8());
    }
    App::SetApplicationIdentity();
    Services::AppPreferences::Set(Services::AppPreferences::RegisteredEmailKey, Email);
}

// A fresh thermometer, plugged in, with no trace of earlier tests, at a pace that probes in a moment and
// backs up in about half a minute. A child works on the parent's device as it is.
void tst_UnfinishedWrite::init() {
    if (!IsChild()) {
        QVERIFY(Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-create"), port_,
                                                 QStringLiteral("flash_size=4MB"),
                                                 QStringLiteral("speedup=4"), QStringLiteral("mac=") + Mac}));
        QDir(Services::ApplicationIdentity::DataFolder()).removeRecursively();
    }
    Plug();
}

void tst_UnfinishedWrite::cleanup() {
    gui_.Stop();
    window_ = nullptr;
    EndOrphanedTools(home_, {QCoreApplication::applicationPid()});
}

QString tst_UnfinishedWrite::DialogText() const {
    QObject* dialog = OpenDialog();
    QObject* text = dialog ? dialog->findChild<QObject*>(QStringLiteral("MessageDialogText")) : nullptr;
    return text ? text->property("text").toString() : QString();
}

void tst_UnfinishedWrite::ClickInDialog(const char* name) {
    QObject* dialog = OpenDialog();
    QVERIFY(dialog);
    QVERIFY(gui_.Click(dialog->findChild<QQuickItem*>(QLatin1String(name)), QLatin1String(name)));
}

void tst_UnfinishedWrite::Screenshots(const QString& name) {
    for (const bool dark : {false, true}) {
        Theme::LiveAppearance::Instance().SetDark(dark);
        QVERIFY(QQuickTest::qWaitForPolish(window_));
        QVERIFY(!gui_.SaveScreenshot(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                     .isEmpty());
    }
    Theme::LiveAppearance::Instance().SetDark(false);
}

void tst_UnfinishedWrite::StartApp() {
    QVERIFY(gui_.Start());
    window_ = gui_.Window();
    gui_.Application().Shell().PushPage(Services::PageKind::Connecting);
    QTRY_COMPARE_WITH_TIMEOUT(gui_.TopPageName(), QStringLiteral("ConnectingPage"), WaitTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == port_, WaitTimeout);
}

void tst_UnfinishedWrite::Probe() {
    Click("CheckConnectionButton");
    QTRY_VERIFY_WITH_TIMEOUT(Text("ConnectionStatusLabel") == QStringLiteral("Ready"), WaitTimeout);
}

// The write of the factory package, after its warning, at a pace at which it lasts about half a minute,
// until its progress shows.
void tst_UnfinishedWrite::StartWrite() {
    QVERIFY(
        Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, QStringLiteral("speedup=0.2")}));
    Click("UploadButton");
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(Visible("FlashProgressBar") && Value("FlashProgressBar") > 0.02, WaitTimeout);
}

void tst_UnfinishedWrite::StartBackup() {
    Click("DownloadButton");
    QTRY_VERIFY_WITH_TIMEOUT(Visible("BackupProgressBar") && Value("BackupProgressBar") > 0.02, WaitTimeout);
}

void tst_UnfinishedWrite::Plug() {
    if (plugged_)
        return;
    ports_.AddUsbPort(PortName, QStringLiteral("10c4"), QStringLiteral("ea60"),
                      QStringLiteral("CP2102N USB to UART Bridge Controller"),
                      QStringLiteral("Silicon Labs"));
    plugged_ = true;
}

void tst_UnfinishedWrite::Unplug() {
    ports_.RemovePort(PortName);
    plugged_ = false;
}

void tst_UnfinishedWrite::wayBackDuringWriteAsksFirst_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("back arrow") << QStringLiteral("arrow");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Alt+Left") << QStringLiteral("alt-left");
    QTest::newRow("mouse back button") << QStringLiteral("mouse");
}

void tst_UnfinishedWrite::wayBackDuringWriteAsksFirst() {
    QFETCH(QString, way);
    StartApp();
    Probe();
    StartWrite();
    const auto goBack = [&] {
        if (way == QStringLiteral("arrow"))
            Click("BackButton");
        else if (way == QStringLiteral("escape"))
            QTest::keyClick(window_, Qt::Key_Escape);
        else if (way == QStringLiteral("alt-left"))
            QTest::keyClick(window_, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(window_, Qt::BackButton, Qt::NoModifier,
                              QPoint(window_->width() / 2, window_->height() / 2));
    };

    // The question's default answer, Enter, and Escape both stay with the write.
    for (const Qt::Key answer : {Qt::Key_Return, Qt::Key_Escape}) {
        goBack();
        QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
        QCOMPARE(DialogText(), Lang::LeaveDuringWriteMessage());
        if (way == QStringLiteral("arrow") && answer == Qt::Key_Return)
            Screenshots(QStringLiteral("UnfinishedWrite-leave-question"));
        QTest::keyClick(window_, answer);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->property("dialogOpen").toBool(), WaitTimeout);
        QCOMPARE(gui_.TopPageName(), QStringLiteral("ConnectingPage"));
        QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Flashing"));
        QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 1);
    }

    // Stopping leaves the page, with the tool ended and the device's unfinished write kept on record.
    goBack();
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    ClickInDialog("MessageDialogCancelButton");
    QTRY_COMPARE_WITH_TIMEOUT(gui_.TopPageName(), QStringLiteral("MainPage"), WaitTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(Tests::UnreapedChildren(QStringLiteral("esptool")), 0, WaitTimeout);
    QVERIFY(QFile::exists(MarkerPath()));
}

void tst_UnfinishedWrite::closeDuringWriteAsksAndEndsTheWriteFirst() {
    StartApp();
    Probe();
    StartWrite();

    window_->close();
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    QCOMPARE(DialogText(), Lang::LeaveDuringWriteMessage());
    QTest::keyClick(window_, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->property("dialogOpen").toBool(), WaitTimeout);
    QVERIFY(window_->isVisible());
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Flashing"));

    window_->close();
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    ClickInDialog("MessageDialogCancelButton");
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), WaitTimeout);
    // The window went only after the tool had ended.
    QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 0);
    QVERIFY(QFile::exists(MarkerPath()));
}

void tst_UnfinishedWrite::closeDuringBackupEndsItBeforeTheWindowGoes() {
    StartApp();
    Probe();
    StartBackup();
    QCOMPARE(PartialBackups().size(), 1);

    window_->close();
    QVERIFY(!OpenDialog());
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), WaitTimeout);
    QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 0);
    QCOMPARE(PartialBackups(), QStringList());
}

void tst_UnfinishedWrite::incompleteIsToldOnlyOfAWriteThatDidNotFinish_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << Services::AppPreferences::EnglishLanguageCode;
    QTest::newRow("German") << Services::AppPreferences::GermanLanguageCode;
}

// The marker is kept on disk before the tool starts, but the page tells of incomplete firmware only once a
// write ended without completing, or when a check finds a marker: never while a write runs, also not while
// the write after an incomplete one runs, nor after it succeeded.
void tst_UnfinishedWrite::incompleteIsToldOnlyOfAWriteThatDidNotFinish() {
    QFETCH(QString, language);
    Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey, language);
    const auto english = qScopeGuard([] {
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey,
                                      Services::AppPreferences::EnglishLanguageCode);
    });
    const auto probe = [this] {
        Click("CheckConnectionButton");
        QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), Lang::StateReady(), WaitTimeout);
    };
    StartApp();
    probe();
    QVERIFY(!Visible("FirmwareIncompleteLabel"));

    // A write at a pace at which it runs for some seconds, watched until it succeeded.
    QVERIFY(Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, QStringLiteral("speedup=1")}));
    Click("UploadButton");
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(Visible("FlashProgressBar") && Value("FlashProgressBar") > 0.02, WaitTimeout);
    QVERIFY(QFile::exists(MarkerPath()));
    QElapsedTimer watched;
    watched.start();
    while (!Visible("SuccessLabel") && watched.elapsed() < WaitTimeout) {
        QVERIFY2(!Visible("FirmwareIncompleteLabel"),
                 qPrintable(QStringLiteral("at %1 of the write").arg(Value("FlashProgressBar"))));
        QTest::qWait(50);
    }
    QVERIFY(Visible("SuccessLabel"));
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
    QVERIFY(!QFile::exists(MarkerPath()));

    // A write that ends without its verification leaves the thermometer incomplete.
    probe();
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
    QVERIFY(Tests::GuiDriver::RunToolInSlot(
        {QStringLiteral("sim-set"), port_, QStringLiteral("fault.write_flash=no_verify")}));
    Click("UploadButton");
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    QVERIFY2(DialogText().contains(Lang::FirmwareIncomplete()), qPrintable(DialogText()));
    QVERIFY(Visible("FirmwareIncompleteLabel"));
    QCOMPARE(Text("FirmwareIncompleteLabel"), Lang::FirmwareIncomplete());
    Accept();

    // The next check, in a new start of the application, finds its marker.
    gui_.Stop();
    StartApp();
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
    Click("CheckConnectionButton");
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    QVERIFY2(DialogText().startsWith(TemplateHead(Lang::UnfinishedWriteTemplate())),
             qPrintable(DialogText()));
    Accept();
    QVERIFY(Visible("FirmwareIncompleteLabel"));

    // The next write shows its own progress, not the earlier write's outcome, until it is verified.
    QVERIFY(Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_,
                                             QStringLiteral("fault.write_flash=none"),
                                             QStringLiteral("speedup=1")}));
    Click("UploadButton");
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(Visible("FlashProgressBar") && Value("FlashProgressBar") > 0.02, WaitTimeout);
    watched.restart();
    while (!Visible("SuccessLabel") && watched.elapsed() < WaitTimeout) {
        QVERIFY2(!Visible("FirmwareIncompleteLabel"),
                 qPrintable(QStringLiteral("at %1 of the next write").arg(Value("FlashProgressBar"))));
        QTest::qWait(50);
    }
    QVERIFY(Visible("SuccessLabel"));
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
}

void tst_UnfinishedWrite::unfinishedWriteIsToldAsSuch_data() {
    QTest::addColumn<QString>("interruption");
    QTest::newRow("cancel") << QStringLiteral("cancel");
    QTest::newRow("failed verification") << QStringLiteral("md5_mismatch");
    QTest::newRow("unplugged") << QStringLiteral("unplug");
}

void tst_UnfinishedWrite::unfinishedWriteIsToldAsSuch() {
    QFETCH(QString, interruption);
    const bool unplug = interruption == QStringLiteral("unplug");
    const bool verification = interruption == QStringLiteral("md5_mismatch");
    if (verification)
        QVERIFY(Tests::GuiDriver::RunToolInSlot(
            {QStringLiteral("sim-set"), port_, QStringLiteral("fault.write_flash=md5_mismatch")}));
    StartApp();
    Probe();
    if (verification) {
        Click("UploadButton");
        Accept();
    } else {
        StartWrite();
    }
    if (interruption == QStringLiteral("cancel"))
        Click("CancelButton");
    else if (unplug)
        Unplug();

    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    const QString told = DialogText();
    // A write whose check found other data did finish: the firmware there is not the package's.
    const QString incomplete = verification ? Lang::FirmwareNotThePackages() : Lang::FirmwareIncomplete();
    QVERIFY2(told.contains(incomplete), qPrintable(told));
    QVERIFY2(!verification || !told.contains(Lang::FirmwareIncomplete()), qPrintable(told));
    QCOMPARE(told.contains(Lang::DeviceDisappeared()), unplug);
    QVERIFY2(!told.contains(Lang::CancelledError()), qPrintable(told));
    if (unplug)
        QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("DeviceDisconnected"));
    QVERIFY(Visible("FirmwareIncompleteLabel"));
    QCOMPARE(Text("FirmwareIncompleteLabel"), incomplete);
    // The tool's last line ("Writing at ... 15.4% ...") is no longer true and is gone.
    QCOMPARE(Text("ProgressMessageLabel"), QString());
    Screenshots(QStringLiteral("UnfinishedWrite-") + interruption);
    Accept();
    QVERIFY(!Find("UploadButton")->isEnabled());

    // Once the thermometer answers again, the probe says that its last write did not finish, or that it
    // finished with other data than the package's, and Write is there.
    if (unplug) {
        Plug();
        QTRY_COMPARE_WITH_TIMEOUT(Find("DevicePicker")->property("count").toInt(), 1, WaitTimeout);
    }
    Click("CheckConnectionButton");
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    const QString found = verification ? Lang::MismatchedWriteTemplate() : Lang::UnfinishedWriteTemplate();
    QVERIFY2(DialogText().startsWith(TemplateHead(found)), qPrintable(DialogText()));
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(Find("UploadButton")->isEnabled(), WaitTimeout);
    QVERIFY(Visible("FirmwareIncompleteLabel"));
    QCOMPARE(Text("FirmwareIncompleteLabel"), incomplete);
}

void tst_UnfinishedWrite::unpluggedBackupIsToldAsADisappearance() {
    StartApp();
    Probe();
    StartBackup();
    Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    const QString told = DialogText();
    QCOMPARE(told, Lang::DeviceDisappeared());
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("DeviceDisconnected"));
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
    Screenshots(QStringLiteral("UnfinishedWrite-backup-unplugged"));
    Accept();
    QCOMPARE(PartialBackups(), QStringList());
}

// Another thermometer plugged into the checked port before Write: nothing is written to it, the page says
// that another device answered and asks for a new check, and no marker names either thermometer.
void tst_UnfinishedWrite::anotherDeviceOnThePortIsNotWritten() {
    StartApp();
    Probe();
    QVERIFY(
        Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, QStringLiteral("mac=") + OtherMac,
                                         QStringLiteral("speedup=0.2")}));
    Click("UploadButton");
    Accept();

    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    QCOMPARE(DialogText(), Lang::DeviceChangedError());
    QVERIFY(!Visible("SuccessLabel"));
    QVERIFY(!Visible("MacLabel"));
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
    Screenshots(QStringLiteral("UnfinishedWrite-another-device"));
    Accept();
    QVERIFY(!Find("UploadButton")->isEnabled());
    QVERIFY(!QFile::exists(MarkerPath(Mac)));
    QVERIFY(!QFile::exists(MarkerPath(OtherMac)));
    QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 0);

    // The new check finds the thermometer now on the port.
    Probe();
    QVERIFY(Text("MacLabel").endsWith(QStringLiteral("ee:ff"), Qt::CaseInsensitive));
    QVERIFY(Find("UploadButton")->isEnabled());
}

void tst_UnfinishedWrite::anotherDeviceOnThePortIsNotBackedUp_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expectedCode");
    QTest::newRow("another thermometer")
        << QStringLiteral("mac=") + OtherMac << Models::ErrorCodes::DeviceChanged;
    QTest::newRow("a thermometer that shows no MAC address")
        << QStringLiteral("mac_form=none") << Models::ErrorCodes::DeviceUnidentified;
}

// Another thermometer on the checked port before Back up, or one that does not name itself: no dump of it is
// kept under the checked one's name, the page says why and asks for a new check, which lets it back up again.
void tst_UnfinishedWrite::anotherDeviceOnThePortIsNotBackedUp() {
    QFETCH(QString, change);
    QFETCH(QString, expectedCode);
    StartApp();
    Probe();
    QVERIFY(Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, change}));
    Click("DownloadButton");

    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    QCOMPARE(DialogText(), expectedCode == Models::ErrorCodes::DeviceChanged
                               ? Lang::DeviceChangedError()
                               : Lang::DeviceUnidentifiedError());
    QVERIFY(!Visible("SuccessLabel"));
    QVERIFY(!Visible("MacLabel"));
    Accept();
    QVERIFY(!Find("DownloadButton")->isEnabled());
    QVERIFY(!Find("UploadButton")->isEnabled());
    QCOMPARE(BackupFiles(), QStringList());
    QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 0);

    Probe();
    QVERIFY(Find("DownloadButton")->isEnabled());
}

void tst_UnfinishedWrite::anotherThermometerIsNotWrittenWhileTheWindowIsHeld_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expectedCode");
    QTest::newRow("another thermometer")
        << QStringLiteral("mac=") + OtherMac << Models::ErrorCodes::DeviceChanged;
    QTest::newRow("the checked thermometer, not naming itself")
        << QStringLiteral("mac_form=none") << Models::ErrorCodes::DeviceUnidentified;
}

// The window's thread stands still for 3 s from the moment the tool starts a write at real pace, long enough
// for the tool to erase and write: the tool is stopped all the same where it named another thermometer or
// began to work unnamed, the flash stays as it was, and the page says that nothing was written.
void tst_UnfinishedWrite::anotherThermometerIsNotWrittenWhileTheWindowIsHeld() {
    QFETCH(QString, change);
    QFETCH(QString, expectedCode);
    StartApp();
    Probe();
    QVERIFY(Tests::GuiDriver::RunToolInSlot(
        {QStringLiteral("sim-set"), port_, change, QStringLiteral("speedup=1")}));
    const QByteArray before = ReadAll(FlashPath());
    Click("UploadButton");
    Accept();

    QVERIFY(QTest::qWaitFor([this] { return Tests::ToolsWorkingBelow(home_) == 1; }, WaitTimeout));
    QThread::sleep(3);

    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    QCOMPARE(DialogText(), expectedCode == Models::ErrorCodes::DeviceChanged
                               ? Lang::DeviceChangedError()
                               : Lang::DeviceUnidentifiedError());
    QVERIFY(ReadAll(FlashPath()) == before);
    QVERIFY(!QFile::exists(MarkerPath(Mac)));
    QVERIFY(!QFile::exists(MarkerPath(OtherMac)));
    Accept();
    QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 0);
}

// The whole application stands still for 3 s (SIGSTOP) from the moment the tool starts a write to another
// thermometer at real pace: its reader stands still too, and the tool goes on to erase and write. The page
// then tells the truth: nothing written only when the flash is as it was; otherwise that the thermometer
// that answered may have been partly written, with a marker for it that its next check tells of.
void tst_UnfinishedWrite::writeToAnotherThermometerWhileTheApplicationStoodStillIsToldTruly() {
    const QByteArray before = ReadAll(FlashPath());
    const auto child = StartChild(WriteToAnotherThermometer);
    QVERIFY(child);
    QVERIFY(QTest::qWaitFor([this] { return Tests::ToolsWorkingBelow(home_) == 1; }, WaitTimeout));
    QCOMPARE(::kill(pid_t(child->processId()), SIGSTOP), 0);
    QThread::sleep(3);
    QCOMPARE(::kill(pid_t(child->processId()), SIGCONT), 0);
    QVERIFY(child->waitForFinished(WaitTimeout * 2));
    const QByteArray output = child->readAll();
    const QString told = ToldByChild(output, ToldLine);
    const QString found = ToldByChild(output, FoundLine);

    QVERIFY2(!told.isEmpty(), output.constData());
    QVERIFY(!QFile::exists(MarkerPath(Mac)));
    if (ReadAll(FlashPath()) == before) {
        QCOMPARE(told, Lang::DeviceChangedError());
        QVERIFY(!QFile::exists(MarkerPath(OtherMac)));
        QVERIFY(found.isEmpty());
        return;
    }
    QCOMPARE(told, Lang::DeviceChangedPartlyWrittenError());
    QVERIFY(QFile::exists(MarkerPath(OtherMac)));
    QVERIFY2(found.startsWith(TemplateHead(Lang::UnfinishedWriteTemplate())), qPrintable(found));
}

// The killed application's marker outlives it; the next start tells the user at the probe of that device.
void tst_UnfinishedWrite::killedWriteIsToldAtTheNextProbe() {
    const auto child = StartChild(QStringLiteral("write"));
    QVERIFY(child);
    child->kill();
    QVERIFY(child->waitForFinished(WaitTimeout));
    EndOrphanedTools(home_, {QCoreApplication::applicationPid()});
    QVERIFY(QFile::exists(MarkerPath()));

    StartApp();
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
    Click("CheckConnectionButton");
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    const QString told = DialogText();
    QVERIFY2(told.startsWith(TemplateHead(Lang::UnfinishedWriteTemplate())), qPrintable(told));
    QVERIFY(Visible("FirmwareIncompleteLabel"));
    Screenshots(QStringLiteral("UnfinishedWrite-found-at-probe"));
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(Find("UploadButton")->isEnabled(), WaitTimeout);

    // A verified write ends the record.
    QVERIFY(
        Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, QStringLiteral("speedup=40")}));
    Click("UploadButton");
    Accept();
    QTRY_VERIFY_WITH_TIMEOUT(Visible("SuccessLabel"), WaitTimeout);
    QVERIFY(!QFile::exists(MarkerPath()));
    QVERIFY(!Visible("FirmwareIncompleteLabel"));
}

void tst_UnfinishedWrite::terminationSignalDuringWriteEndsItAsAClose_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// A termination signal ends the application as a close of its window does, without asking: the write is
// cancelled, its tool ended and reaped before the process exits, and the marker of the incomplete write kept.
void tst_UnfinishedWrite::terminationSignalDuringWriteEndsItAsAClose() {
    QFETCH(int, signalNumber);
    const auto child = StartChild(WriteUntilSignalled);
    QVERIFY(child);
    QCOMPARE(Tests::ToolsWorkingBelow(home_), 1);

    QCOMPARE(::kill(pid_t(child->processId()), signalNumber), 0);
    QVERIFY(child->waitForFinished(WaitTimeout));
    const int toolsLeft = Tests::ToolsWorkingBelow(home_);
    EndOrphanedTools(home_, {QCoreApplication::applicationPid()});

    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->exitCode(), 0);
    QCOMPARE(toolsLeft, 0);
    QVERIFY(QFile::exists(MarkerPath()));
}

// A backup cut off by a kill leaves its partial dump; a start clears it, but only while no backup runs in
// another instance.
void tst_UnfinishedWrite::abandonedBackupIsClearedAtStartUnlessOneRuns() {
    const auto killed = StartChild(QStringLiteral("backup"));
    QVERIFY(killed);
    const QStringList abandoned = PartialBackups();
    QCOMPARE(abandoned.size(), 1);
    const auto running = StartChild(QStringLiteral("backup"));
    QVERIFY(running);
    killed->kill();
    QVERIFY(killed->waitForFinished(WaitTimeout));
    EndOrphanedTools(home_, {QCoreApplication::applicationPid(), running->processId()});
    QTRY_COMPARE_WITH_TIMEOUT(PartialBackups().size(), 2, WaitTimeout);

    StartApp();
    QTest::qWait(500);
    QCOMPARE(PartialBackups().size(), 2);
    gui_.Stop();

    running->kill();
    QVERIFY(running->waitForFinished(WaitTimeout));
    EndOrphanedTools(home_, {QCoreApplication::applicationPid()});
    StartApp();
    QTRY_COMPARE_WITH_TIMEOUT(PartialBackups(), QStringList(), WaitTimeout);
}

std::unique_ptr<QProcess> tst_UnfinishedWrite::StartChild(const QString& operation) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildHomeVariable), home_);
    environment.insert(QString::fromLatin1(ChildOperationVariable), operation);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("childOperatesUntilKilled")});
    const bool operating = QTest::qWaitFor(
        [&child] {
            child->waitForReadyRead(100);
            return child->peek(1 << 16).contains(OperatingLine) || child->state() == QProcess::NotRunning;
        },
        WaitTimeout * 2);
    if (!operating || child->state() == QProcess::NotRunning) {
        qWarning("%s", child->readAll().constData());
        return nullptr;
    }
    return child;
}

void tst_UnfinishedWrite::childOperatesUntilKilled() {
    if (!IsChild())
        QSKIP("Runs only in the child process of the tests of a killed application.");
    const QString operation = qEnvironmentVariable(ChildOperationVariable);
    StartApp();
    Probe();
    if (operation == WriteToAnotherThermometer) {
        WriteToAnotherThermometerAndTell();
        return;
    }
    if (operation == QStringLiteral("backup"))
        StartBackup();
    else
        StartWrite();
    const bool untilSignalled = operation == WriteUntilSignalled;
    if (untilSignalled)
        gui_.Application().EndOnTerminationSignals();
    std::printf("%s\n", OperatingLine.constData());
    std::fflush(stdout);
    if (untilSignalled)
        QCOMPARE(QGuiApplication::exec(), 0);
    else
        QTest::qWait(10 * 60 * 1000);
}

// What the page says of the write and what the next check of the port finds, each on a line of its own.
void tst_UnfinishedWrite::WriteToAnotherThermometerAndTell() {
    const auto tell = [](const QByteArray& label, QString text) {
        std::printf("%s%s\n", label.constData(),
                    text.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toUtf8().constData());
        std::fflush(stdout);
    };
    QVERIFY(Tests::GuiDriver::RunToolInSlot(
        {QStringLiteral("sim-set"), port_, QStringLiteral("mac=") + OtherMac, QStringLiteral("speedup=1")}));
    Click("UploadButton");
    Accept();
    std::printf("%s\n", OperatingLine.constData());
    std::fflush(stdout);
    QTRY_VERIFY_WITH_TIMEOUT(OpenDialog(), WaitTimeout);
    tell(ToldLine, DialogText());
    Screenshots(QStringLiteral("UnfinishedWrite-another-thermometer-told-truly"));
    Accept();
    QVERIFY(Tests::GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, QStringLiteral("speedup=4")}));
    Click("CheckConnectionButton");
    QTRY_VERIFY_WITH_TIMEOUT(Text("ConnectionStatusLabel") == QStringLiteral("Ready"), WaitTimeout);
    // The alert of an incomplete write follows the check at once.
    QTest::qWait(1000);
    tell(FoundLine, OpenDialog() ? DialogText() : QString());
}

QTEST_MAIN(tst_UnfinishedWrite)
#include "tst_UnfinishedWrite.moc"
