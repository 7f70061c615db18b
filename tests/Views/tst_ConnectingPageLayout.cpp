/*
 * Loads the connecting page through a harness and inspects it from outside, by object name and
 * property: child order, accessible names, focus order, colours and texts. The expected layout is
 * held in the two tables NamedControls and Children, and the helper functions turn the live item
 * tree into strings that compare with them. Each test builds its services before the page, and
 * most wait for the first refresh before they look at anything. Theme and interface language are
 * shared by the whole process, so a test that changes them sets them back to light or English at
 * its end.
 */
#include "LiveAppearance.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/QmlPageHarness.h"
#include "Support/ThreadPoolHold.h"
#include "Theme/ApplicationResources.h"
#include "Views/ConnectingPage.h"
#include "Views/WorkflowPageHarness.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tarnwick;
using Tarnwick::Tests::QmlPageHarness;
using Tarnwick::Tests::ThreadPoolHold;
using Tarnwick::Tests::WorkflowPageHarness;

namespace {

// Upper limit in milliseconds for a single wait. A wait ends as soon as its condition holds, so a
// long limit costs time only when a test fails.
constexpr int WaitTimeout = WorkflowPageHarness::WaitTimeout;

// Describe picks these names out of the item tree, and the keyboard test uses them to tell which
// control holds the focus. A name listed here must occur exactly once in the window and have its
// own accessible name. A control that is missing here is left out of Describe's result without
// notice.
const QStringList NamedControls{"uploadFirmwareToDeviceLabel",
                                "ConnectionStatusLabel",
                                "FirmwareIncompleteLabel",
                                "ScanIndicator",
                                "DevicePicker",
                                "PortNameEntry",
                                "RetryScanButton",
                                "Step1Label",
                                "CheckConnectionButton",
                                "ProbeIndicator",
                                "CheckConnectionLabel",
                                "MacLabel",
                                "ChipInfoLabel",
                                "FlashSizeLabel",
                                "BaudrateLabel",
                                "Step2Label",
                                "DownloadButton",
                                "BackupProgressBar",
                                "SelectFirmwareLabel",
                                "FirmwarePicker",
                                "DownloadLatestButton",
                                "ImportButton",
                                "ExportButton",
                                "DeleteButton",
                                "BackupFirmware",
                                "Step3Label",
                                "UploadButton",
                                "FlashProgressBar",
                                "ProgressMessageLabel",
                                "BusyIndicator",
                                "CancelButton",
                                "CopyDiagnosticButton",
                                "SuccessLabel"};

// The logo and the title every page shares.
const QStringList HeaderControls{"LogoImage", "AppTitleLabel"};

// The children of the page's stack, each as its kind and the named controls it holds: the shared header,
// then the page's own controls.
const QStringList Children{"ColumnLayout LogoImage AppTitleLabel",
                           "Label uploadFirmwareToDeviceLabel",
                           "Image",
                           "Label ConnectionStatusLabel",
                           "Label FirmwareIncompleteLabel",
                           "BusyIndicator ScanIndicator",
                           "ComboBox DevicePicker",
                           "TextField PortNameEntry",
                           "Button RetryScanButton",
                           "GridLayout Step1Label CheckConnectionButton",
                           "BusyIndicator ProbeIndicator",
                           "Label CheckConnectionLabel",
                           "Label MacLabel",
                           "Label ChipInfoLabel",
                           "Label FlashSizeLabel",
                           "Label BaudrateLabel",
                           "GridLayout Step2Label DownloadButton",
                           "Rectangle BackupProgressBar",
                           "Label SelectFirmwareLabel",
                           "ComboBox FirmwarePicker",
                           "Button DownloadLatestButton",
                           "GridLayout ImportButton ExportButton DeleteButton",
                           "Label BackupFirmware",
                           "GridLayout Step3Label UploadButton",
                           "Rectangle FlashProgressBar",
                           "Label ProgressMessageLabel",
                           "BusyIndicator BusyIndicator",
                           "Button CancelButton",
                           "Button CopyDiagnosticButton",
                           "Label SuccessLabel"};

// Tests by inheritance rather than by class name, because a type defined in QML reports a
// generated class name while it still inherits the C++ class. The first match wins and loses its
// six-letter prefix: "QQuickComboBox" becomes "ComboBox".
QString KindOf(QObject* item) {
    for (const char* kind :
         {"QQuickColumnLayout", "QQuickImage", "QQuickLabel", "QQuickBusyIndicator", "QQuickComboBox",
          "QQuickTextField", "QQuickButton", "QQuickGridLayout", "QQuickRectangle", "QQuickProgressBar"})
        if (item->inherits(kind))
            return QString::fromLatin1(kind).mid(6);
    // A kind outside the list keeps its full class name, so an unexpected child stands out in the
    // failed comparison.
    return QString::fromLatin1(item->metaObject()->className());
}

// The kind of a child of the stack and the names of the named controls in it (itself first).
QString Describe(QQuickItem* child) {
    // The kind comes first, so a grid with a label and a button gives "GridLayout Step1Label
    // CheckConnectionButton".
    QStringList parts{KindOf(child)};
    // Walks breadth first: items are taken from the front and their children added at the back. A
    // control's own name therefore comes before the names inside it, and siblings keep their
    // order.
    QList<QObject*> pending{child};
    while (!pending.isEmpty()) {
        QObject* object = pending.takeFirst();
        // An item without a listed name adds nothing, but its children are still searched. This is
        // how a child can be described as just "Image".
        if (HeaderControls.contains(object->objectName()) || NamedControls.contains(object->objectName()))
            parts.append(object->objectName());
        // Follows childItems, the visual tree, and not QObject ownership, since the layout is
        // defined by visual parents.
        if (auto* item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* inner : item->childItems())
                pending.append(inner);
    }
    return parts.join(QLatin1Char(' '));
}

// The accessible properties sit in an attached object, which is a direct QObject child of the
// control. Without one the result is empty, which the caller treats as a failure.
QString AccessibleName(QObject* control) {
    for (QObject* child : control->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("name").toString();
    return {};
}

// Waits for the page's first refresh, which follows the initialisation of its workflow: a page must not be
// torn down while that still reads the store.
bool FirstRefreshDone(const QmlPageHarness& harness) {
    // The status text is empty until the first refresh fills it, so a text that is not empty marks
    // the end of the wait. qWaitFor keeps the event loop running, which the refresh needs, and
    // gives false on timeout, so callers wrap the call in QVERIFY.
    return QTest::qWaitFor(
        [&] {
            return !harness.Find<QObject>(QStringLiteral("ConnectionStatusLabel"))
                        ->property("text")
                        .toString()
                        .isEmpty();
        },
        WaitTimeout);
}

// Every text the window shows or speaks that holds the member name of a workflow state as a word, each as
// object: text.
QStringList StateNamesShownOrSpoken(QQuickWindow* window) {
    // The names come from the enum's meta data, so a state added later is checked without a change
    // here.
    const QMetaEnum states = QMetaEnum::fromType<ViewModels::ConnectionWorkflowState>();
    QStringList found;
    // Hidden objects are searched too, as a text may be set before its label is shown. Each object
    // found is a descendant of the window and so has a parent, which lets the report below use
    // parent() without a null check.
    for (QObject* object : window->findChildren<QObject*>()) {
        // An object that lacks one of these properties gives an invalid variant and thus an empty
        // string, which matches no state name. The property "name" is read on accessible
        // attachments alone, because on other objects it can mean something else.
        const QStringList texts{object->property("text").toString(),
                                object->property("displayText").toString(),
                                object->property("placeholderText").toString(),
                                object->inherits("QQuickAccessibleAttached")
                                    ? object->property("name").toString() + QLatin1Char(' ') +
                                          object->property("description").toString()
                                    : QString()};
        // The word boundaries and the case matter: a member Foo is found in "Foo: ready" but not
        // in "FooBar" or "foo". A text with two state names is reported twice.
        for (const QString& text : texts)
            for (int index = 0; index < states.keyCount(); ++index)
                if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(states.key(index)))))
                    found.append(object->parent()->objectName() + QLatin1Char('/') + object->objectName() +
                                 QStringLiteral(": ") + text);
    }
    return found;
}

} // namespace

// There is no shared fixture: each test builds its own services and page, so a single test can be
// run by itself.
class tst_ConnectingPageLayout : public QObject {
    Q_OBJECT

private slots:
    void stackHoldsTheHeaderAndTheControlsInOrder();
    void namedControlsHaveUniqueAccessibleNames();
    void startStateBeforeTheFirstRefresh();
    void keyboardReachesTheControlsInPageOrder();
    void progressFramesFollowTheAppearance();
    void controlsFollowThePageCode();
    void missingPortIsToldInTheInterfaceLanguage();
    void pickerWithoutAChoiceShowsItsTitle();
    void noStateNameIsShownOrSpoken_data();
    void noStateNameIsShownOrSpoken();
};

void tst_ConnectingPageLayout::stackHoldsTheHeaderAndTheControlsInOrder() {
    // Built before the page harness in each test, so that it is destroyed after it and the
    // services outlive the page that uses them.
    WorkflowPageHarness services(false);
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    auto* stack = harness.Find<QQuickItem>(QStringLiteral("ConnectingPageStack"));
    QVERIFY(stack);
    QStringList children;
    // One string for each direct child. Comparing lists makes a failure name the first position
    // that differs, which points at the control that was moved, added or removed.
    for (QQuickItem* child : stack->childItems())
        children.append(Describe(child));
    QCOMPARE(children, Children);
}

void tst_ConnectingPageLayout::namedControlsHaveUniqueAccessibleNames() {
    WorkflowPageHarness services(false);
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    QSet<QString> names;
    for (const QString& control : NamedControls) {
        const QList<QObject*> found = harness.Window()->findChildren<QObject*>(control);
        // Zero matches mean that a control was renamed or removed, two that an object name was
        // given twice. Either would make a lookup by name unreliable in the other tests.
        QVERIFY2(found.size() == 1, qPrintable(control));
        const QString name = AccessibleName(found.front());
        QVERIFY2(!name.isEmpty(), qPrintable(control));
        // Two controls with the same spoken name cannot be told apart by someone using a screen
        // reader. The message holds the control and the repeated name.
        QVERIFY2(!names.contains(name), qPrintable(control + ": " + name));
        names.insert(name);
    }
}

void tst_ConnectingPageLayout::startStateBeforeTheFirstRefresh() {
    WorkflowPageHarness services(false);
    // The port watch's first listing waits on a pipe that nobody writes, and the store's listing on the
    // thread pool, held until then, so no refresh can come before the start state is read, however slow the
    // machine.
    const QByteArray dump = QFile::encodeName(services.Path(QStringLiteral("dump.txt")));
    // Puts a named pipe in the place of the file at the same path. Opening a pipe for reading
    // blocks until someone opens it for writing, and this is what holds the port listing back.
    QVERIFY(QFile::remove(QString::fromLocal8Bit(dump)) && ::mkfifo(dump.constData(), 0600) == 0);
    // Has to exist before the page is loaded, or the listing of the store could already be running
    // on the pool.
    ThreadPoolHold pool;
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    // Looks the control up anew at each call, so the checks below read the current value.
    const auto property = [&](const char* name, const char* what) {
        return harness.Find<QObject>(QLatin1String(name))->property(what).toBool();
    };
    QVERIFY(property("ScanIndicator", "running") && property("ScanIndicator", "visible"));
    QVERIFY(!property("DownloadButton", "enabled") && !property("UploadButton", "enabled"));
    // The button is enabled before the first refresh, although no port is known yet. Once a
    // refresh has found no port to choose it is disabled, as pickerWithoutAChoiceShowsItsTitle
    // checks.
    QVERIFY(property("CheckConnectionButton", "enabled"));
    // These belong to steps that have not run yet: the results of a connection check, the progress
    // of a transfer and the outcome.
    for (const char* hidden : {"ProbeIndicator", "CheckConnectionLabel", "MacLabel", "ChipInfoLabel",
                               "FlashSizeLabel", "BaudrateLabel", "BackupProgressBar", "FlashProgressBar",
                               "BusyIndicator", "CancelButton", "CopyDiagnosticButton", "SuccessLabel"})
        QVERIFY2(!property(hidden, "visible"), hidden);
    // FirstRefreshDone rests on this empty text. If the page started with a status, that wait
    // would end at once and prove nothing.
    QCOMPARE(harness.Find<QObject>("ConnectionStatusLabel")->property("text").toString(), QString());
    // Both held parts must be let go before the first refresh can come: the thread pool here, the
    // pipe below.
    pool.Release();
    // Once the watch reads the pipe, an empty listing lets it go on.
    int pipe = -1;
    // With O_NONBLOCK, opening a pipe for writing fails while nobody has it open for reading, so
    // the call is repeated until the watch has arrived. A blocking open would stop the event loop
    // of this thread instead.
    QTRY_VERIFY_WITH_TIMEOUT((pipe = ::open(dump.constData(), O_WRONLY | O_NONBLOCK)) >= 0, WaitTimeout);
    // Closing without having written anything gives the reader an end of file, which is the empty
    // listing.
    QCOMPARE(::close(pipe), 0);
    QVERIFY(FirstRefreshDone(harness));
}

void tst_ConnectingPageLayout::keyboardReachesTheControlsInPageOrder() {
    WorkflowPageHarness services(false);
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    // After the first refresh: no port, the factory package selected.
    QTRY_COMPARE_WITH_TIMEOUT(harness.Find<QObject>("ConnectionStatusLabel")->property("text").toString(),
                              QStringLiteral("WaitingForDevice"), WaitTimeout);
    // Starts from a fixed control, so the result does not depend on where the page puts the focus
    // at first.
    harness.Find<QQuickItem>("DevicePicker")->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached;
    // Twelve presses are more than the six controls checked below, which leaves room for stops
    // outside the named controls or twice inside the same one.
    for (int press = 0; press < 12; ++press) {
        // The focus may sit on an inner part of a control, so the walk goes up the visual parents
        // to the nearest named one. It ends in null when there is none, and that stop is not
        // recorded.
        QQuickItem* focused = harness.Window()->activeFocusItem();
        while (focused && !NamedControls.contains(focused->objectName()))
            focused = focused->parentItem();
        if (focused && !reached.contains(focused->objectName()))
            reached.append(focused->objectName());
        // Pressed after the focus was read, so the first name recorded is DevicePicker itself.
        harness.PressKey(Qt::Key_Tab);
    }
    // On the page the buttons of the first two steps lie between RetryScanButton and
    // FirmwarePicker. They are missing from this list because Tab passes them over while there is
    // no port.
    QCOMPARE(reached.mid(0, 5), (QStringList{"DevicePicker", "PortNameEntry", "RetryScanButton",
                                             "FirmwarePicker", "DownloadLatestButton"}));
    QVERIFY(reached.contains(QStringLiteral("ImportButton")));
    // Index 5 is the sixth control, directly after DownloadLatestButton. The check before it
    // separates a control that was not reached from one reached in the wrong place.
    QCOMPARE(reached.indexOf(QStringLiteral("ImportButton")), 5);
}

void tst_ConnectingPageLayout::progressFramesFollowTheAppearance() {
    WorkflowPageHarness services(false);
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    // The expected colours are taken from the application's palette and not written out, so a
    // changed shade does not fail this test, while a frame that uses another palette entry does.
    const Theme::ApplicationResources resources;
    const auto palette = [&](const char* name) {
        return QColor::fromRgba(resources.Colors().Color(QLatin1String(name)).ToArgb32());
    };
    auto& appearance = Theme::LiveAppearance::Instance();
    // The third pass shows that the way back from dark works too, and it leaves the light
    // appearance for the tests that follow.
    for (const bool dark : {false, true, false}) {
        appearance.SetDark(dark);
        for (const char* bar : {"BackupProgressBar", "FlashProgressBar"}) {
            // The frame is the bar's visual parent, the Rectangle that stands in the page's stack.
            auto* frame = harness.Find<QQuickItem>(QLatin1String(bar))->parentItem();
            QVERIFY(frame->inherits("QQuickRectangle"));
            // The bar is hidden, its frame stays.
            QVERIFY(frame->isVisible());
            QVERIFY(!harness.Find<QQuickItem>(QLatin1String(bar))->isVisible());
            QCOMPARE(frame->property("radius").toDouble(), 4.0);
            // Compared directly after SetDark, without a wait, so the frame's colour has to follow
            // the appearance at once: Grey200 in light, Grey64 in dark.
            QCOMPARE(frame->property("color").value<QColor>(), palette(dark ? "Grey64" : "Grey200"));
        }
        harness.SaveScreenshot(dark ? QStringLiteral("ConnectingPage-start-dark")
                                    : QStringLiteral("ConnectingPage-start-light"));
    }
}

// The layout shows what the page code decides: after a refresh the scan spinner stops once a port is
// selected, and the picker shows the port.
void tst_ConnectingPageLayout::controlsFollowThePageCode() {
    WorkflowPageHarness services(false);
    WorkflowPageHarness::CreateDevice(QStringLiteral("/dev/ttySIM1"));
    // The port is listed before the page loads, so the page can find it without a change of the
    // list.
    services.SetPorts({QStringLiteral("/dev/ttySIM1")});
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    QTRY_COMPARE_WITH_TIMEOUT(harness.Find<QObject>("ConnectionStatusLabel")->property("text").toString(),
                              QStringLiteral("DeviceSelected"), WaitTimeout);
    // Read after the status has reached DeviceSelected. FirstRefreshDone alone would not do, as it
    // accepts any status text, also one from before the selection.
    QVERIFY(!harness.Find<QObject>("ScanIndicator")->property("visible").toBool());
    QCOMPARE(harness.Find<QObject>("DevicePicker")->property("currentIndex").toInt(), 0);
    // The name of the selected port also appears in the field for typing one.
    QCOMPARE(harness.Find<QObject>("PortNameEntry")->property("text").toString(),
             QStringLiteral("/dev/ttySIM1"));
    QCOMPARE(harness.Find<QObject>("FirmwarePicker")->property("currentIndex").toInt(), 0);
    QVERIFY(harness.Find<QObject>("CheckConnectionButton")->property("enabled").toBool());
}

// A port typed by hand that does not exist is told as such, here in German, the longest of the three texts,
// in the status line of both appearances.
void tst_ConnectingPageLayout::missingPortIsToldInTheInterfaceLanguage() {
    WorkflowPageHarness services(false);
    WorkflowPageHarness::CreateDevice(QStringLiteral("/dev/ttySIM1"));
    services.SetPorts({QStringLiteral("/dev/ttySIM1")});
    // Switched before the page is loaded, so the texts set while loading are German as well.
    Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::GermanLanguageCode);
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    auto* check = harness.Find<QQuickItem>(QStringLiteral("CheckConnectionButton"));
    // The button becomes usable once the listed port is selected. Without this wait the key press
    // further down could meet a disabled button.
    QTRY_VERIFY_WITH_TIMEOUT(check->isEnabled(), WaitTimeout);
    // The typed name replaces the selected port's.
    auto* entry = harness.Find<QQuickItem>(QStringLiteral("PortNameEntry"));
    harness.Type(entry, QString());
    // Ctrl+A selects the name already in the field, so the next text replaces it. Without it the
    // new name would be added to "/dev/ttySIM1".
    harness.PressKey(Qt::Key_A, Qt::ControlModifier);
    harness.Type(entry, QStringLiteral("/dev/ttyUSB99"));
    QCOMPARE(entry->property("text").toString(), QStringLiteral("/dev/ttyUSB99"));
    // Focus and the space bar press the button without the mouse, so it does not matter whether
    // the page is scrolled to it.
    check->forceActiveFocus(Qt::TabFocusReason);
    harness.PressKey(Qt::Key_Space);
    auto* status = harness.Find<QQuickItem>(QStringLiteral("ConnectionStatusLabel"));
    // The expected text is looked up while German is the interface language, so it has to be read
    // before the switch back to English.
    QTRY_COMPARE_WITH_TIMEOUT(status->property("text").toString(),
                              Resources::Strings::Lang::PortMissingError(), WaitTimeout);
    auto& appearance = Theme::LiveAppearance::Instance();
    for (const bool dark : {false, true}) {
        appearance.SetDark(dark);
        // Waits for the page to come to rest after the change of appearance, so that the
        // screenshot does not catch a state in between.
        QVERIFY(QmlPageHarness::WaitUntilSettled(harness.Window(), status));
        harness.SaveScreenshot(dark ? QStringLiteral("ConnectingPage-port-missing-de-dark")
                                    : QStringLiteral("ConnectingPage-port-missing-de-light"));
    }
    appearance.SetDark(false);
    // The language is shared by the process, and later tests would otherwise run in German.
    Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
}

// A port that is no USB bridge is listed but not chosen: the picker shows its title, not the port, also
// after the list changes and while two thermometers leave the choice to the user.
void tst_ConnectingPageLayout::pickerWithoutAChoiceShowsItsTitle() {
    WorkflowPageHarness services(false);
    // The second list holds ports that are no USB bridges. This one is counted by the picker but
    // not selected.
    services.SetPorts({}, {QStringLiteral("/dev/ttySIM9")});
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    auto* picker = harness.Find<QObject>("DevicePicker");
    const QString title = Views::ConnectingPage::DevicePickerTitle;
    // All four must agree: no current entry, the picker's flag for the title, the title itself and
    // the text it displays. An index of -1 alone would also fit a picker that shows nothing.
    const auto showsNoChoice = [&] {
        return picker->property("currentIndex").toInt() == -1 && picker->property("showsTitle").toBool() &&
               picker->property("title").toString() == title &&
               picker->property("displayText").toString() == title;
    };
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("count").toInt(), 1, WaitTimeout);
    QVERIFY(showsNoChoice());
    QCOMPARE(harness.Find<QObject>("ConnectionStatusLabel")->property("text").toString(),
             QStringLiteral("WaitingForDevice"));
    // Without a chosen port there is nothing to check, so the first step stays closed.
    QVERIFY(!harness.Find<QObject>("CheckConnectionButton")->property("enabled").toBool());

    // Two bridges and the other port make three entries. A single bridge is selected by itself, as
    // controlsFollowThePageCode shows, but with two the page does not pick one.
    services.SetPorts({QStringLiteral("/dev/ttySIM1"), QStringLiteral("/dev/ttySIM2")},
                      {QStringLiteral("/dev/ttySIM9")});
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("count").toInt(), 3, WaitTimeout);
    QVERIFY(showsNoChoice());
    // Scrolled so that the picker shows in the middle of the screenshot.
    auto* pickerItem = harness.Find<QQuickItem>("DevicePicker");
    // Climbs the visual parents to the scrolling area that holds the picker.
    QQuickItem* flickable = pickerItem->parentItem();
    while (flickable != nullptr && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    QVERIFY(flickable);
    // Mapped to the content item and not to the window, so the value is the same however far the
    // page is scrolled.
    const qreal pickerY =
        pickerItem->mapToItem(flickable->property("contentItem").value<QQuickItem*>(), {0, 0}).y();
    // Puts the top of the picker at half the window's height, but not above the start of the page.
    // In a window 800 high, a picker at 500 gives 100, and one at 300 would give -100 and is held
    // at 0.
    flickable->setProperty("contentY", std::max(0.0, pickerY - harness.Window()->height() / 2.0));
    auto& appearance = Theme::LiveAppearance::Instance();
    for (const bool dark : {false, true}) {
        appearance.SetDark(dark);
        QVERIFY(QmlPageHarness::WaitUntilSettled(harness.Window(), pickerItem));
        harness.SaveScreenshot(dark ? QStringLiteral("ConnectingPage-no-port-chosen-dark")
                                    : QStringLiteral("ConnectingPage-no-port-chosen-light"));
    }
    appearance.SetDark(false);
}

// Under Polish and German the page neither shows nor speaks a workflow state by its member name, before the
// connection check and after it.
void tst_ConnectingPageLayout::noStateNameIsShownOrSpoken_data() {
    // English is left out: there the status line does show names such as "WaitingForDevice", which
    // other tests here compare with.
    QTest::addColumn<QString>("language");
    QTest::newRow("pl") << Services::AppPreferences::PolishLanguageCode;
    QTest::newRow("de") << Services::AppPreferences::GermanLanguageCode;
}

void tst_ConnectingPageLayout::noStateNameIsShownOrSpoken() {
    QFETCH(QString, language);
    WorkflowPageHarness services(false);
    WorkflowPageHarness::CreateDevice(QStringLiteral("/dev/ttySIM1"));
    services.SetPorts({QStringLiteral("/dev/ttySIM1")});
    Resources::Strings::InterfaceLanguage::Switch(language);
    // A failed check returns from the test early. The guard restores English on that path too.
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    QmlPageHarness harness;
    QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
    QVERIFY(FirstRefreshDone(harness));
    auto* check = harness.Find<QQuickItem>(QStringLiteral("CheckConnectionButton"));
    QTRY_VERIFY_WITH_TIMEOUT(check->isEnabled(), WaitTimeout);
    // All finds are joined and compared with an empty string, so a failure prints each offending
    // object and text at once.
    QCOMPARE(StateNamesShownOrSpoken(harness.Window()).join(QStringLiteral("; ")), QString());

    check->forceActiveFocus(Qt::TabFocusReason);
    harness.PressKey(Qt::Key_Space);
    // MacLabel is hidden at the start and becomes visible through the connection check, so it
    // tells that the check has delivered its results.
    QTRY_VERIFY_WITH_TIMEOUT(harness.Find<QObject>(QStringLiteral("MacLabel"))->property("visible").toBool(),
                             WaitTimeout);
    // The second search covers the texts that the connection check has set or changed.
    QCOMPARE(StateNamesShownOrSpoken(harness.Window()).join(QStringLiteral("; ")), QString());
}

// The class is declared in a .cpp file, so the output of moc has to be included after it, below
// this line.
TARNWICK_GUI_TEST_MAIN(tst_ConnectingPageLayout)
#include "tst_ConnectingPageLayout.moc"
