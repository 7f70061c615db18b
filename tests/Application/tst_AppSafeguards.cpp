#include "Application/App.h"
#include "Application/AppFonts.h"
#include "Application/CompositionRoot.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Files/FolderWritability.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/GuiDriver.h"
#include "Support/OwnerPermissions.h"
#include "Support/QmlPageHarness.h"
#include "Support/SerialPortFixture.h"
#include "Views/SystemAppearance.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick;
using Resources::Strings::Lang;
using Services::ApplicationIdentity;
using Services::AppPreferences;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::SerialPortFixture;

namespace {

// Before any thread: a folder without write permission is read-only for this process even when it runs as
// root.
const bool permissionBitsHonoured = Tarnwick::Tests::HonourPermissionBits();

constexpr int WaitTimeout = 60000;
const QString Email = QStringLiteral("anna@example.com");
const QString ResourceFolder = QStringLiteral(TARNWICK_RESOURCE_DIR);
const QString Simulator = QStringLiteral(TARNWICK_ESPTOOL_SIM);

// Every file below the folder.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(found.next());
    return files;
}

} // namespace

// The real application (composition root, window, services) on a simulated CP210x bridge answered by the
// simulator, the report going to the backend stand-in: what a user whose data folder cannot be written is
// told, and the demonstration firmware kept from a tool that would reach real hardware.
class tst_AppSafeguards : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void readOnlyDataFolderIsToldAtStartAndAfterAWrite_data();
    void readOnlyDataFolderIsToldAtStartAndAfterAWrite();
    void demonstrationFirmwareIsRefusedWithARealTool_data();
    void demonstrationFirmwareIsRefusedWithARealTool();

private:
    QQuickItem* Find(const char* name) const { return gui_->Find(QLatin1String(name)); }
    QString Text(const char* name) const { return Find(name)->property("text").toString(); }
    bool Visible(const char* name) const { return Find(name) && Find(name)->isVisible(); }
    // The text of the message dialog once it is open and at rest; empty when none opens.
    QString DialogText() const;
    // Opens the workflow page and probes the simulated thermometer.
    void ProbeFromTheWorkflowPage(App& app);
    int WriteCalls() const;

    QTemporaryDir home_;
    QString port_;
    SerialPortFixture ports_;
    BackendStandIn backend_;
    std::unique_ptr<GuiDriver> gui_;
};

void tst_AppSafeguards::initTestCase() {
    QVERIFY(home_.isValid() && ports_.IsValid());
    QVERIFY(permissionBitsHonoured);
    qputenv("TARNWICK_ESPTOOL_SIM_DIR", QFile::encodeName(home_.filePath(QStringLiteral("devices"))));
    qputenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData(),
            QFile::encodeName(home_.filePath(QStringLiteral("devices"))));
    port_ = home_.filePath(QStringLiteral("devices/ttySIM3"));
    if (!ResourceBundle().simulatorInToolSlot)
        QSKIP("The tool slot holds a real esptool: there is no simulated device to write.");
    QProcess tool;
    tool.start(Simulator, {QStringLiteral("sim-create"), port_, QStringLiteral("flash_size=4MB"),
                           QStringLiteral("speedup=20")});
    QVERIFY(tool.waitForFinished(30000) && tool.exitCode() == 0);
    GuiDriver::IsolateHome(home_.path());
    qputenv(CompositionRoot::SysfsRootVariable.toUtf8().constData(), ports_.SysfsRoot().toUtf8());
    QVERIFY2(backend_.Start(), qPrintable(backend_.ErrorString()));
    qputenv("TARNWICK_BACKEND_URL", backend_.BaseUrl().toString().toUtf8());
    ports_.AddUsbPort(QStringLiteral("ttySIM3"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                      QStringLiteral("CP2102N USB to UART Bridge Controller"),
                      QStringLiteral("Silicon Labs"));
    App::SetApplicationIdentity();
    AppFonts::Register(ResourceFolder);
    AppPreferences::Set(AppPreferences::RegisteredEmailKey, Email);
}

void tst_AppSafeguards::cleanup() {
    gui_.reset();
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
}

QString tst_AppSafeguards::DialogText() const {
    if (!QTest::qWaitFor([this] { return gui_->OpenDialog() != nullptr; }, WaitTimeout))
        return QString();
    QObject* dialog = gui_->OpenDialog();
    if (!gui_->WaitUntilAtRest(dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"))))
        return QString();
    return dialog->findChild<QObject*>(QStringLiteral("MessageDialogText"))->property("text").toString();
}

void tst_AppSafeguards::ProbeFromTheWorkflowPage(App& app) {
    app.Shell().PushPage(Services::PageKind::Connecting);
    QTRY_COMPARE(gui_->TopPageName(), QStringLiteral("ConnectingPage"));
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == port_, WaitTimeout);
    // The factory package is listed and selected.
    QTRY_VERIFY_WITH_TIMEOUT(Find("FirmwarePicker")->property("currentIndex").toInt() == 0, WaitTimeout);
    QVERIFY(gui_->Click(QStringLiteral("CheckConnectionButton")));
    QTRY_VERIFY_WITH_TIMEOUT(Visible("MacLabel"), WaitTimeout);
    QCOMPARE(Text("ConnectionStatusLabel"), Lang::StateReady());
}

// The write runs the simulator logged for the port.
int tst_AppSafeguards::WriteCalls() const {
    QFile log(QDir(port_).filePath(QStringLiteral("calls.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count("\twrite_flash"));
}

void tst_AppSafeguards::readOnlyDataFolderIsToldAtStartAndAfterAWrite_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    QTest::newRow("English, light") << AppPreferences::EnglishLanguageCode << false;
    QTest::newRow("Polish, dark") << AppPreferences::PolishLanguageCode << true;
    QTest::newRow("German, light") << AppPreferences::GermanLanguageCode << false;
}

// A data folder that cannot be written is named at start-up in the interface language, a backup into it
// fails with a text instead of a code, a write that cannot note that it runs does not start, and the report
// of a write that cannot be kept is told, not dropped.
void tst_AppSafeguards::readOnlyDataFolderIsToldAtStartAndAfterAWrite() {
    QFETCH(QString, language);
    QFETCH(bool, dark);
    const QString name =
        QStringLiteral("%1-%2").arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("read-only-") + language)));
    const QString dataFolder = ApplicationIdentity::DataFolder();
    QVERIFY(QDir().mkpath(dataFolder));
    QVERIFY(QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const auto writable = qScopeGuard(
        [&] { QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QVERIFY(!Services::FolderWritability::CanWrite(dataFolder));
    AppPreferences::Set(AppPreferences::AppLanguageKey, language);
    qputenv(Views::SystemAppearance::OverrideVariable.toUtf8(), dark ? "dark" : "light");

    gui_ = std::make_unique<GuiDriver>();
    QVERIFY(gui_->Start());
    QCOMPARE(gui_->Application().Shell().IsDarkAppearance(), dark);
    QCOMPARE(Resources::Strings::InterfaceLanguage::Current(), language);
    QCOMPARE(DialogText(), Lang::DataFolderUnwritableTemplate().arg(QDir::toNativeSeparators(dataFolder)));
    QVERIFY(!gui_->SaveScreenshot(QStringLiteral("ReadOnlyDataFolder-start-") + name).isEmpty());
    QVERIFY(gui_->AcceptAlert());

    ProbeFromTheWorkflowPage(gui_->Application());
    QVERIFY(gui_->Click(QStringLiteral("DownloadButton")));
    QCOMPARE(DialogText(), Lang::StorageError());
    QVERIFY(!gui_->SaveScreenshot(QStringLiteral("ReadOnlyDataFolder-backup-") + name).isEmpty());
    QVERIFY(gui_->AcceptAlert());

    // The failed backup asks for a new probe before the write. The write does not start: it could not note
    // that it runs, and a write cut off unnoted would leave a half-written thermometer no check tells of.
    QVERIFY(gui_->Click(QStringLiteral("CheckConnectionButton")));
    QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), Lang::StateReady(), WaitTimeout);
    const int writesBefore = WriteCalls();
    const QString markers = QDir(dataFolder).filePath(Services::WriteMarkerStore::FolderName);
    QVERIFY(gui_->Click(QStringLiteral("UploadButton")));
    QVERIFY(gui_->AcceptAlert());
    QCOMPARE(DialogText(), Lang::StorageError() + QStringLiteral("\n\n") + QDir::toNativeSeparators(markers));
    QCOMPARE(WriteCalls(), writesBefore);
    QVERIFY(!gui_->SaveScreenshot(QStringLiteral("ReadOnlyDataFolder-write-") + name).isEmpty());
    QVERIFY(gui_->AcceptAlert());

    // A data folder made read-only after earlier writes still holds the markers' own folder: the write runs,
    // and its report, which cannot be kept, is told.
    QVERIFY(QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkdir(markers, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(gui_->Click(QStringLiteral("CheckConnectionButton")));
    QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), Lang::StateReady(), WaitTimeout);
    QVERIFY(gui_->Click(QStringLiteral("UploadButton")));
    QVERIFY(gui_->AcceptAlert());
    QCOMPARE(DialogText(), Lang::FlashReportNotQueued());
    QCOMPARE(WriteCalls(), writesBefore + 1);
    QVERIFY(Visible("SuccessLabel"));
    QVERIFY(!gui_->SaveScreenshot(QStringLiteral("ReadOnlyDataFolder-report-") + name).isEmpty());
    QVERIFY(gui_->AcceptAlert());
    QCOMPARE(FilesBelow(dataFolder), QStringList());
}

void tst_AppSafeguards::demonstrationFirmwareIsRefusedWithARealTool_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Composed as a build with a real esptool and the demonstration package would be (the simulator stands in for
// the thermometer): the probe runs, the write of the factory package is refused before the tool is started,
// and before the user is asked to confirm a write that will not happen.
void tst_AppSafeguards::demonstrationFirmwareIsRefusedWithARealTool() {
    QFETCH(bool, dark);
    AppPreferences::Set(AppPreferences::AppLanguageKey, AppPreferences::EnglishLanguageCode);
    qputenv(Views::SystemAppearance::OverrideVariable.toUtf8(), dark ? "dark" : "light");
    auto services = std::make_unique<Services::ServiceContainer>();
    CompositionRoot::RegisterServices(
        *services, ResourceFolder, backend_.BaseUrl(),
        ResourceBundle{.demonstrationFirmware = true, .simulatorInToolSlot = false});
    App app(std::move(services));
    app.CreateWindow();
    gui_ = std::make_unique<GuiDriver>(app.Window());
    app.Window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(app.Window()));
    QCOMPARE(app.Shell().IsDarkAppearance(), dark);
    ProbeFromTheWorkflowPage(app);

    const int writesBefore = WriteCalls();
    QVERIFY(gui_->Click(QStringLiteral("UploadButton")));
    QCOMPARE(DialogText(), Lang::DemonstrationFirmwareRefused());
    QVERIFY(!gui_->SaveScreenshot(dark ? QStringLiteral("DemonstrationRefused-dark")
                                       : QStringLiteral("DemonstrationRefused-light"))
                 .isEmpty());
    QVERIFY(gui_->AcceptAlert());
    QCOMPARE(WriteCalls(), writesBefore);
    QVERIFY(!Visible("SuccessLabel"));
    QCOMPARE(Text("ConnectionStatusLabel"), Lang::DemonstrationFirmwareRefused());
    gui_.reset();
}

TARNWICK_GUI_TEST_MAIN(tst_AppSafeguards)
#include "tst_AppSafeguards.moc"
