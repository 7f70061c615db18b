#include "Application/App.h"
#include "Application/CompositionRoot.h"
#include "Resources/Strings/Lang.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/ChildProcesses.h"
#include "Support/GuiDriver.h"
#include "Support/QmlPageHarness.h"
#include "Support/SerialPortFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace Tarnwick;
using namespace std::chrono_literals;
using Resources::Strings::Lang;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::SerialPortFixture;

namespace {

constexpr int WaitTimeout = 60000;
const QString Email = QStringLiteral("anna@example.com");
const QStringList PortNames{QStringLiteral("ttySIM0"), QStringLiteral("ttySIM1")};

} // namespace

// The real application on two simulated CP210x bridges, shown by a sysfs tree of the test's own and answered
// by the simulator in the tool slot: what the workflow page makes of a user's hurried clicks and of ports
// that come and go.
class tst_WorkflowWindowInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondClickOfADoubleClickDoesNothing_data();
    void secondClickOfADoubleClickDoesNothing();
    void portPickerFollowsThePorts();
    void backDuringAnOperationShowsNoAlert_data();
    void backDuringAnOperationShowsNoAlert();

private:
    QQuickItem* Find(const char* name) const { return gui_.Find(QLatin1String(name)); }
    QString Text(const char* name) const { return Find(name)->property("text").toString(); }
    bool Visible(const char* name) const { return Find(name) && Find(name)->isVisible(); }
    QString Port(int number) const {
        return home_.filePath(QStringLiteral("devices/") + PortNames.at(number));
    }
    void Plug(int number);
    void Unplug(int number);
    // The text of the message dialog once it is open and at rest; empty when none opens.
    QString DialogText() const;
    // Opens the workflow page of a started application.
    void OpenWorkflowPage();

    QTemporaryDir home_;
    SerialPortFixture ports_;
    BackendStandIn backend_;
    GuiDriver gui_;
};

void tst_WorkflowWindowInput::initTestCase() {
    QVERIFY(home_.isValid() && ports_.IsValid());
    qputenv("TARNWICK_ESPTOOL_SIM_DIR", QFile::encodeName(home_.filePath(QStringLiteral("devices"))));
    qputenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData(),
            QFile::encodeName(home_.filePath(QStringLiteral("devices"))));
    // At twice the real pace a probe takes well over the time between the two clicks of a double click, and
    // a backup of the small flash a few seconds.
    for (int number = 0; number < PortNames.size(); ++number)
        if (GuiDriver::ToolInSlot().isEmpty() ||
            !GuiDriver::RunToolInSlot({QStringLiteral("sim-create"), Port(number),
                                       QStringLiteral("flash_size=1MB"), QStringLiteral("speedup=2")}))
            QSKIP("The tool slot holds a real esptool: there is no simulated device to probe.");
    GuiDriver::IsolateHome(home_.path());
    qputenv(CompositionRoot::SysfsRootVariable.toUtf8().constData(), ports_.SysfsRoot().toUtf8());
    QVERIFY2(backend_.Start(), qPrintable(backend_.ErrorString()));
    qputenv("TARNWICK_BACKEND_URL", backend_.BaseUrl().toString().toUtf8());
    App::SetApplicationIdentity();
    Services::AppPreferences::Set(Services::AppPreferences::RegisteredEmailKey, Email);
}

void tst_WorkflowWindowInput::init() {
    QVERIFY(GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), Port(0), QStringLiteral("speedup=2")}));
    Plug(0);
}

void tst_WorkflowWindowInput::cleanup() {
    gui_.Stop();
    backend_.Reset();
    for (int number = 0; number < PortNames.size(); ++number)
        Unplug(number);
}

void tst_WorkflowWindowInput::Plug(int number) {
    ports_.AddUsbPort(PortNames.at(number), QStringLiteral("10c4"), QStringLiteral("ea60"),
                      QStringLiteral("CP2102N USB to UART Bridge Controller"),
                      QStringLiteral("Silicon Labs"));
}

void tst_WorkflowWindowInput::Unplug(int number) {
    ports_.RemovePort(PortNames.at(number));
}

QString tst_WorkflowWindowInput::DialogText() const {
    if (!QTest::qWaitFor([this] { return gui_.OpenDialog() != nullptr; }, WaitTimeout))
        return QString();
    QObject* dialog = gui_.OpenDialog();
    if (!gui_.WaitUntilAtRest(dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"))))
        return QString();
    return dialog->findChild<QObject*>(QStringLiteral("MessageDialogText"))->property("text").toString();
}

void tst_WorkflowWindowInput::OpenWorkflowPage() {
    gui_.Application().Shell().PushPage(Services::PageKind::Connecting);
    QTRY_COMPARE(gui_.TopPageName(), QStringLiteral("ConnectingPage"));
}

void tst_WorkflowWindowInput::secondClickOfADoubleClickDoesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("check connection") << QStringLiteral("CheckConnectionButton");
    QTest::newRow("back up") << QStringLiteral("DownloadButton");
    QTest::newRow("write") << QStringLiteral("UploadButton");
}

// A double click on a button that starts an operation starts it once; the second click, wherever it lands
// once the page has moved, leaves the operation to end as it would alone.
void tst_WorkflowWindowInput::secondClickOfADoubleClickDoesNothing() {
    QFETCH(QString, button);
    QVERIFY(gui_.Start());
    OpenWorkflowPage();
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == Port(0), WaitTimeout);
    if (button != QLatin1String("CheckConnectionButton")) {
        QVERIFY(gui_.Click(QStringLiteral("CheckConnectionButton")));
        QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), QStringLiteral("Ready"), WaitTimeout);
    }

    // The probe scrolls Cancel into view; at a quarter of the pace it still runs when the second click lands.
    if (button == QLatin1String("CheckConnectionButton"))
        QVERIFY(
            GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), Port(0), QStringLiteral("speedup=0.5")}));
    QVERIFY(gui_.DoubleClick(button, 70ms));

    if (button == QLatin1String("UploadButton")) {
        // The question waits for its answer; declined, nothing was written.
        QCOMPARE(DialogText(), Lang::DisconnectWarning());
        QVERIFY(
            gui_.Click(gui_.OpenDialog()->findChild<QQuickItem*>(QStringLiteral("MessageDialogCancelButton")),
                       QStringLiteral("MessageDialogCancelButton")));
        QTRY_VERIFY(!gui_.OpenDialog());
        QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Ready"));
    } else if (button == QLatin1String("CheckConnectionButton")) {
        QTRY_VERIFY_WITH_TIMEOUT(!Visible("ProbeIndicator"), WaitTimeout);
        QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Ready"));
        QVERIFY(Visible("MacLabel"));
    } else {
        const QString saved = DialogText();
        QVERIFY2(saved.contains(QStringLiteral(".bin")), qPrintable(saved));
        QVERIFY(gui_.AcceptAlert());
        QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Ready"));
    }
    QVERIFY(!gui_.OpenDialog());

    // The workflow goes on from where the operation left it.
    QVERIFY(gui_.Click(QStringLiteral("DownloadLatestButton")));
    QVERIFY(!DialogText().isEmpty());
    QVERIFY(gui_.AcceptAlert());
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("Ready"));
}

// A port picked by hand that goes is no longer offered for a check; the port that comes back alone is
// selected, in the picker and in the port field alike.
void tst_WorkflowWindowInput::portPickerFollowsThePorts() {
    Plug(1);
    QVERIFY(gui_.Start());
    OpenWorkflowPage();
    auto* picker = Find("DevicePicker");
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("count").toInt(), 2, WaitTimeout);
    // Two likely ports: the user chooses.
    QCOMPARE(picker->property("currentIndex").toInt(), -1);
    QVERIFY(!Find("CheckConnectionButton")->isEnabled());

    QVERIFY(gui_.Click(picker, QStringLiteral("DevicePicker")));
    auto* popup = picker->property("popup").value<QObject*>();
    QTRY_VERIFY(popup->property("opened").toBool());
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* second = nullptr;
    QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, second), Q_ARG(int, 1)));
    QVERIFY(gui_.Click(second, QStringLiteral("the picker's second port")));
    QTRY_COMPARE(Text("PortNameEntry"), Port(1));
    QCOMPARE(picker->property("currentIndex").toInt(), 1);
    QVERIFY(Find("CheckConnectionButton")->isEnabled());

    Unplug(0);
    Unplug(1);
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("count").toInt(), 0, WaitTimeout);
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("DeviceDisconnected"));
    QCOMPARE(picker->property("currentIndex").toInt(), -1);
    QCOMPARE(Text("PortNameEntry"), QString());
    QVERIFY(!Find("CheckConnectionButton")->isEnabled());

    Plug(0);
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("count").toInt(), 1, WaitTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("currentIndex").toInt(), 0, WaitTimeout);
    QVERIFY2(picker->property("displayText").toString().contains(QStringLiteral("ttySIM0")),
             qPrintable(picker->property("displayText").toString()));
    QCOMPARE(Text("PortNameEntry"), Port(0));
    QCOMPARE(Text("ConnectionStatusLabel"), QStringLiteral("DeviceSelected"));
    QVERIFY(gui_.Click(QStringLiteral("CheckConnectionButton")));
    QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), QStringLiteral("Ready"), WaitTimeout);
}

void tst_WorkflowWindowInput::backDuringAnOperationShowsNoAlert_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("check connection") << QStringLiteral("probe");
    QTest::newRow("back up") << QStringLiteral("backup");
    QTest::newRow("download") << QStringLiteral("download");
    QTest::newRow("write, stopped at the question") << QStringLiteral("write");
}

// Back during an operation cancels it at the user's word, which is no error: the page before shows no alert
// once the page has gone. A write asks first; stopped there, it is not told again either.
void tst_WorkflowWindowInput::backDuringAnOperationShowsNoAlert() {
    QFETCH(QString, operation);
    QVERIFY(gui_.Start());
    OpenWorkflowPage();
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == Port(0), WaitTimeout);
    if (operation != QLatin1String("probe")) {
        QVERIFY(gui_.Click(QStringLiteral("CheckConnectionButton")));
        QTRY_COMPARE_WITH_TIMEOUT(Text("ConnectionStatusLabel"), QStringLiteral("Ready"), WaitTimeout);
    }
    // At a quarter of the real pace the tool still runs when Back is pressed.
    QVERIFY(GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), Port(0), QStringLiteral("speedup=0.25")}));

    if (operation == QLatin1String("probe")) {
        QVERIFY(gui_.Click(QStringLiteral("CheckConnectionButton")));
        QTRY_VERIFY_WITH_TIMEOUT(Visible("ProbeIndicator"), WaitTimeout);
    } else if (operation == QLatin1String("backup")) {
        QVERIFY(gui_.Click(QStringLiteral("DownloadButton")));
        QTRY_VERIFY_WITH_TIMEOUT(Visible("BackupProgressBar") &&
                                     Find("BackupProgressBar")->property("value").toDouble() > 0.0,
                                 WaitTimeout);
    } else if (operation == QLatin1String("download")) {
        backend_.SetFault(QJsonObject{{"route", "latest"}, {"fault", "stall"}});
        QVERIFY(gui_.Click(QStringLiteral("DownloadLatestButton")));
        QTRY_VERIFY_WITH_TIMEOUT(Visible("CancelButton"), WaitTimeout);
    } else {
        QVERIFY(gui_.Click(QStringLiteral("UploadButton")));
        QCOMPARE(DialogText(), Lang::DisconnectWarning());
        QVERIFY(gui_.AcceptAlert());
        QTRY_VERIFY_WITH_TIMEOUT(Visible("FlashProgressBar"), WaitTimeout);
    }
    const QPointer<QQuickItem> page = gui_.TopPage();

    QTest::keyClick(gui_.Window(), Qt::Key_Escape);
    if (operation == QLatin1String("write")) {
        QCOMPARE(DialogText(), Lang::LeaveDuringWriteMessage());
        QVERIFY(
            gui_.Click(gui_.OpenDialog()->findChild<QQuickItem*>(QStringLiteral("MessageDialogCancelButton")),
                       QStringLiteral("MessageDialogCancelButton")));
    }

    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), WaitTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(Tests::UnreapedChildren(QStringLiteral("esptool")), 0, WaitTimeout);
    QTest::qWait(500);
    const QString told = gui_.OpenDialog() ? DialogText() : QString();
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QCOMPARE(gui_.Depth(), 1);
}

TARNWICK_GUI_TEST_MAIN(tst_WorkflowWindowInput)
#include "tst_WorkflowWindowInput.moc"
