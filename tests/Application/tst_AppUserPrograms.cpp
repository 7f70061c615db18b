#include "Application/App.h"
#include "Application/CompositionRoot.h"
#include "Services/Device/ToolDescendants.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/ChildProcesses.h"
#include "Support/GuiDriver.h"
#include "Support/SerialPortFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/wait.h>

using namespace Tarnwick;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::SerialPortFixture;

namespace {

constexpr int WaitTimeout = 60000;
const QString PortName = QStringLiteral("ttySIM3");

// A stand-in for xdg-open that behaves as a file manager that detaches: it notes the folder it was asked to
// open, returns at once and leaves a long-lived program starting 1.5 s later, which notes its process id.
const QString OpenerScript = QStringLiteral("#!/bin/sh\n"
                                            "printf '%s' \"$1\" > '%1'\n"
                                            "sh -c 'sleep 1.5; echo $$ > \"$0\"; exec sleep 600' '%2' &\n");

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// A process is gone once it no longer exists or only its zombie is left.
// Keeps a share dialog's task to its end, as the page that opened it does.
QCoro::Task<void> KeepDone(QCoro::Task<void> task, bool& done) {
    co_await std::move(task);
    done = true;
}

bool ProcessGone(pid_t process) {
    const QString stat = ReadText(QStringLiteral("/proc/%1/stat").arg(process));
    return stat.isEmpty() || stat.mid(stat.lastIndexOf(u')') + 2, 1) == u'Z';
}

} // namespace

// The real application on a simulated thermometer, made the reaper of its orphans as the program makes itself
// at its start, with the stand-in xdg-open first on PATH: "Show in folder" pressed while a probe or a write
// runs opens a program that the end of the tool's run leaves running.
class tst_AppUserPrograms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void folderShownDuringAToolRunStaysOpen_data();
    void folderShownDuringAToolRunStaysOpen();

private:
    QQuickItem* Find(const char* name) const { return gui_->Find(QLatin1String(name)); }
    QString Text(const char* name) const { return Find(name)->property("text").toString(); }
    bool Visible(const char* name) const { return Find(name) && Find(name)->isVisible(); }
    bool SetDevice(const QString& setting) const {
        return GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port_, setting});
    }
    void OpenWorkflowPage();
    void Probe();
    void PressShowInFolder(const QString& file);

    QTemporaryDir home_;
    QString port_;
    QString openedFile_;
    QString programFile_;
    SerialPortFixture ports_;
    BackendStandIn backend_;
    std::unique_ptr<GuiDriver> gui_;
    pid_t program_ = 0;
};

void tst_AppUserPrograms::initTestCase() {
    QVERIFY(home_.isValid() && ports_.IsValid());
    if (GuiDriver::ToolInSlot().isEmpty())
        QSKIP("The tool slot holds a real esptool: there is no simulated device to probe.");
    QVERIFY(Services::ToolDescendants::BecomeSubreaper());
    const QString devices = home_.filePath(QStringLiteral("devices"));
    qputenv("TARNWICK_ESPTOOL_SIM_DIR", QFile::encodeName(devices));
    qputenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData(), QFile::encodeName(devices));
    qputenv(CompositionRoot::SysfsRootVariable.toUtf8().constData(), ports_.SysfsRoot().toUtf8());
    port_ = QDir(devices).filePath(PortName);
    QVERIFY(GuiDriver::RunToolInSlot({QStringLiteral("sim-create"), port_, QStringLiteral("flash_size=4MB"),
                                      QStringLiteral("speedup=20")}));
    ports_.AddUsbPort(PortName, QStringLiteral("10c4"), QStringLiteral("ea60"),
                      QStringLiteral("CP2102N USB to UART Bridge Controller"),
                      QStringLiteral("Silicon Labs"));
    GuiDriver::IsolateHome(home_.path());
    QVERIFY2(backend_.Start(), qPrintable(backend_.ErrorString()));
    qputenv("TARNWICK_BACKEND_URL", backend_.BaseUrl().toString().toUtf8());
    App::SetApplicationIdentity();
    Services::AppPreferences::Set(Services::AppPreferences::RegisteredEmailKey,
                                  QStringLiteral("anna@example.com"));

    openedFile_ = home_.filePath(QStringLiteral("opened"));
    programFile_ = home_.filePath(QStringLiteral("program"));
    const QString bin = home_.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QFile opener(QDir(bin).filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(OpenerScript.arg(openedFile_, programFile_).toUtf8());
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
}

void tst_AppUserPrograms::cleanup() {
    gui_.reset();
    if (program_ > 0) {
        ::kill(program_, SIGKILL);
        ::waitpid(program_, nullptr, 0);
        program_ = 0;
    }
    // The stand-in's own process, which ended as xdg-open does, became this process's child.
    Services::ToolDescendants::ReapAdoptedZombies();
    QFile::remove(openedFile_);
    QFile::remove(programFile_);
    QVERIFY(SetDevice(QStringLiteral("speedup=20")));
}

void tst_AppUserPrograms::OpenWorkflowPage() {
    gui_ = std::make_unique<GuiDriver>();
    QVERIFY(gui_->Start());
    gui_->Application().Shell().PushPage(Services::PageKind::Connecting);
    QTRY_COMPARE_WITH_TIMEOUT(gui_->TopPageName(), QStringLiteral("ConnectingPage"), WaitTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(Find("PortNameEntry") && Text("PortNameEntry") == port_, WaitTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(Find("FirmwarePicker")->property("currentIndex").toInt() == 0, WaitTimeout);
}

void tst_AppUserPrograms::Probe() {
    QVERIFY(gui_->Click(QStringLiteral("CheckConnectionButton")));
    QTRY_VERIFY_WITH_TIMEOUT(Visible("MacLabel") && Find("UploadButton")->isEnabled(), WaitTimeout);
}

// The share dialog as the page's Export opens it, over the running operation, and its "Show in folder".
void tst_AppUserPrograms::PressShowInFolder(const QString& file) {
    bool closed = false;
    auto sharing =
        KeepDone(gui_->Application().Shell().ShareFileAsync(QStringLiteral("Backup"), file), closed);
    QTRY_VERIFY(gui_->OpenDialog(QStringLiteral("ShareDialog")));
    QObject* dialog = gui_->OpenDialog(QStringLiteral("ShareDialog"));
    QVERIFY(gui_->Click(dialog->findChild<QQuickItem*>(QStringLiteral("ShareShowInFolderButton")),
                        QStringLiteral("ShareShowInFolderButton")));
    QTRY_VERIFY_WITH_TIMEOUT(ReadText(openedFile_).endsWith(QFileInfo(file).absolutePath()), WaitTimeout);
    QVERIFY(gui_->Click(dialog->findChild<QQuickItem*>(QStringLiteral("ShareCloseButton")),
                        QStringLiteral("ShareCloseButton")));
    QTRY_VERIFY(closed);
}

void tst_AppUserPrograms::folderShownDuringAToolRunStaysOpen_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("probe") << QStringLiteral("probe");
    QTest::newRow("write") << QStringLiteral("write");
}

void tst_AppUserPrograms::folderShownDuringAToolRunStaysOpen() {
    QFETCH(QString, operation);
    const bool write = operation == QStringLiteral("write");
    const QString shared = home_.filePath(QStringLiteral("shared/backup.bin"));
    QVERIFY(QDir().mkpath(QFileInfo(shared).absolutePath()));
    OpenWorkflowPage();
    if (write) {
        Probe();
        QVERIFY(SetDevice(QStringLiteral("speedup=1")));
        QVERIFY(gui_->Click(QStringLiteral("UploadButton")));
        QVERIFY(gui_->AcceptAlert());
        QTRY_VERIFY_WITH_TIMEOUT(Visible("FlashProgressBar"), WaitTimeout);
    } else {
        QVERIFY(SetDevice(QStringLiteral("speedup=0.2")));
        QVERIFY(gui_->Click(QStringLiteral("CheckConnectionButton")));
    }
    QTRY_COMPARE_WITH_TIMEOUT(Tests::UnreapedChildren(QStringLiteral("esptool")), 1, WaitTimeout);

    PressShowInFolder(shared);
    QTRY_VERIFY_WITH_TIMEOUT(write ? Visible("SuccessLabel") : Visible("MacLabel"), WaitTimeout);
    QCOMPARE(Tests::UnreapedChildren(QStringLiteral("esptool")), 0);

    QTRY_VERIFY2_WITH_TIMEOUT((program_ = pid_t(ReadText(programFile_).toInt())) > 0,
                              "The program the folder was shown in never started.", WaitTimeout);
    QVERIFY2(!ProcessGone(program_), "The program the folder was shown in ended with the tool's run.");
}

QTEST_MAIN(tst_AppUserPrograms)
#include "tst_AppUserPrograms.moc"
