#include "Application/App.h"
#include "Application/CompositionRoot.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Backend/BackendAddress.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Support/AccessibilityBus.h"
#include "Support/BackendStandIn.h"
#include "Support/ChildProcesses.h"
#include "Support/GuiDriver.h"
#include "Support/SerialPortFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <sys/mount.h>

using Tarnwick::App;
using Tarnwick::CompositionRoot;
using Tarnwick::Services::ApplicationIdentity;
using Tarnwick::Tests::AccessibilityBus;
using Tarnwick::Tests::AccessibleNode;
using Tarnwick::Tests::AccessibleValue;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::SerialPortFixture;
using Tarnwick::Tests::ToolsWorkingBelow;

namespace {

// A hundred termination signals of all three kinds in turn, as a desktop's end or an impatient user sends
// them.
QList<int> HundredTerminationSignals() {
    QList<int> signalNumbers;
    for (int sent = 0; sent < 100; ++sent)
        signalNumbers.append(std::array{SIGTERM, SIGINT, SIGHUP}[sent % 3]);
    return signalNumbers;
}

// Sends the signals 10 ms apart. The process stays this process's unreaped child until waited for, so its id
// names no other process.
void SendSignals(const QProcess& process, const QList<int>& signalNumbers) {
    for (const int signalNumber : signalNumbers) {
        QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
        QTest::qSleep(10);
    }
}

// Whether an object of that name is in the tree below the node, as a screen reader finds a label.
bool HasNamed(const AccessibilityBus& bus, const AccessibleNode& node, const QString& name) {
    if (bus.Name(node) == name)
        return true;
    const QList<AccessibleNode> children = bus.Children(node);
    return std::any_of(children.cbegin(), children.cend(),
                       [&](const AccessibleNode& child) { return HasNamed(bus, child, name); });
}

// As a screen reader's user goes: English, Confirm, then Check connection, until the page says it is ready.
void CheckConnectionOverTheBus(const AccessibilityBus& bus, const AccessibleNode& root) {
    using Tarnwick::Resources::Strings::Lang;
    for (const QString& name :
         {Lang::LanguageEnglish(), Lang::ConfirmButtonText(), Lang::CheckConnectionButton()}) {
        std::optional<AccessibleNode> control;
        QTRY_VERIFY2_WITH_TIMEOUT((control = bus.FindPressable(root, name)).has_value(), qPrintable(name),
                                  20000);
        QVERIFY2(bus.Press(*control), qPrintable(name));
    }
    QTRY_VERIFY_WITH_TIMEOUT(HasNamed(bus, root, Lang::StatusNameTemplate().arg(Lang::StateReady())), 60000);
}

// How many times the flashing tool ran on the simulated device of the port (its folder), as the simulator
// logs each run; 0 for no port.
int ToolRuns(const QString& port) {
    QFile log(QDir(port).filePath(QStringLiteral("calls.log")));
    return !port.isEmpty() && log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
}

// The lines of the application's output that are warnings of its QML: they name a QML file and a line.
QStringList QmlWarningLines(const QByteArray& output) {
    static const QRegularExpression qmlLocation(QStringLiteral("\\.qml:\\d+"));
    return QString::fromUtf8(output).split(u'\n').filter(qmlLocation);
}

// The lines of the application's output in which Qt's accessibility bridge says that it sent no value change
// for an object, as it offers no value.
QStringList ValueChangesWithoutAValue(const QByteArray& output) {
    return QString::fromUtf8(output).split(u'\n').filter(
        QStringLiteral("ValueChanged event and no ValueInterface"));
}

// Whether the readings of a value, in order, left its minimum and rose again after that.
bool HasRisen(const QList<AccessibleValue>& readings) {
    const auto moved = std::find_if(readings.cbegin(), readings.cend(), [](const AccessibleValue& value) {
        return value.current > value.minimum;
    });
    return moved != readings.cend() && readings.constLast().current > moved->current;
}

// The X server as a client of its own sees it: finds the application's window by its process id, reads its
// title, grabs its pixels and asks it to close as a window manager would.
class XDisplay {
public:
    XDisplay()
        : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XDisplay() { xcb_disconnect(connection_); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool IsConnected() const { return xcb_connection_has_error(connection_) == 0; }

    // The mapped top-level window of the process, if it has one.
    std::optional<xcb_window_t> WindowOf(qint64 processId) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const QByteArray pid = Property(children[i], Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            if (pid.size() == 4 && *reinterpret_cast<const quint32*>(pid.constData()) == quint32(processId) &&
                IsViewable(children[i]))
                return children[i];
        }
        return std::nullopt;
    }

    QString Title(xcb_window_t window) {
        return QString::fromUtf8(Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")));
    }

    QImage Grab(xcb_window_t window) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
        if (!geometry)
            return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr),
            &std::free);
        if (!image)
            return {};
        const QImage view(xcb_get_image_data(image.get()), geometry->width, geometry->height,
                          QImage::Format_RGB32);
        return view.copy();
    }

    // A plain window over the given one, as a window opened later would be; it goes with the connection.
    xcb_window_t Cover(xcb_window_t window) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t cover = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, cover, screen->root, geometry ? geometry->x : 0,
                          geometry ? geometry->y : 0, geometry ? geometry->width : 640,
                          geometry ? geometry->height : 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, cover);
        xcb_flush(connection_);
        return cover;
    }

    // Whether the first window stands above the second among the top-level windows.
    bool IsAbove(xcb_window_t upper, xcb_window_t lower) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr), &std::free);
        if (!tree)
            return false;
        // Children come bottom first.
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        int upperIndex = -1;
        int lowerIndex = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (children[i] == upper)
                upperIndex = i;
            if (children[i] == lower)
                lowerIndex = i;
        }
        return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
    }

    // The keyboard focus on the window, as a window manager gives it to the window the user clicks.
    void Focus(xcb_window_t window) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // A press and a release of the key that carries the symbol, sent to the window.
    void SendKey(xcb_window_t window, xcb_keysym_t symbol) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        for (const auto [type, mask] : {std::pair{XCB_KEY_PRESS, XCB_EVENT_MASK_KEY_PRESS},
                                        std::pair{XCB_KEY_RELEASE, XCB_EVENT_MASK_KEY_RELEASE}}) {
            xcb_key_press_event_t key{};
            key.response_type = type;
            key.detail = KeyCode(symbol);
            key.time = XCB_CURRENT_TIME;
            key.root = root;
            key.event = window;
            key.same_screen = 1;
            xcb_send_event(connection_, false, window, mask, reinterpret_cast<const char*>(&key));
        }
        xcb_flush(connection_);
    }

    // WM_DELETE_WINDOW, the close button of a window manager.
    void Close(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("WM_PROTOCOLS");
        message.data.data32[0] = Atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, false, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    xcb_keycode_t KeyCode(xcb_keysym_t symbol) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int codes = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, codes), nullptr),
            &std::free);
        if (!mapping)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < codes; ++code)
            for (int level = 0; level < perCode; ++level)
                if (symbols[code * perCode + level] == symbol)
                    return xcb_keycode_t(setup->min_keycode + code);
        return 0;
    }

    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, qstrlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr),
            &std::free);
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    bool IsViewable(xcb_window_t window) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window),
                                            nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    xcb_connection_t* connection_;
};

} // namespace

class tst_Program : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void opensTheWindowAndExitsCleanlyWhenItIsClosed_data();
    void opensTheWindowAndExitsCleanlyWhenItIsClosed();
    void terminationSignalEndsItAsAClose_data();
    void terminationSignalEndsItAsAClose();
    void manyTerminationSignalsDuringAWriteEndItAsAClose();
    void failedStartSaysWhyAndShowsNoWindow_data();
    void failedStartSaysWhyAndShowsNoWindow();
    void startsWhereTheFileSystemRefusesLocks_data();
    void startsWhereTheFileSystemRefusesLocks();
    void secondStartBringsTheRunningWindowToTheFront_data();
    void secondStartBringsTheRunningWindowToTheFront();
    void secondStartSaysSoWhenTheRunningInstanceDoesNotAnswer_data();
    void secondStartSaysSoWhenTheRunningInstanceDoesNotAnswer();
    void exitsCleanlyAfterDialogsAndListsSeenByAScreenReader_data();
    void exitsCleanlyAfterDialogsAndListsSeenByAScreenReader();
    void pressOverTheBusDoesNothingUnderAModalDialog_data();
    void pressOverTheBusDoesNothingUnderAModalDialog();
    void backupProgressIsReadAsAValueOverTheBus();

private:
    // Stores a finished first run (the language given, legal terms accepted, registered) in the home folder.
    static void StoreFinishedFirstRun(const QString& home, const QString& language);
    // A folder of the home folder's firmware store (FirmwareRepository's Imports, Backups, ...).
    static QString FirmwareStoreFolder(const QString& home, const QString& folderName);
    // Puts a firmware file among the imported ones of the home folder's firmware store; false when it could
    // not.
    [[nodiscard]] static bool StoreImportedFirmware(const QString& home);
    // Creates a simulated thermometer (4 MB of flash, the MAC address given) on the port ttySIM3 in the
    // folder "devices" of the home folder, lists that port among the USB ones of the ports' tree and makes
    // the environment's application find both. The simulator's commands run from this process find the device
    // too, until cleanup. The port's path (the simulated device's folder), or empty after failing the test.
    QString AddSimulatedThermometer(const QString& home, SerialPortFixture& ports,
                                    QProcessEnvironment& environment, const QString& mac);
    QProcessEnvironment Environment(const QString& home) const;
    // Makes the environment's application find its flock refused with the error, on every descriptor or (as
    // NFS refuses an exclusive lock) only on those not open for writing.
    static void RefuseFlock(QProcessEnvironment& environment, int error, bool onlyReadOnly);
    // Starts the application with the environment and waits for its first frame.
    static bool StartUntilFirstFrame(QProcess& app, const QProcessEnvironment& environment,
                                     QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel);
    // Installs the build into the prefix as a packager does; the installed executable, or empty after failing
    // the test.
    static QString Install(const QTemporaryDir& prefix);

    BackendStandIn standIn_;
    std::optional<QByteArray> simulatorFolderBefore_;
};

void tst_Program::initTestCase() {
    QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString()));
}

QProcessEnvironment tst_Program::Environment(const QString& home) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TARNWICK_APPEARANCE"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(App::FirstFrameReportVariable, QStringLiteral("1"));
    environment.insert(QString::fromLatin1(Tarnwick::Services::BackendAddress::OverrideVariable),
                       standIn_.BaseUrl().toString());
    return environment;
}

void tst_Program::RefuseFlock(QProcessEnvironment& environment, int error, bool onlyReadOnly) {
    const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       QStringLiteral(TARNWICK_REFUSING_FLOCK) +
                           (preloaded.isEmpty() ? QString() : QStringLiteral(":") + preloaded));
    environment.insert(QStringLiteral("TARNWICK_FLOCK_ERRNO"), QString::number(error));
    environment.insert(QStringLiteral("TARNWICK_FLOCK_REFUSES"),
                       onlyReadOnly ? QStringLiteral("read-only") : QStringLiteral("every"));
}

// The test's own language and simulator folder come back for the next test function.
void tst_Program::cleanup() {
    Tarnwick::Resources::Strings::InterfaceLanguage::Switch(QStringLiteral("en"));
    if (simulatorFolderBefore_)
        qputenv("TARNWICK_ESPTOOL_SIM_DIR", *std::exchange(simulatorFolderBefore_, std::nullopt));
}

QString tst_Program::FirmwareStoreFolder(const QString& home, const QString& folderName) {
    return QDir(home).filePath(
        QStringLiteral(".local/share/%1/%2/Firmware/%3")
            .arg(ApplicationIdentity::OrganizationName, ApplicationIdentity::ApplicationName, folderName));
}

bool tst_Program::StoreImportedFirmware(const QString& home) {
    const QString imports =
        FirmwareStoreFolder(home, Tarnwick::Services::FirmwareRepository::ImportsFolderName);
    QFile image(QDir(imports).filePath(QStringLiteral("imported.bin")));
    return QDir().mkpath(imports) && image.open(QIODevice::WriteOnly) &&
           image.write(QByteArray(4096, '\xE9')) == 4096;
}

QString tst_Program::AddSimulatedThermometer(const QString& home, SerialPortFixture& ports,
                                             QProcessEnvironment& environment, const QString& mac) {
    const QString devices = QDir(home).filePath(QStringLiteral("devices"));
    const QString port = QDir(devices).filePath(QStringLiteral("ttySIM3"));
    environment.insert(QStringLiteral("TARNWICK_ESPTOOL_SIM_DIR"), devices);
    environment.insert(CompositionRoot::DeviceFolderVariable, devices);
    environment.insert(CompositionRoot::SysfsRootVariable, ports.SysfsRoot());
    if (!simulatorFolderBefore_)
        simulatorFolderBefore_ = qgetenv("TARNWICK_ESPTOOL_SIM_DIR");
    qputenv("TARNWICK_ESPTOOL_SIM_DIR", QFile::encodeName(devices));
    [&] {
        QVERIFY(
            GuiDriver::RunToolInSlot({QStringLiteral("sim-create"), port, QStringLiteral("flash_size=4MB"),
                                      QStringLiteral("speedup=20"), QStringLiteral("mac=") + mac}));
    }();
    ports.AddUsbPort(QStringLiteral("ttySIM3"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                     QStringLiteral("CP2102N USB to UART Bridge Controller"), QStringLiteral("Silicon Labs"));
    return QTest::currentTestFailed() ? QString() : port;
}

void tst_Program::StoreFinishedFirstRun(const QString& home, const QString& language) {
    QSettings stored(QDir(home).filePath(QStringLiteral(".config/%1/%2.conf")
                                             .arg(ApplicationIdentity::OrganizationName,
                                                  ApplicationIdentity::ApplicationName)),
                     QSettings::IniFormat);
    stored.setValue(QStringLiteral("AppLanguage"), language);
    stored.setValue(QStringLiteral("LegalAccepted"), QStringLiteral("accepted"));
    stored.setValue(QStringLiteral("RegisteredEmail"), QStringLiteral("anna@example.com"));
}

QString tst_Program::Install(const QTemporaryDir& prefix) {
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TARNWICK_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TARNWICK_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix.path()});
    const bool finished = install.waitForFinished(120000);
    const QByteArray output = install.readAll();
    [&] {
        QVERIFY2(finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 output.constData());
    }();
    return QTest::currentTestFailed() ? QString() : prefix.filePath(QStringLiteral("bin/tarnwick-updater"));
}

void tst_Program::opensTheWindowAndExitsCleanlyWhenItIsClosed_data() {
    QTest::addColumn<QString>("appearance");
    QTest::addColumn<bool>("storeProgress");
    QTest::addColumn<bool>("installed");
    QTest::newRow("light, nothing stored") << QStringLiteral("light") << false << false;
    QTest::newRow("dark, language, legal terms and e-mail stored") << QStringLiteral("dark") << true << false;
    QTest::newRow("installed into a prefix of its own") << QStringLiteral("light") << false << true;
}

void tst_Program::opensTheWindowAndExitsCleanlyWhenItIsClosed() {
    QFETCH(QString, appearance);
    QFETCH(bool, storeProgress);
    QFETCH(bool, installed);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString program = installed ? Install(prefix) : QStringLiteral(TARNWICK_APP_EXECUTABLE);
    QVERIFY(!program.isEmpty());
    if (storeProgress)
        StoreFinishedFirstRun(home.path(), QStringLiteral("de"));
    XDisplay display;
    QVERIFY(display.IsConnected());

    QProcess app;
    QProcessEnvironment environment = Environment(home.path());
    environment.insert(QStringLiteral("TARNWICK_APPEARANCE"), appearance);
    app.setProcessEnvironment(environment);
    app.start(program, {});
    QVERIFY(app.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += app.readAllStandardOutput()).contains("first-frame") ||
                                 app.state() != QProcess::Running,
                             20000);
    QCOMPARE(app.state(), QProcess::Running);

    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(app.processId())).has_value());
    QCOMPARE(display.Title(*window), ApplicationIdentity::Title);
    const QImage screenshot = display.Grab(*window);
    QVERIFY(!screenshot.isNull());
    QDir().mkpath(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    QVERIFY(screenshot.save(QStringLiteral(TARNWICK_SCREENSHOT_DIR "/start-%1%2.png")
                                .arg(installed ? QStringLiteral("installed-") : QString(), appearance)));

    display.Close(*window);
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QStringList warnings = QmlWarningLines(app.readAllStandardError());
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void tst_Program::exitsCleanlyAfterDialogsAndListsSeenByAScreenReader_data() {
    // What the user does on the workflow page: "import ..." opens the firmware picker and leaves it (by
    // Escape, by its Cancel pressed over the bus, or not at all: the window is closed over it); "... list"
    // opens that picker's list with Space, closes it with Escape and goes back to the language page; "save a
    // copy" chooses an imported file, shares it, opens the save dialog and leaves it by Escape.
    QTest::addColumn<QString>("road");
    // The screen reader also listens to events and reads each event's source, not only the tree.
    QTest::addColumn<bool>("listening");
    // The language the user chooses on the language page.
    QTest::addColumn<QString>("language");
    const QString en = QStringLiteral("en");
    const QString de = QStringLiteral("de");
    QTest::newRow("import left by Escape") << QStringLiteral("import, Escape") << false << en;
    QTest::newRow("import cancelled over the bus") << QStringLiteral("import, Cancel") << false << en;
    QTest::newRow("listening: import left by Escape") << QStringLiteral("import, Escape") << true << en;
    QTest::newRow("listening: import cancelled over the bus")
        << QStringLiteral("import, Cancel") << true << en;
    QTest::newRow("listening: window closed over the import")
        << QStringLiteral("import, close") << true << en;
    QTest::newRow("listening: device list, back") << QStringLiteral("device list") << true << en;
    QTest::newRow("listening: firmware list, back") << QStringLiteral("firmware list") << true << en;
    QTest::newRow("listening: save a copy left by Escape") << QStringLiteral("save a copy") << true << en;
    QTest::newRow("listening, German: import left by Escape")
        << QStringLiteral("import, Escape") << true << de;
    QTest::newRow("listening, German: firmware list, back") << QStringLiteral("firmware list") << true << de;
}

// A screen reader reads the whole window (and, listening, every event's source) while the user takes one road
// on the workflow page; then the window is closed. The process ends by itself, with status 0.
void tst_Program::exitsCleanlyAfterDialogsAndListsSeenByAScreenReader() {
    using Tarnwick::Resources::Strings::Lang;
    QFETCH(QString, road);
    QFETCH(bool, listening);
    QFETCH(QString, language);
    // The names the screen reader looks for, in the language the window shows.
    Tarnwick::Resources::Strings::InterfaceLanguage::Switch(language);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    StoreFinishedFirstRun(home.path(), language);
    QVERIFY(StoreImportedFirmware(home.path()));
    AccessibilityBus bus;
    QVERIFY(bus.Start());
    if (listening)
        QVERIFY(bus.ListenToEvents());
    XDisplay display;
    QVERIFY(display.IsConnected());
    QProcessEnvironment environment = Environment(home.path());
    bus.AddTo(environment);
    QProcess app;
    QVERIFY(StartUntilFirstFrame(app, environment, QProcess::SeparateChannels));
    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(app.processId())).has_value());
    std::optional<AccessibleNode> root;
    QTRY_VERIFY_WITH_TIMEOUT((root = bus.Application(app.processId())).has_value(), 20000);

    std::optional<AccessibleNode> control;
    const QString languageItem =
        language == QLatin1String("de") ? Lang::LanguageGerman() : Lang::LanguageEnglish();
    for (const QString& name : {languageItem, Lang::ConfirmButtonText()}) {
        QTRY_VERIFY2_WITH_TIMEOUT((control = bus.FindPressable(*root, name)).has_value(), qPrintable(name),
                                  20000);
        QVERIFY2(bus.Press(*control), qPrintable(name));
    }
    QTRY_VERIFY_WITH_TIMEOUT((control = bus.FindPressable(*root, Lang::ImportFirmware())).has_value(), 20000);
    display.Focus(*window);
    if (road.startsWith(QLatin1String("import"))) {
        QVERIFY(bus.Press(*control));
        // The picker carries the button's name as its title.
        std::optional<AccessibleNode> picker;
        QTRY_VERIFY_WITH_TIMEOUT((picker = bus.FindDialog(*root, Lang::ImportFirmware())).has_value(), 20000);
        if (road.endsWith(QLatin1String("Escape"))) {
            display.SendKey(*window, XK_Escape);
        } else if (road.endsWith(QLatin1String("Cancel"))) {
            QVERIFY((control = bus.FindPressable(*picker, QStringLiteral("Cancel"))).has_value());
            QVERIFY(bus.Press(*control));
        }
        if (!road.endsWith(QLatin1String("close")))
            QTRY_VERIFY_WITH_TIMEOUT(!bus.FindDialog(*root, Lang::ImportFirmware()).has_value(), 20000);
    } else if (road == QLatin1String("save a copy")) {
        QVERIFY((control = bus.FindNamed(*root, Lang::FirmwarePicker())).has_value());
        QVERIFY(bus.Focus(*control));
        // The next entry of the closed picker until the chosen file is one that can be shared.
        for (int entry = 0; entry < 3 && !(control = bus.FindPressable(*root, Lang::ExportFirmware()));
             ++entry) {
            display.SendKey(*window, XK_Down);
            QTest::qWait(300);
        }
        QVERIFY(control.has_value());
        QVERIFY(bus.Press(*control));
        QTRY_VERIFY_WITH_TIMEOUT((control = bus.FindPressable(*root, Lang::SaveCopyButton())).has_value(),
                                 20000);
        QVERIFY(bus.Press(*control));
        QTRY_COMPARE_WITH_TIMEOUT(bus.DialogNames(*root).size(), 2, 20000);
        display.SendKey(*window, XK_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(bus.DialogNames(*root).size(), 1, 20000);
    } else {
        const QString picker =
            road.startsWith(QLatin1String("device")) ? Lang::SerialPortPickerTitle() : Lang::FirmwarePicker();
        QVERIFY((control = bus.FindNamed(*root, picker)).has_value());
        QVERIFY(bus.Focus(*control));
        const int sourcesBefore = bus.SourcesRead();
        display.SendKey(*window, XK_space);
        // The list shows itself.
        QTRY_VERIFY_WITH_TIMEOUT(bus.SourcesRead() > sourcesBefore, 20000);
        display.SendKey(*window, XK_Escape);
        QVERIFY((control = bus.FindPressable(*root, Lang::BackButtonName())).has_value());
        QVERIFY(bus.Press(*control));
        QTRY_VERIFY_WITH_TIMEOUT(bus.FindPressable(*root, Lang::LanguageEnglish()).has_value() ||
                                     app.state() != QProcess::Running,
                                 20000);
        QCOMPARE(app.state(), QProcess::Running);
    }

    display.Close(*window);
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QStringList warnings = QmlWarningLines(app.readAllStandardError());
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    if (listening)
        QVERIFY(bus.SourcesRead() > 0);
}

void tst_Program::pressOverTheBusDoesNothingUnderAModalDialog_data() {
    // The workflow page's button that opens the dialog (the firmware picker, or the alert that the download
    // of the latest firmware ends with), and the button pressed under it. With a simulated thermometer on a
    // port, the user first checks the connection (so that a backup may start) or chooses the imported
    // firmware in the picker (so that it may be deleted), or does nothing more.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("pressedUnder");
    QTest::addColumn<bool>("thermometer");
    QTest::addColumn<QString>("before");
    using Tarnwick::Resources::Strings::Lang;
    QTest::newRow("download under the file picker")
        << Lang::ImportFirmware() << Lang::DownloadCurrentFirmware() << false << QString();
    QTest::newRow("import under the alert")
        << Lang::DownloadCurrentFirmware() << Lang::ImportFirmware() << false << QString();
    QTest::newRow("download under the alert")
        << Lang::DownloadCurrentFirmware() << Lang::DownloadCurrentFirmware() << false << QString();
    QTest::newRow("thermometer: back up under the file picker")
        << Lang::ImportFirmware() << Lang::DownloadButton() << true << QStringLiteral("check connection");
    QTest::newRow("thermometer: check connection under the alert")
        << Lang::DownloadCurrentFirmware() << Lang::CheckConnectionButton() << true << QString();
    QTest::newRow("thermometer: delete under the file picker")
        << Lang::ImportFirmware() << Lang::DeleteSelectedFile() << true
        << QStringLiteral("choose the imported firmware");
}

// A screen reader (one that listens to events) presses a button of the workflow page while a dialog of the
// window is open: as a mouse click there, it does nothing, neither while the dialog is open nor after it: no
// other dialog comes; with a thermometer, the tool does not run (no probe, no backup), no backup is stored
// and the status stays.
void tst_Program::pressOverTheBusDoesNothingUnderAModalDialog() {
    using Tarnwick::Resources::Strings::Lang;
    QFETCH(QString, opener);
    QFETCH(QString, pressedUnder);
    QFETCH(bool, thermometer);
    QFETCH(QString, before);
    if (thermometer && GuiDriver::ToolInSlot().isEmpty())
        QSKIP("The tool slot holds a real esptool: there is no simulated thermometer.");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    StoreFinishedFirstRun(home.path(), QStringLiteral("en"));
    const bool choosesImported = before == QLatin1String("choose the imported firmware");
    if (choosesImported)
        QVERIFY(StoreImportedFirmware(home.path()));
    AccessibilityBus bus;
    QVERIFY(bus.Start());
    QVERIFY(bus.ListenToEvents());
    XDisplay display;
    QVERIFY(display.IsConnected());
    QProcessEnvironment environment = Environment(home.path());
    bus.AddTo(environment);
    SerialPortFixture ports;
    QVERIFY(ports.IsValid());
    QString port;
    if (thermometer) {
        port = AddSimulatedThermometer(home.path(), ports, environment, QStringLiteral("24:6f:28:aa:bb:cd"));
        QVERIFY(!port.isEmpty());
    }
    QProcess app;
    QVERIFY(StartUntilFirstFrame(app, environment, QProcess::SeparateChannels));
    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(app.processId())).has_value());
    std::optional<AccessibleNode> root;
    QTRY_VERIFY_WITH_TIMEOUT((root = bus.Application(app.processId())).has_value(), 20000);
    std::optional<AccessibleNode> control;
    QStringList pressed{Lang::LanguageEnglish(), Lang::ConfirmButtonText()};
    const bool checksConnection = before == QLatin1String("check connection");
    if (checksConnection)
        pressed.append(Lang::CheckConnectionButton());
    for (const QString& name : std::as_const(pressed)) {
        QTRY_VERIFY2_WITH_TIMEOUT((control = bus.FindPressable(*root, name)).has_value(), qPrintable(name),
                                  20000);
        QVERIFY2(bus.Press(*control), qPrintable(name));
    }
    const QString status =
        Lang::StatusNameTemplate().arg(checksConnection ? Lang::StateReady() : Lang::StateDeviceSelected());
    if (thermometer)
        QTRY_VERIFY2_WITH_TIMEOUT(HasNamed(bus, *root, status), qPrintable(status), 60000);
    if (choosesImported) {
        QTRY_VERIFY_WITH_TIMEOUT((control = bus.FindNamed(*root, Lang::FirmwarePicker())).has_value(), 20000);
        display.Focus(*window);
        QVERIFY(bus.Focus(*control));
        // The next entry of the closed picker until the chosen firmware is one that can be deleted.
        for (int entry = 0; entry < 3 && !bus.FindPressable(*root, Lang::DeleteSelectedFile()); ++entry) {
            display.SendKey(*window, XK_Down);
            QTest::qWait(300);
        }
    }
    std::optional<AccessibleNode> under;
    QTRY_VERIFY_WITH_TIMEOUT((under = bus.FindPressable(*root, pressedUnder)).has_value(), 20000);
    QVERIFY((control = bus.FindPressable(*root, opener)).has_value());
    QVERIFY(bus.Press(*control));
    QStringList dialogs;
    QTRY_COMPARE_WITH_TIMEOUT((dialogs = bus.DialogNames(*root)).size(), 1, 20000);
    const int toolRuns = ToolRuns(port);

    (void)bus.Press(*under);
    // Long enough for a dialog that the press would open to be on screen.
    QTest::qWait(1500);
    QCOMPARE(bus.DialogNames(*root), dialogs);
    display.Focus(*window);
    display.SendKey(*window, XK_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(bus.DialogNames(*root).isEmpty(), 20000);
    QTest::qWait(1500);
    QCOMPARE(bus.DialogNames(*root), QStringList());
    if (thermometer) {
        QCOMPARE(ToolRuns(port), toolRuns);
        QCOMPARE(
            QDir(FirmwareStoreFolder(home.path(), Tarnwick::Services::FirmwareRepository::BackupsFolderName))
                .entryList(QDir::Files),
            QStringList());
        QVERIFY2(HasNamed(bus, *root, status), qPrintable(status));
    }

    display.Close(*window);
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

// A screen reader that listens to value changes reads the backup's progress bar while a simulated
// thermometer is backed up at the tool's real pace: the bar offers its value, on a scale of 0 to 100, which
// rises within that range, and that a screen reader cannot move; Qt's bridge never finds a value change
// without a value. The window, closed during the backup, ends with status 0.
void tst_Program::backupProgressIsReadAsAValueOverTheBus() {
    using Tarnwick::Resources::Strings::Lang;
    if (GuiDriver::ToolInSlot().isEmpty())
        QSKIP("The tool slot holds a real esptool: there is no simulated thermometer to back up.");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    StoreFinishedFirstRun(home.path(), QStringLiteral("en"));
    AccessibilityBus bus;
    QVERIFY(bus.Start());
    QVERIFY(bus.ListenToEvents());
    XDisplay display;
    QVERIFY(display.IsConnected());
    QProcessEnvironment environment = Environment(home.path());
    bus.AddTo(environment);
    SerialPortFixture ports;
    QVERIFY(ports.IsValid());
    const QString port =
        AddSimulatedThermometer(home.path(), ports, environment, QStringLiteral("24:6f:28:aa:bb:ce"));
    QVERIFY(!port.isEmpty());
    QProcess app;
    QVERIFY(StartUntilFirstFrame(app, environment, QProcess::SeparateChannels));
    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(app.processId())).has_value());
    std::optional<AccessibleNode> root;
    QTRY_VERIFY_WITH_TIMEOUT((root = bus.Application(app.processId())).has_value(), 20000);
    CheckConnectionOverTheBus(bus, *root);
    if (QTest::currentTestFailed())
        return;
    std::optional<AccessibleNode> control;
    // At the real pace the whole flash takes minutes: the bar moves in small steps all through this test.
    QVERIFY(GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port, QStringLiteral("speedup=1")}));
    QVERIFY((control = bus.FindPressable(*root, Lang::DownloadButton())).has_value());
    QVERIFY(bus.Press(*control));
    std::optional<AccessibleNode> bar;
    QTRY_VERIFY_WITH_TIMEOUT((bar = bus.FindNamed(*root, Lang::BackupProgressName())).has_value(), 20000);

    // Read until the bar has moved off its start and on again.
    QList<AccessibleValue> readings;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     if (const std::optional<AccessibleValue> value = bus.Value(*bar))
                         readings.append(*value);
                     return HasRisen(readings);
                 },
                 60000),
             qPrintable(QStringLiteral("%1 readings of the bar's value").arg(readings.size())));
    for (const AccessibleValue& value : std::as_const(readings)) {
        QCOMPARE(value.minimum, 0.0);
        QCOMPARE(value.maximum, 100.0);
        QVERIFY2(value.current >= value.minimum && value.current <= value.maximum,
                 qPrintable(QString::number(value.current)));
    }
    QVERIFY(bus.SetValue(*bar, 100.0));
    std::optional<AccessibleValue> afterSet;
    QVERIFY((afterSet = bus.Value(*bar)).has_value());
    QVERIFY2(afterSet->current < 100.0, qPrintable(QString::number(afterSet->current)));
    const QImage screenshot = display.Grab(*window);
    QVERIFY(!screenshot.isNull());
    QDir().mkpath(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    QVERIFY(
        screenshot.save(QStringLiteral(TARNWICK_SCREENSHOT_DIR "/backup-progress-read-over-the-bus.png")));

    display.Close(*window);
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QByteArray errors = app.readAllStandardError();
    const QStringList withoutAValue = ValueChangesWithoutAValue(errors);
    QVERIFY2(
        withoutAValue.isEmpty(),
        qPrintable(QStringLiteral("%1 times, as: %2").arg(withoutAValue.size()).arg(withoutAValue.value(0))));
    const QStringList warnings = QmlWarningLines(errors);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void tst_Program::terminationSignalEndsItAsAClose_data() {
    QTest::addColumn<QList<int>>("signalNumbers");
    QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
    QTest::newRow("SIGINT") << QList<int>{SIGINT};
    QTest::newRow("SIGHUP") << QList<int>{SIGHUP};
    QTest::newRow("a hundred of all three within a second") << HundredTerminationSignals();
}

// A session's end, Ctrl+C or a kill ends the application as its window's close does, with status 0, however
// many signals follow the first while it closes.
void tst_Program::terminationSignalEndsItAsAClose() {
    QFETCH(QList<int>, signalNumbers);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess app;
    QVERIFY(StartUntilFirstFrame(app, Environment(home.path())));

    SendSignals(app, signalNumbers);

    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

// During a slowed write of a simulated thermometer (started by a screen reader's presses), a hundred
// termination signals end the application as a close does: the tool ended and reaped before the process
// exits, the marker of the unfinished write kept, and the status 0.
void tst_Program::manyTerminationSignalsDuringAWriteEndItAsAClose() {
    using Tarnwick::Resources::Strings::Lang;
    if (GuiDriver::ToolInSlot().isEmpty())
        QSKIP("The tool slot holds a real esptool: there is no simulated device to write.");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    StoreFinishedFirstRun(home.path(), QStringLiteral("en"));
    SerialPortFixture ports;
    QVERIFY(ports.IsValid());
    const QString mac = QStringLiteral("24:6f:28:aa:bb:cc");
    const QString dataHome = home.filePath(QStringLiteral("data"));
    QProcessEnvironment environment = Environment(home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    const QString port = AddSimulatedThermometer(home.path(), ports, environment, mac);
    QVERIFY(!port.isEmpty());
    const QString devices = QFileInfo(port).path();
    AccessibilityBus bus;
    QVERIFY(bus.Start());
    bus.AddTo(environment);
    QProcess app;
    QVERIFY(StartUntilFirstFrame(app, environment));
    const auto endApp = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });
    std::optional<AccessibleNode> root;
    QTRY_VERIFY_WITH_TIMEOUT((root = bus.Application(app.processId())).has_value(), 20000);
    CheckConnectionOverTheBus(bus, *root);
    if (QTest::currentTestFailed())
        return;
    std::optional<AccessibleNode> control;
    QVERIFY(GuiDriver::RunToolInSlot({QStringLiteral("sim-set"), port, QStringLiteral("speedup=0.2")}));
    QVERIFY((control = bus.FindPressable(*root, Lang::UploadFirmware())).has_value());
    QVERIFY(bus.Press(*control));
    std::optional<AccessibleNode> question;
    QTRY_VERIFY_WITH_TIMEOUT((question = bus.FindDialog(*root, Lang::infoTitle())).has_value(), 20000);
    QVERIFY((control = bus.FindPressable(*question, Lang::OK())).has_value());
    QVERIFY(bus.Press(*control));
    QTRY_COMPARE_WITH_TIMEOUT(ToolsWorkingBelow(devices), 1, 20000);
    const QString marker = Tarnwick::Services::WriteMarkerStore(
                               QDir(dataHome).filePath(ApplicationIdentity::OrganizationName + u'/' +
                                                       ApplicationIdentity::ApplicationName))
                               .MarkerPath(mac);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);

    SendSignals(app, HundredTerminationSignals());

    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(ToolsWorkingBelow(devices), 0);
    QVERIFY(QFile::exists(marker));
}

void tst_Program::failedStartSaysWhyAndShowsNoWindow_data() {
    QTest::addColumn<bool>("withoutResources");
    QTest::addColumn<QString>("backendAddress");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no resource folder") << true << QString() << CompositionRoot::ResourcePathMissingMessage;
    QTest::newRow("backend address without TLS") << false << QStringLiteral("http://backend.example.com/")
                                                 << QStringLiteral("http://backend.example.com/");
}

void tst_Program::failedStartSaysWhyAndShowsNoWindow() {
    QFETCH(bool, withoutResources);
    QFETCH(QString, backendAddress);
    QFETCH(QString, reason);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QString program = QStringLiteral(TARNWICK_APP_EXECUTABLE);
    if (withoutResources) {
        // The executable alone in a bin folder with no share/tarnwick beside it.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("bin")));
        const QString copy = home.filePath(QStringLiteral("bin/tarnwick-updater"));
        QVERIFY(QFile::copy(program, copy));
        program = copy;
    }
    QProcess app;
    QProcessEnvironment environment = Environment(home.path());
    if (!backendAddress.isEmpty())
        environment.insert(QString::fromLatin1(Tarnwick::Services::BackendAddress::OverrideVariable),
                           backendAddress);
    app.setProcessEnvironment(environment);
    app.start(program, {});
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    QVERIFY2(QString::fromUtf8(app.readAllStandardError()).contains(reason), qPrintable(reason));
    QVERIFY(!app.readAllStandardOutput().contains("first-frame"));
}

bool tst_Program::StartUntilFirstFrame(QProcess& app, const QProcessEnvironment& environment,
                                       QProcess::ProcessChannelMode channels) {
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(channels);
    app.start(QStringLiteral(TARNWICK_APP_EXECUTABLE), {});
    if (!app.waitForStarted())
        return false;
    QByteArray output;
    QTest::qWaitFor(
        [&] {
            return (output += app.readAllStandardOutput()).contains("first-frame") ||
                   app.state() != QProcess::Running;
        },
        20000);
    return output.contains("first-frame") && app.state() == QProcess::Running;
}

void tst_Program::startsWhereTheFileSystemRefusesLocks_data() {
    QTest::addColumn<int>("lockError");
    QTest::newRow("EBADF, as NFS refuses an exclusive lock on a read-only descriptor") << EBADF;
    QTest::newRow("ENOLCK, as a share without locks refuses any") << ENOLCK;
}

// A home folder on a share whose locks fail (every flock refused) holds no sign of another instance: the
// application opens its window, says in its log why it could not lock, and ends with status 0 on a close.
void tst_Program::startsWhereTheFileSystemRefusesLocks() {
    QFETCH(int, lockError);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    XDisplay display;
    QVERIFY(display.IsConnected());
    QProcessEnvironment environment = Environment(home.path());
    RefuseFlock(environment, lockError, false);

    QProcess app;
    QVERIFY(StartUntilFirstFrame(app, environment, QProcess::SeparateChannels));
    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(app.processId())).has_value());
    QCOMPARE(display.Title(*window), ApplicationIdentity::Title);
    display.Close(*window);

    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QString log = QString::fromUtf8(app.readAllStandardError());
    QVERIFY2(log.contains(QString::fromLocal8Bit(std::strerror(lockError))), qPrintable(log));
    QVERIFY2(!log.contains(Tarnwick::Resources::Strings::Lang::AlreadyRunning()), qPrintable(log));
}

void tst_Program::secondStartBringsTheRunningWindowToTheFront_data() {
    QTest::addColumn<bool>("sameDataFolder");
    QTest::addColumn<QString>("reachedThrough");
    // Both starts' flock refuses an exclusive lock on a descriptor open only for reading (EBADF), as NFS
    // does.
    QTest::addColumn<bool>("locksNeedWriting");
    QTest::newRow("same data folder") << true << QString() << false;
    QTest::newRow("same data folder through a symbolic link")
        << true << QStringLiteral("symbolic link") << false;
    QTest::newRow("same data folder through a bind mount") << true << QStringLiteral("bind mount") << false;
    QTest::newRow("same data folder where a lock needs writing (NFS)") << true << QString() << true;
    QTest::newRow("another data folder") << false << QString() << false;
}

// One instance per user's data folder: a second start for the same folder, also when it reaches the folder
// through a symbolic link or a bind mount (another path to the very folder) or lives on NFS, brings the
// running window to the front and ends at once; a start for another folder (another user, an isolated test)
// runs beside it.
void tst_Program::secondStartBringsTheRunningWindowToTheFront() {
    QFETCH(bool, sameDataFolder);
    QFETCH(QString, reachedThrough);
    QFETCH(bool, locksNeedWriting);
    QTemporaryDir home;
    QTemporaryDir otherHome;
    QVERIFY(home.isValid() && otherHome.isValid());
    XDisplay display;
    QVERIFY(display.IsConnected());
    const QString dataFolderPath = QStringLiteral("%1/%2").arg(ApplicationIdentity::OrganizationName,
                                                               ApplicationIdentity::ApplicationName);
    const QString dataFolder = home.filePath(QStringLiteral(".local/share/") + dataFolderPath);
    QVERIFY(QDir().mkpath(dataFolder));
    QProcessEnvironment secondEnvironment = Environment(home.path());
    // The second start's data folder is another path to the first one's.
    const QString otherDataHome = otherHome.filePath(QStringLiteral("share"));
    const QString otherDataFolder = QDir(otherDataHome).filePath(dataFolderPath);
    if (reachedThrough == QLatin1String("symbolic link")) {
        QVERIFY(QDir().mkpath(QFileInfo(otherDataFolder).path()));
        QVERIFY(QFile::link(dataFolder, otherDataFolder));
    } else if (reachedThrough == QLatin1String("bind mount")) {
        QVERIFY(QDir().mkpath(otherDataFolder));
        if (::mount(QFile::encodeName(dataFolder).constData(), QFile::encodeName(otherDataFolder).constData(),
                    nullptr, MS_BIND, nullptr) != 0)
            QSKIP(
                qPrintable(QStringLiteral("The data folder cannot be bind-mounted here (%1); only root may.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    }
    const auto unmount = qScopeGuard([&] {
        if (reachedThrough == QLatin1String("bind mount"))
            ::umount2(QFile::encodeName(otherDataFolder).constData(), MNT_DETACH);
    });
    if (!reachedThrough.isEmpty())
        secondEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), otherDataHome);
    QProcessEnvironment firstEnvironment = Environment(home.path());
    if (locksNeedWriting) {
        RefuseFlock(firstEnvironment, EBADF, true);
        RefuseFlock(secondEnvironment, EBADF, true);
    }

    QProcess first;
    QVERIFY(StartUntilFirstFrame(first, firstEnvironment));
    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(first.processId())).has_value());
    const xcb_window_t cover = display.Cover(*window);
    QTRY_VERIFY(display.IsAbove(cover, *window));

    QProcess second;
    if (sameDataFolder) {
        second.setProcessEnvironment(secondEnvironment);
        second.start(QStringLiteral(TARNWICK_APP_EXECUTABLE), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardOutput().contains("first-frame"));
        QTRY_VERIFY(display.IsAbove(*window, cover));
    } else {
        QVERIFY(StartUntilFirstFrame(second, Environment(otherHome.path())));
        std::optional<xcb_window_t> secondWindow;
        QTRY_VERIFY((secondWindow = display.WindowOf(second.processId())).has_value());
        QVERIFY(display.IsAbove(cover, *window));
        display.Close(*secondWindow);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
    }
    QCOMPARE(first.state(), QProcess::Running);
    display.Close(*window);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

void tst_Program::secondStartSaysSoWhenTheRunningInstanceDoesNotAnswer_data() {
    QTest::addColumn<QString>("appearance");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// The running instance is frozen (stopped) and never answers: the later start says in a window of its own
// that the application runs, and ends when that window is closed.
void tst_Program::secondStartSaysSoWhenTheRunningInstanceDoesNotAnswer() {
    QFETCH(QString, appearance);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    XDisplay display;
    QVERIFY(display.IsConnected());
    QProcess first;
    QVERIFY(StartUntilFirstFrame(first, Environment(home.path())));
    QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
    const auto resume = qScopeGuard([&] { ::kill(pid_t(first.processId()), SIGCONT); });

    QProcess second;
    QProcessEnvironment environment = Environment(home.path());
    environment.insert(QStringLiteral("TARNWICK_APPEARANCE"), appearance);
    QVERIFY(StartUntilFirstFrame(second, environment, QProcess::SeparateChannels));
    std::optional<xcb_window_t> window;
    QTRY_VERIFY((window = display.WindowOf(second.processId())).has_value());
    QCOMPARE(display.Title(*window), ApplicationIdentity::Title);
    const QImage screenshot = display.Grab(*window);
    QVERIFY(!screenshot.isNull());
    QDir().mkpath(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    QVERIFY(
        screenshot.save(QStringLiteral(TARNWICK_SCREENSHOT_DIR "/already-running-%1.png").arg(appearance)));

    display.Close(*window);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(QString::fromUtf8(second.readAllStandardError())
                .contains(Tarnwick::Resources::Strings::Lang::AlreadyRunning()));

    ::kill(pid_t(first.processId()), SIGCONT);
    std::optional<xcb_window_t> firstWindow;
    QTRY_VERIFY((firstWindow = display.WindowOf(first.processId())).has_value());
    display.Close(*firstWindow);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_Program.moc"
