#include "Application/App.h"
#include "Application/AppFonts.h"
#include "Application/CompositionRoot.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Files/FolderWritability.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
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

#include <algorithm>

using namespace Tarnwick;
using Resources::Strings::Lang;
using Services::ApplicationIdentity;
using Services::AppPreferences;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::SerialPortFixture;

namespace {

// Before any thread: a folder without write permission is read-only for this process even when it runs as
// root.
const bool permissionBitsHonoured = Tarnwick::Tests::HonourPermissionBits();

constexpr int WaitTimeout = 60000;
const QString Email = QStringLiteral("anna@example.com");
const QString ResourceFolder = QStringLiteral(TARNWICK_RESOURCE_DIR);
const QString Simulator = QStringLiteral(TARNWICK_ESPTOOL_SIM);

QObject* OpenDialog(QQuickWindow* window) {
    for (QObject* dialog : window->findChildren<QObject*>(QStringLiteral("MessageDialog")))
        if (dialog->property("opened").toBool())
            return dialog;
    return nullptr;
}

QString SaveScreenshot(QQuickWindow* window, const QString& name) {
    const QDir folder(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return window->grabWindow().save(path) ? path : QString();
}

// Scrolls the page so that the item is in view, as a user would before pressing it.
void ScrollIntoView(QQuickItem* item) {
    for (QQuickItem* ancestor = item->parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
        if (ancestor->metaObject()->indexOfProperty("contentY") < 0)
            continue;
        auto* content = ancestor->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal contentY = ancestor->property("contentY").toReal();
        if (top < contentY || top + item->height() > contentY + ancestor->height()) {
            const qreal maximum =
                std::max(0.0, ancestor->property("contentHeight").toReal() - ancestor->height());
            ancestor->setProperty("contentY",
                                  std::clamp(top + item->height() - ancestor->height() + 20, 0.0, maximum));
        }
        return;
    }
}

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
    QQuickItem* Find(const char* name) const { return window_->findChild<QQuickItem*>(QLatin1String(name)); }
    QString Text(const char* name) const { return Find(name)->property("text").toString(); }
    bool Visible(const char* name) const { return Find(name) && Find(name)->isVisible(); }
    void Click(const char* name);
    // The text of the message dialog once it is open and laid out.
    QString OpenDialogText();
    void Accept();
    void Show(App& app, bool dark);
    // Opens the workflow page and probes the simulated thermometer.
    void ProbeFromTheWorkflowPage(App& app);
    int WriteCalls() const;

    QTemporaryDir home_;
    QString port_;
    SerialPortFixture ports_;
    BackendStandIn backend_;
    QQuickWindow* window_ = nullptr;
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
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home_.filePath(QStringLiteral("cache"))));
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
    window_ = nullptr;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
}

void tst_AppSafeguards::Click(const char* name) {
    QQuickItem* item = Find(name);
    QVERIFY2(item, name);
    QTRY_VERIFY2(item->isVisible() && item->isEnabled(), name);
    const auto centre = [item] {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    };
    // A page still growing may scroll the control away again, so the click waits until it stays in view.
    for (int attempt = 0; attempt < 50; ++attempt) {
        ScrollIntoView(item);
        QVERIFY(Tests::QmlPageHarness::WaitUntilSettled(window_, item));
        if (QRectF(0, 0, window_->width(), window_->height()).contains(centre())) {
            QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre().toPoint());
            return;
        }
        QTest::qWait(100);
    }
    QFAIL(name);
}

QString tst_AppSafeguards::OpenDialogText() {
    if (!QTest::qWaitFor([this] { return OpenDialog(window_) != nullptr; }, WaitTimeout))
        return QString();
    QObject* dialog = OpenDialog(window_);
    auto* accept = dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"));
    if (accept == nullptr || !Tests::QmlPageHarness::WaitUntilSettled(window_, accept))
        return QString();
    return dialog->findChild<QObject*>(QStringLiteral("MessageDialogText"))->property("text").toString();
}

void tst_AppSafeguards::Accept() {
    QObject* dialog = OpenDialog(window_);
    QVERIFY(dialog);
    auto* accept = dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"));
    QVERIFY(Tests::QmlPageHarness::WaitUntilSettled(window_, accept));
    const QPointF centre = accept->mapToScene(QPointF(accept->width() / 2, accept->height() / 2));
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(!OpenDialog(window_), WaitTimeout);
}

void tst_AppSafeguards::Show(App& app, bool dark) {
    window_ = app.Window();
    QVERIFY(window_);
    window_->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QCOMPARE(app.Shell().IsDarkAppearance(), dark);
}

void tst_AppSafeguards::ProbeFromTheWorkflowPage(App& app) {
    app.Shell().PushPage(Services::PageKind::Connecting);
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == port_, WaitTimeout);
    // The factory package is listed and selected.
    QTRY_VERIFY_WITH_TIMEOUT(Find("FirmwarePicker")->property("currentIndex").toInt() == 0, WaitTimeout);
    Click("CheckConnectionButton");
    QTRY_VERIFY_WITH_TIMEOUT(Visible("MacLabel"), WaitTimeout);
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Ready"));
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
// fails with a text instead of a code, and the report of a write that cannot be kept is told, not dropped.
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

    auto app = App::Compose();
    app->CreateWindow();
    Show(*app, dark);
    QCOMPARE(Resources::Strings::InterfaceLanguage::Current(), language);
    const QString warning = OpenDialogText();
    QCOMPARE(warning, Lang::DataFolderUnwritableTemplate().arg(QDir::toNativeSeparators(dataFolder)));
    QVERIFY(!SaveScreenshot(window_, QStringLiteral("ReadOnlyDataFolder-start-") + name).isEmpty());
    Accept();

    ProbeFromTheWorkflowPage(*app);
    Click("DownloadButton");
    QCOMPARE(OpenDialogText(), Lang::StorageError());
    QVERIFY(!SaveScreenshot(window_, QStringLiteral("ReadOnlyDataFolder-backup-") + name).isEmpty());
    Accept();

    // The failed backup asks for a new probe before the write.
    Click("CheckConnectionButton");
    QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), QStringLiteral("Ready"), WaitTimeout);
    const int writesBefore = WriteCalls();
    Click("UploadButton");
    QVERIFY(!OpenDialogText().isEmpty());
    Accept();
    QCOMPARE(OpenDialogText(), Lang::FlashReportNotQueued());
    QCOMPARE(WriteCalls(), writesBefore + 1);
    QVERIFY(Visible("SuccessLabel"));
    QVERIFY(!SaveScreenshot(window_, QStringLiteral("ReadOnlyDataFolder-report-") + name).isEmpty());
    Accept();
    QCOMPARE(FilesBelow(dataFolder), QStringList());
}

void tst_AppSafeguards::demonstrationFirmwareIsRefusedWithARealTool_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Composed as a build with a real esptool and the demonstration package would be (the simulator stands in for
// the thermometer): the probe runs, the write of the factory package is refused before the tool is started.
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
    Show(app, dark);
    ProbeFromTheWorkflowPage(app);

    const int writesBefore = WriteCalls();
    Click("UploadButton");
    QVERIFY(!OpenDialogText().isEmpty());
    Accept();
    QCOMPARE(OpenDialogText(), Lang::DemonstrationFirmwareRefused());
    QVERIFY(!SaveScreenshot(window_, dark ? QStringLiteral("DemonstrationRefused-dark")
                                          : QStringLiteral("DemonstrationRefused-light"))
                 .isEmpty());
    Accept();
    QCOMPARE(WriteCalls(), writesBefore);
    QVERIFY(!Visible("SuccessLabel"));
    QCOMPARE(Text("ConnectionStatusLabel"), Lang::DemonstrationFirmwareRefused());
}

TARNWICK_GUI_TEST_MAIN(tst_AppSafeguards)
#include "tst_AppSafeguards.moc"
