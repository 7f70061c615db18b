// The Qt Quick Controls style against the resolved theme: a sheet of every styled control is loaded in a real
// window (offscreen, software rendering), and the colours it shows are read back from the pixels it draws and
// from the controls' own properties, in both appearances and in the disabled, hovered and pressed looks.

#include "LiveAppearance.h"
#include "QmlTheme.h"
#include "StyleCatalog.h"
#include "ThemeAttached.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Drives a live sheet of styled controls and compares what they show with colours looked up by
// name. One QML window is loaded at the start and stays for the whole run, so tests share its
// controls, the pointer position and the process-wide appearance. A typical check sets the
// appearance, finds a control by object name, puts it into a condition, then lets a named probe
// read one colour and compares it within a small tolerance. The steps before and after each data
// row bring back the light appearance, a pointer at rest and enabled controls, which later rows
// rely on. The two plugin imports link in the static QML modules that the sheet and the style
// need.
Q_IMPORT_QML_PLUGIN(Tarnwick_ThemePlugin)
Q_IMPORT_QML_PLUGIN(TarnwickStylePlugin)

using Tarnwick::Theme::LiveAppearance;
using Tarnwick::Theme::QmlTheme;
using Tarnwick::Theme::StyleCatalog;
using Tarnwick::Theme::ThemeAttached;

namespace {

// Expected colours are looked up by name in the shared catalogue, so the tables below follow a
// changed palette value and fail when a control takes a different palette entry.
QColor Palette(const QString& name) {
    return StyleCatalog::Shared().PaletteColor(name);
}

// Each channel may differ by up to 2, which absorbs rounding in drawn pixels: red 100 matches 102
// but not 103. Alpha is not compared.
bool SameColour(const QColor& actual, const QColor& expected) {
    constexpr int tolerance = 2;
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// Gives null when the object has no such property or it holds no item. Probe relies on that to
// tell a plain text item from a control with a content item.
QQuickItem* ItemProperty(QObject* object, const char* name) {
    return object->property(name).value<QQuickItem*>();
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function, and for a
// function with a _data partner around each of its rows.
class ThemeControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsShowResolvedColours_data();
    void controlsShowResolvedColours();
    void conditionLooks_data();
    void conditionLooks();
    void disabledButtonNeverShowsPressedColours();
    void pageValuesOutrankTheStyle_data();
    void pageValuesOutrankTheStyle();
    void keyedStyleKeepsImplicitFontAndSize();
    void listItemFrameTakesKeyedSizeAndSelection();
    void bodyFontFollowsTheRegisteredFamily();
    void liveAppearanceSwitchRestyles();
    void unknownStyleKeyKeepsImplicitLook();
    void pageColoursByName_data();
    void pageColoursByName();
    void buttonPressActionAndProgressWithoutDescription();
    void screenshotSheet();
    void pickerPopupScreenshots();

private:
    QQuickItem* Control(const QString& objectName) const;
    ThemeAttached* ThemeOf(QQuickItem* item) const;
    QColor Probe(QQuickItem* control, const QString& probe) const;
    QColor PixelAt(QQuickItem* item, QPointF local) const;
    void SetDark(bool dark);
    void MoveMouseAway();

    // Owns the loaded sheet: the window and the controls in it go when the engine goes.
    std::unique_ptr<QQmlApplicationEngine> engine_;
    // Borrowed from the engine, set in initTestCase and valid as long as engine_ lives.
    QQuickWindow* window_ = nullptr;
    // Controls a test has disabled. They are kept here and not re-enabled in the test itself,
    // because a failing check returns early and would leave them disabled for later rows.
    QList<QQuickItem*> disabledInTest_;
};

// A failed check here makes Qt Test skip all the test functions, so they can use window_ without
// testing it.
void ThemeControlsTest::initTestCase() {
    // The graphics API has to be chosen before the first Quick window exists, hence before the
    // sheet is loaded.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Controls follow the pointer on desktops; the offscreen platform reports no hover effects by default.
    qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    // The style is fixed once Qt Quick Controls has been loaded by some QML, so it too must be
    // named before load().
    QQuickStyle::setStyle(QStringLiteral("TarnwickStyle"));
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Modules built into the program's resources are found through this path; without it the
    // sheet's imports may not resolve.
    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine_->load(QUrl::fromLocalFile(QStringLiteral(TARNWICK_SOURCE_DIR "/tests/Theme/qml/ThemeSheet.qml")));
    // load() returns nothing, so a sheet with an error shows up here as an empty list of roots,
    // before constFirst() would read from it.
    QCOMPARE(engine_->rootObjects().size(), 1);
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
    QVERIFY(window_);
    // Grabbing pixels and sending mouse events both need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(window_));
}

// Each row starts light and unhovered, so tests that name no appearance, such as the disabled
// button's, can expect the light colours.
void ThemeControlsTest::init() {
    SetDark(false);
    MoveMouseAway();
}

// Runs after a failed row as well, which is why undoing the shared state belongs here and not at
// the end of each test.
void ThemeControlsTest::cleanup() {
    for (QQuickItem* item : std::as_const(disabledInTest_))
        item->setEnabled(true);
    disabledInTest_.clear();
    MoveMouseAway();
    SetDark(false);
}

// Searches breadth first from the window's content item and returns the first match, so of two
// items with the same name the one nearer the root wins. A missing name ends the program, so
// callers need no null check.
QQuickItem* ThemeControlsTest::Control(const QString& objectName) const {
    // Views create their delegates without a QObject parent, so the search follows the visual tree.
    QList<QQuickItem*> pending{window_->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == objectName)
            return item;
        pending.append(item->childItems());
    }
    qFatal("The sheet has no control %s", qPrintable(objectName));
}

// The false argument means that no attached object is created for the question: an item that has
// none yields null. Ask only for controls that already use the theme, since the callers use the
// result directly.
ThemeAttached* ThemeControlsTest::ThemeOf(QQuickItem* item) const {
    return qobject_cast<ThemeAttached*>(qmlAttachedPropertiesObject<QmlTheme>(item, false));
}

// Goes through the sheet's own QML function, whose untyped parameter arrives as a QVariant;
// another argument type would not match it. The check follows without waiting, so the switch must
// reach LiveAppearance within the call.
void ThemeControlsTest::SetDark(bool dark) {
    QMetaObject::invokeMethod(window_, "setDark", Q_ARG(QVariant, dark));
    QCOMPARE(LiveAppearance::Instance().IsDark(), dark);
}

// The target is 4 pixels inside the bottom right corner, for example (796, 596) in an 800 by 600
// window. It stays inside so that the window receives the move and the control left behind loses
// its hover. A control placed under that corner would start each test hovered.
void ThemeControlsTest::MoveMouseAway() {
    QTest::mouseMove(window_, QPoint(window_->width() - 4, window_->height() - 4));
    QCoreApplication::processEvents();
}

// Renders the whole window and reads one pixel, so anything drawn over the item at that point is
// what counts. The image is in device pixels: local (5, 20) of an item at (100, 40) is scene (105,
// 60), and at a ratio of 2 pixel (210, 120).
QColor ThemeControlsTest::PixelAt(QQuickItem* item, QPointF local) const {
    const QImage shot = window_->grabWindow();
    const QPointF scene = item->mapToScene(local) * window_->devicePixelRatio();
    return shot.pixelColor(scene.toPoint());
}

// The colour a part of a control shows: painted parts are read from the window's pixels, text colours from
// the control's text item.
QColor ThemeControlsTest::Probe(QQuickItem* control, const QString& probe) const {
    // Five pixels in from the left edge at half height, which keeps clear of the corners and of
    // text in the middle.
    if (probe == QLatin1String("background"))
        return PixelAt(control, QPointF(5, control->height() / 2));
    // An item with a colour of its own and no content item, as a Label is, answers for itself.
    // Otherwise the content item's colour counts, since that is what draws a button's text. The
    // control's own colour is the last resort, when the content item has none.
    if (probe == QLatin1String("text")) {
        if (control->property("color").isValid() && !ItemProperty(control, "contentItem"))
            return control->property("color").value<QColor>();
        if (auto* content = ItemProperty(control, "contentItem");
            content && content->property("color").isValid())
            return content->property("color").value<QColor>();
        return control->property("color").value<QColor>();
    }
    // Read near the right edge, away from content that starts at the left.
    if (probe == QLatin1String("panel"))
        return PixelAt(control, QPointF(control->width() - 10, control->height() / 2));
    // Thumb and track colours come from the resolved theme values and not from pixels, so these
    // two probes check what the theme hands to the switch, not how it is painted.
    if (probe == QLatin1String("thumb"))
        return ThemeOf(control)->thumbColor();
    // Reads onColor whatever position the switch is in, which is why the switchOff rows have an
    // onTrack colour too.
    if (probe == QLatin1String("onTrack"))
        return ThemeOf(control)->onColor();
    if (probe == QLatin1String("color"))
        return control->property("color").value<QColor>();
    if (probe == QLatin1String("placeholder"))
        return control->property("placeholderTextColor").value<QColor>();
    // The point is relative to the indicator, as the box takes up just a part of the check box
    // beside its label.
    if (probe == QLatin1String("box")) {
        QQuickItem* indicator = ItemProperty(control, "indicator");
        return PixelAt(indicator, QPointF(3, indicator->height() / 2));
    }
    // Fill is read at 30 % of the width and track at 80 %, so at 200 wide at x 60 and x 160. The
    // sheet's bar must therefore stand between those shares and fill from the left.
    if (probe == QLatin1String("fill"))
        return PixelAt(control, QPointF(control->width() * 0.3, control->height() / 2));
    if (probe == QLatin1String("track"))
        return PixelAt(control, QPointF(control->width() * 0.8, control->height() / 2));
    // A misspelt probe stops the run instead of comparing some default colour.
    qFatal("Unknown probe %s", qPrintable(probe));
}

void ThemeControlsTest::controlsShowResolvedColours_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("expected");

    // Makes two rows from one call, for example "button text light" and "button text dark". The
    // plain C strings end up as QString, because Qt Test stores a streamed const char* that way,
    // matching the column type.
    const auto both = [](const char* control, const char* probe, const char* light, const char* dark) {
        QTest::addRow("%s %s light", control, probe) << control << probe << false << light;
        QTest::addRow("%s %s dark", control, probe) << control << probe << true << dark;
    };
    both("button", "background", "BrandNavy", "BrandNavy");
    both("button", "text", "PureWhite", "PureWhite");
    both("neutralButton", "background", "Grey200", "Grey200");
    both("neutralButton", "text", "Grey64", "Grey64");
    both("titleLabel", "text", "NightIndigo", "PureWhite");
    both("plainLabel", "text", "PureBlack", "PureWhite");
    both("mutedLabel", "text", "Grey96", "Grey155");
    both("filledEntry", "text", "PureBlack", "PureWhite");
    both("entry", "placeholder", "Grey96", "Grey155");
    both("checkBox", "box", "BrandNavy", "PureWhite");
    both("picker", "text", "Grey33", "PureWhite");
    both("titledPicker", "text", "Grey33", "Grey200");
    both("progressBar", "fill", "Amber", "Amber");
    both("progressBar", "track", "Grey200", "Grey64");
    both("page", "background", "PureWhite", "NearBlack");
    both("frame", "panel", "Grey225", "PureBlack");
    // Uses the second list item because the first is the list's current one and would show the
    // selected look.
    both("listItem1", "panel", "PureWhite", "NearBlack");
    both("switchOn", "thumb", "BrandNavy", "PureWhite");
    both("switchOn", "onTrack", "LavenderMist", "Grey200");
    both("switchOff", "thumb", "Grey145", "Grey110");
    both("switchOff", "onTrack", "BrandNavy", "PureWhite");
}

void ThemeControlsTest::controlsShowResolvedColours() {
    QFETCH(QString, control);
    QFETCH(QString, probe);
    QFETCH(bool, dark);
    QFETCH(QString, expected);

    SetDark(dark);
    QQuickItem* item = Control(control);
    // Tries again until the colour fits or the time runs out, since bindings and redrawing may lag
    // behind the switch. The message probes again, so it reports the colour at the time of
    // failure.
    QTRY_VERIFY2(SameColour(Probe(item, probe), Palette(expected)),
                 qPrintable(QStringLiteral("%1 shows %2, expected %3 %4")
                                .arg(probe, Probe(item, probe).name(), expected, Palette(expected).name())));
}

void ThemeControlsTest::conditionLooks_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char* control, const char* condition, const char* probe, const char* light,
                        const char* dark) {
        QTest::addRow("%s %s %s light", control, condition, probe)
            << control << condition << probe << false << light;
        QTest::addRow("%s %s %s dark", control, condition, probe)
            << control << condition << probe << true << dark;
    };
    // The expected pair equals the page background in the table above: a disabled button blends
    // into the page.
    row("button", "disabled", "background", "PureWhite", "NearBlack");
    row("button", "disabled", "text", "Grey96", "Grey155");
    row("button", "hovered", "background", "BrandBlue", "BrandBlue");
    row("button", "pressed", "background", "BrandBlue", "BrandBlue");
    row("button", "pressed", "text", "PureWhite", "PureWhite");
    row("neutralButton", "disabled", "background", "PureWhite", "NearBlack");
    row("neutralButton", "disabled", "text", "Grey96", "Grey155");
    row("neutralButton", "hovered", "background", "Grey172", "Grey172");
    row("neutralButton", "pressed", "background", "Grey145", "Grey145");
    row("neutralButton", "pressed", "text", "PureBlack", "PureBlack");
    row("highlightButton", "pressed", "background", "Amber", "Amber");
    // Same colours as at rest: the title keeps its own colour when disabled, while the plain label
    // in the next row turns grey.
    row("titleLabel", "disabled", "text", "NightIndigo", "PureWhite");
    row("plainLabel", "disabled", "text", "Grey96", "Grey155");
    row("filledEntry", "disabled", "text", "Grey96", "Grey155");
    row("entry", "disabled", "placeholder", "Grey96", "Grey155");
    // Hovering must leave the entry's text as it is, and likewise the check box's box below.
    row("filledEntry", "hovered", "text", "PureBlack", "PureWhite");
    row("checkBox", "disabled", "box", "Grey172", "Grey64");
    row("checkBox", "hovered", "box", "BrandNavy", "PureWhite");
    row("picker", "disabled", "text", "Grey96", "Grey155");
    row("titledPicker", "disabled", "text", "Grey96", "Grey155");
    row("progressBar", "disabled", "fill", "Grey145", "Grey110");
    row("progressBar", "disabled", "track", "Grey172", "Grey33");
}

void ThemeControlsTest::conditionLooks() {
    QFETCH(QString, control);
    QFETCH(QString, condition);
    QFETCH(QString, probe);
    QFETCH(bool, dark);
    QFETCH(QString, expected);

    SetDark(dark);
    QQuickItem* item = Control(control);
    // Scene coordinates serve as window coordinates for the mouse calls.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    if (condition == QLatin1String("disabled")) {
        item->setEnabled(false);
        disabledInTest_.append(item);
    } else if (condition == QLatin1String("hovered")) {
        QTest::mouseMove(window_, centre);
        // Waits for the hover to register, or the probe might still see the look at rest.
        QTRY_VERIFY(item->property("hovered").toBool());
    } else {
        // The pointer moves first, as a real one would, so a pressed control is also hovered and
        // the pressed look has to win over the hovered one. Every condition word other than
        // disabled and hovered ends up in this branch.
        QTest::mouseMove(window_, centre);
        QTest::mousePress(window_, Qt::LeftButton, {}, centre);
        QTRY_VERIFY(item->property("pressed").toBool());
    }
    QTRY_VERIFY2(SameColour(Probe(item, probe), Palette(expected)),
                 qPrintable(QStringLiteral("%1 shows %2, expected %3 %4")
                                .arg(probe, Probe(item, probe).name(), expected, Palette(expected).name())));
    // Released after the probe, because letting go earlier would end the look being tested.
    if (condition == QLatin1String("pressed"))
        QTest::mouseRelease(window_, Qt::LeftButton, {}, centre);
}

// The sheet itself disables this button, so it is not entered in disabledInTest_ and cleanup
// leaves it alone. The press must change neither its state nor its background.
void ThemeControlsTest::disabledButtonNeverShowsPressedColours() {
    QQuickItem* button = Control(QStringLiteral("disabledButton"));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseMove(window_, centre);
    QTest::mousePress(window_, Qt::LeftButton, {}, centre);
    QCOMPARE(ThemeOf(button)->visualState(), QStringLiteral("DisabledState"));
    QVERIFY(SameColour(Probe(button, QStringLiteral("background")), Palette(QStringLiteral("PureWhite"))));
    QTest::mouseRelease(window_, Qt::LeftButton, {}, centre);
}

void ThemeControlsTest::pageValuesOutrankTheStyle_data() {
    QTest::addColumn<QString>("condition");
    QTest::newRow("at rest") << QString();
    QTest::newRow("hovered") << QStringLiteral("hovered");
    QTest::newRow("pressed") << QStringLiteral("pressed");
    QTest::newRow("disabled") << QStringLiteral("disabled");
}

// A button whose page set its own background keeps it in every state the style knows.
void ThemeControlsTest::pageValuesOutrankTheStyle() {
    QFETCH(QString, condition);
    QQuickItem* button = Control(QStringLiteral("ownBackgroundButton"));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    if (condition == QLatin1String("hovered")) {
        QTest::mouseMove(window_, centre);
        // Waits on the state's name, not on a colour: the background is meant to stay the same, so
        // it could not show that the state had been reached.
        QTRY_COMPARE(ThemeOf(button)->visualState(), QStringLiteral("HoverState"));
    } else if (condition == QLatin1String("pressed")) {
        QTest::mouseMove(window_, centre);
        QTest::mousePress(window_, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(ThemeOf(button)->visualState(), QStringLiteral("PressedState"));
    } else if (condition == QLatin1String("disabled")) {
        button->setEnabled(false);
        disabledInTest_.append(button);
        QTRY_COMPARE(ThemeOf(button)->visualState(), QStringLiteral("DisabledState"));
    }
    // This literal has to equal the background the sheet gives ownBackgroundButton; it is not
    // looked up in the palette.
    QTRY_VERIFY(SameColour(Probe(button, QStringLiteral("background")), QColor(0x2e, 0x7d, 0x32)));
    if (condition == QLatin1String("pressed"))
        QTest::mouseRelease(window_, Qt::LeftButton, {}, centre);
}

// A label naming TitleLabelStyle keeps its own size and takes the body font from the implicit label style.
void ThemeControlsTest::keyedStyleKeepsImplicitFontAndSize() {
    QQuickItem* title = Control(QStringLiteral("titleLabel"));
    QQuickItem* smallTitle = Control(QStringLiteral("smallTitleLabel"));
    QQuickItem* muted = Control(QStringLiteral("mutedLabel"));
    QCOMPARE(title->property("font").value<QFont>().pixelSize(), 32);
    QCOMPARE(smallTitle->property("font").value<QFont>().pixelSize(), 18);
    QCOMPARE(muted->property("font").value<QFont>().pixelSize(), 14);
    // Asked at run time, since the family behind the alias depends on what has been registered.
    const QString bodyFamily = LiveAppearance::Instance().FamilyFor(QStringLiteral("BodyFont"));
    QCOMPARE(title->property("font").value<QFont>().family(), bodyFamily);
    QCOMPARE(muted->property("font").value<QFont>().family(), bodyFamily);
    QCOMPARE(title->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
}

// A frame naming ListItemFrameStyle is 44 high inside its margin of 5, and the list's current item is
// selected.
void ThemeControlsTest::listItemFrameTakesKeyedSizeAndSelection() {
    QQuickItem* current = Control(QStringLiteral("listItem0"));
    QQuickItem* other = Control(QStringLiteral("listItem1"));
    // The item's height takes in the margin above and below, so 44 + 2 * 5 = 54.
    QCOMPARE(other->height(), 44.0 + 2 * 5.0);
    QCOMPARE(ThemeOf(current)->visualState(), QStringLiteral("SelectedState"));
    QCOMPARE(ThemeOf(other)->visualState(), QStringLiteral("BaseState"));
    QCOMPARE(Control(QStringLiteral("frame"))->property("leftPadding").toDouble(), 0.0);
}

// The BodyFont alias stands for whatever family start-up registered, and controls follow a late registration.
void ThemeControlsTest::bodyFontFollowsTheRegisteredFamily() {
    QQuickItem* label = Control(QStringLiteral("plainLabel"));
    QQuickItem* button = Control(QStringLiteral("button"));
    LiveAppearance::Instance().SetBodyFontFamily(QStringLiteral("DejaVu Serif"));
    // QFont::family() gives the requested name, so this holds even where that font is not
    // installed.
    QTRY_COMPARE(label->property("font").value<QFont>().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(button->property("font").value<QFont>().family(), QStringLiteral("DejaVu Serif"));
    // An empty name clears the registration, and controls fall back to the application's font. It
    // also resets the shared setting for the tests that follow.
    LiveAppearance::Instance().SetBodyFontFamily(QString());
    QTRY_COMPARE(label->property("font").value<QFont>().family(), QGuiApplication::font().family());
}

// One switch of the appearance restyles the controls already on screen, without reloading anything.
void ThemeControlsTest::liveAppearanceSwitchRestyles() {
    struct Expectation {
        const char* control;
        const char* probe;
        const char* light;
        const char* dark;
    };
    const QList<Expectation> expectations{
        {"plainLabel", "text", "PureBlack", "PureWhite"},   {"filledEntry", "text", "PureBlack", "PureWhite"},
        {"checkBox", "box", "BrandNavy", "PureWhite"},      {"picker", "text", "Grey33", "PureWhite"},
        {"progressBar", "track", "Grey200", "Grey64"},      {"page", "background", "PureWhite", "NearBlack"},
        {"button", "background", "BrandNavy", "BrandNavy"}, {"progressFrame", "color", "Grey200", "Grey64"},
    };
    // Kept to compare pointers after each switch: the same address shows that the label was
    // restyled in place and not created anew.
    QQuickItem* label = Control(QStringLiteral("plainLabel"));
    // Starting from light, this goes to dark, back to light and to dark again, so both directions
    // are covered, and one of them twice.
    for (bool dark : {true, false, true}) {
        SetDark(dark);
        QCOMPARE(Control(QStringLiteral("plainLabel")), label);
        for (const auto& expectation : expectations) {
            const QString expected = QString::fromLatin1(dark ? expectation.dark : expectation.light);
            QQuickItem* item = Control(QString::fromLatin1(expectation.control));
            QTRY_VERIFY2(SameColour(Probe(item, QString::fromLatin1(expectation.probe)), Palette(expected)),
                         qPrintable(QStringLiteral("%1 %2 is not %3")
                                        .arg(QString::fromLatin1(expectation.control),
                                             QString::fromLatin1(expectation.probe), expected)));
        }
    }
}

void ThemeControlsTest::unknownStyleKeyKeepsImplicitLook() {
    // Uses the sheet's engine so that its import path applies. The component is declared before
    // the object it creates, so the object is destroyed first.
    QQmlComponent component(engine_.get());
    component.setData("import QtQuick.Controls\nimport Tarnwick.Theme\n"
                      "Button { text: \"x\"; Theme.style: \"NoSuchButtonStyle\" }",
                      QUrl(QStringLiteral("file:///UnknownStyle.qml")));
    // Has to be set before create(). It also requires the warning: the test fails if no message
    // names the unknown key.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoSuchButtonStyle")));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* button = qobject_cast<QQuickItem*>(object.get());
    // The button is in no window and has no pixels to grab, so its resolved background is read
    // from the theme; it must be the one an unkeyed button has.
    QVERIFY(SameColour(ThemeOf(button)->backgroundColor(), Palette(QStringLiteral("BrandNavy"))));
}

void ThemeControlsTest::pageColoursByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("expected");
    QTest::addRow("status texts") << "StatusAccent" << QColor(QStringLiteral("dodgerblue"));
    QTest::addRow("work indicators") << "WorkIndicator" << QColor(QStringLiteral("darkorange"));
    QTest::addRow("rescan button") << "RescanButton" << QColor(QStringLiteral("seagreen"));
    QTest::addRow("rescan button text") << "RescanButtonText" << QColor(QStringLiteral("black"));
    QTest::addRow("activation code hint") << "ActivationCodeHint" << QColor(QStringLiteral("dodgerblue"));
    // A palette name goes through the same lookup as the page names above it.
    QTest::addRow("palette colour") << "BrandNavy" << Palette(QStringLiteral("BrandNavy"));
}

// Pages name their colours through Theme.color, in both appearances alike.
void ThemeControlsTest::pageColoursByName() {
    QFETCH(QString, name);
    QFETCH(QColor, expected);
    ThemeAttached* theme = ThemeOf(Control(QStringLiteral("button")));
    for (const bool dark : {false, true}) {
        SetDark(dark);
        // rgba() brings both sides to 8 bits a channel, so colours stored in different forms can
        // still be equal. Unlike SameColour it allows no tolerance and includes alpha.
        QCOMPARE(theme->color(name).rgba(), expected.rgba());
    }
}

void ThemeControlsTest::buttonPressActionAndProgressWithoutDescription() {
    QQuickItem* button = Control(QStringLiteral("button"));
    // The string form of the signal is used because the button is known here just as a QQuickItem,
    // which declares no clicked().
    QSignalSpy clicked(button, SIGNAL(clicked()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    // Presses the button the way a screen reader would, without the mouse, and must give exactly
    // one click.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);

    QAccessibleInterface* progress =
        QAccessible::queryAccessibleInterface(Control(QStringLiteral("progressBar")));
    QVERIFY(progress);
    // Its amount is its value: a description would say it twice.
    QCOMPARE(progress->text(QAccessible::Description), QString());
}

void ThemeControlsTest::screenshotSheet() {
    QDir().mkpath(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    for (bool dark : {false, true}) {
        SetDark(dark);
        // Waits until the page shows the new appearance, so that the picture is not taken of the
        // previous one.
        QTRY_VERIFY(SameColour(Probe(Control(QStringLiteral("page")), QStringLiteral("background")),
                               Palette(dark ? QStringLiteral("NearBlack") : QStringLiteral("PureWhite"))));
        const QString path = QStringLiteral(TARNWICK_SCREENSHOT_DIR "/theme-sheet-%1.png")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // Checks that the file could be written; the picture itself is compared with nothing.
        QVERIFY(window_->grabWindow().save(path));
    }
}

// The picker's list, open over the sheet, in both appearances.
void ThemeControlsTest::pickerPopupScreenshots() {
    QDir().mkpath(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    // A popup is a QObject but not an item, so Control cannot find it and it is fetched through
    // the picker's property.
    QObject* popup = Control(QStringLiteral("picker"))->property("popup").value<QObject*>();
    QVERIFY(popup);
    for (bool dark : {false, true}) {
        SetDark(dark);
        QMetaObject::invokeMethod(popup, "open");
        // opened turns true once the opening transition has ended, so the list is not caught half
        // faded in.
        QTRY_VERIFY(popup->property("opened").toBool());
        const QString path = QStringLiteral(TARNWICK_SCREENSHOT_DIR "/theme-picker-popup-%1.png")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QVERIFY(window_->grabWindow().save(path));
        QMetaObject::invokeMethod(popup, "close");
        // visible stays true during the closing transition. Waiting for it to end lets the next
        // round start from a closed list and leaves the sheet uncovered afterwards.
        QTRY_VERIFY(!popup->property("visible").toBool());
    }
}

// Creates a GUI application, which the window and the font queries need. The test object is made
// after it and destroyed before it, so the engine is gone before the application is.
QTEST_MAIN(ThemeControlsTest)
#include "tst_ThemeControls.moc"
