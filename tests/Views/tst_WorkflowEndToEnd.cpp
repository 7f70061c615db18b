#include "Application/App.h"
#include "Application/CompositionRoot.h"
#include "LiveAppearance.h"
#include "Resources/Strings/Lang.h"
#include "Services/Device/SerialDeviceDiscovery.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/GuiDriver.h"
#include "Support/QmlPageHarness.h"
#include "Support/SerialPortFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonValue>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick;
using Resources::Strings::Lang;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::SerialPortFixture;

namespace {

constexpr int WaitTimeout = 60000;
const QString Email = QStringLiteral("anna@example.com");

} // namespace

// The real application (composition root, window, services) with a simulated CP210x bridge shown by a sysfs
// tree of the test's own and answered by the simulator in the tool slot, the report going to the backend
// stand-in. The user's whole workflow from the window: the port is found and selected, the connection
// checked, the flash backed up, the factory package written.
class tst_WorkflowEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeWorkflowFromTheWindow();

private:
    QQuickItem* Find(const char* name) const { return gui_.Find(QLatin1String(name)); }
    QString Text(const char* name) const { return Find(name)->property("text").toString(); }
    bool Visible(const char* name) const { return Find(name) && Find(name)->isVisible(); }

    QTemporaryDir home_;
    QString port_;
    SerialPortFixture ports_;
    BackendStandIn backend_;
    GuiDriver gui_;
};

void tst_WorkflowEndToEnd::initTestCase() {
    QVERIFY(home_.isValid() && ports_.IsValid());
    qputenv("TARNWICK_ESPTOOL_SIM_DIR", QFile::encodeName(home_.filePath(QStringLiteral("devices"))));
    // The application opens only ports that exist: the port watch lists the device's port in the
    // simulator's own folder, where its device entry is.
    qputenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData(),
            QFile::encodeName(home_.filePath(QStringLiteral("devices"))));
    port_ = home_.filePath(QStringLiteral("devices/ttySIM3"));
    // A 4 MiB device at twenty times the real pace: progress is there to be seen, the test stays short.
    if (GuiDriver::ToolInSlot().isEmpty() ||
        !GuiDriver::RunToolInSlot({QStringLiteral("sim-create"), port_, QStringLiteral("flash_size=4MB"),
                                   QStringLiteral("speedup=20"), QStringLiteral("mac=24:6f:28:aa:bb:cc")}))
        QSKIP("The tool slot holds a real esptool: there is no simulated device to write.");
    GuiDriver::IsolateHome(home_.path());
    qputenv(CompositionRoot::SysfsRootVariable.toUtf8().constData(), ports_.SysfsRoot().toUtf8());
    QVERIFY2(backend_.Start(), qPrintable(backend_.ErrorString()));
    qputenv("TARNWICK_BACKEND_URL", backend_.BaseUrl().toString().toUtf8());
    ports_.AddUsbPort(QStringLiteral("ttySIM3"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                      QStringLiteral("CP2102N USB to UART Bridge Controller"),
                      QStringLiteral("Silicon Labs"));
    App::SetApplicationIdentity();
    Services::AppPreferences::Set(Services::AppPreferences::RegisteredEmailKey, Email);
}

void tst_WorkflowEndToEnd::wholeWorkflowFromTheWindow() {
    QVERIFY(gui_.Start());
    gui_.Application().Shell().PushPage(Services::PageKind::Connecting);
    QTRY_COMPARE(gui_.TopPageName(), QStringLiteral("ConnectingPage"));

    // The bridge appears and is selected by itself.
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == port_, WaitTimeout);
    QVERIFY(Find("DevicePicker")->property("currentText").toString().contains(QStringLiteral("CP2102N")));
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("DeviceSelected"));

    QVERIFY(gui_.Click(QStringLiteral("CheckConnectionButton")));
    QTRY_VERIFY_WITH_TIMEOUT(Visible("MacLabel"), WaitTimeout);
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Ready"));
    QVERIFY(Text("ChipInfoLabel").contains(QStringLiteral("ESP32")));
    QVERIFY(Text("MacLabel").contains(QStringLiteral("24:6F")) &&
            Text("MacLabel").contains(QStringLiteral("BB:CC")));
    QVERIFY(!Text("MacLabel").contains(QStringLiteral("28:AA")));
    QVERIFY(Text("FlashSizeLabel").contains(QStringLiteral("4 MB")));
    QVERIFY(Text("BaudrateLabel").contains(QStringLiteral("460800")));
    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("Workflow-probed-light")).isEmpty());

    QVERIFY(gui_.Click(QStringLiteral("DownloadButton")));
    QTRY_VERIFY_WITH_TIMEOUT(Visible("BackupProgressBar") &&
                                 Find("BackupProgressBar")->property("value").toDouble() > 0.05,
                             WaitTimeout);
    Find("CancelButton")->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("Workflow-backing-up")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(gui_.OpenDialog(QStringLiteral("MessageDialog")), WaitTimeout);
    const QString saved = gui_.OpenDialog(QStringLiteral("MessageDialog"))
                              ->findChild<QObject*>(QStringLiteral("MessageDialogText"))
                              ->property("text")
                              .toString();
    QVERIFY2(saved.contains(QStringLiteral(".bin")) && !saved.contains(QLatin1Char('/')), qPrintable(saved));
    QVERIFY(gui_.AcceptAlert());

    // The factory package is still the selected one; it is written after the warning is accepted.
    QVERIFY(Find("FirmwarePicker")->property("currentIndex").toInt() >= 0);
    QVERIFY(gui_.Click(QStringLiteral("UploadButton")));
    QTRY_VERIFY_WITH_TIMEOUT(gui_.OpenDialog(QStringLiteral("MessageDialog")), WaitTimeout);
    QVERIFY(gui_.AcceptAlert());
    QTRY_VERIFY_WITH_TIMEOUT(Visible("FlashProgressBar") &&
                                 Find("FlashProgressBar")->property("value").toDouble() > 0.05,
                             WaitTimeout);
    QVERIFY(Visible("CancelButton") && !Find("CheckConnectionButton")->isEnabled());
    Find("CancelButton")->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("Workflow-writing")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(Visible("SuccessLabel"), WaitTimeout);
    QCOMPARE(Text("SuccessLabel"), Lang::Success());
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Flashed"));
    QVERIFY(!gui_.OpenDialog(QStringLiteral("MessageDialog")));
    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("Workflow-written-light")).isEmpty());
    Theme::LiveAppearance::Instance().SetDark(true);
    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("Workflow-written-dark")).isEmpty());
    Theme::LiveAppearance::Instance().SetDark(false);

    // The flash report reached the backend.
    const auto reported = [this] {
        for (const QJsonValue& request : backend_.Requests())
            if (request[QStringLiteral("route")].toString() == QStringLiteral("reportUpload"))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(reported(), WaitTimeout);
}

TARNWICK_GUI_TEST_MAIN(tst_WorkflowEndToEnd)
#include "tst_WorkflowEndToEnd.moc"
