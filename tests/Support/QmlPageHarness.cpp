/*
 * Hosts application pages in a small QML window and feeds them synthetic input. The constructor
 * builds the window from the source below and keeps its stack, Load pushes a page through the
 * window's own QML function, and the input methods then send their events to that window. Load
 * reports a failure twice, to the running test and as nullptr, because a failed check inside it
 * does not stop the caller.
 */
#include "QmlPageHarness.h"

#include "Application/App.h"
#include "Application/AppFonts.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked plugins have to be imported by name, or the engine would not find their
// modules.
Q_IMPORT_QML_PLUGIN(TarnwickPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_ThemePlugin)
Q_IMPORT_QML_PLUGIN(TarnwickStylePlugin)

namespace Tarnwick::Tests {

namespace {

// The immediate push skips the slide-in transition, so a page is in place when pushPage returns;
// the alias is how the constructor gets at the stack.
const char* const WindowSource = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 960
    height: 720
    visible: true
    property alias stack: stack
    function pushPage(url, properties) {
        return stack.push(url, properties, StackView.Immediate)
    }
    StackView {
        id: stack
        objectName: "PageStack"
        anchors.fill: parent
    }
}
)";

// The local static makes this run once per process, however many harnesses a test builds.
void RegisterFontsOnce() {
    static const bool registered = [] {
        AppFonts::Register(QStringLiteral(TARNWICK_RESOURCE_DIR));
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

void QmlPageHarness::PrepareProcess() {
    App::PrepareWebEngine();
}

QmlPageHarness::QmlPageHarness()
    : engine_(std::make_unique<QQmlEngine>()) {
    RegisterFontsOnce();
    App::InitializeComponent(*engine_);
    QQmlComponent component(engine_.get());
    component.setData(WindowSource, QUrl(QStringLiteral("qrc:/tests/HarnessWindow.qml")));
    window_ = qobject_cast<QQuickWindow*>(component.create());
    if (window_ == nullptr)
        qWarning().noquote() << component.errorString();
    else
        stack_ = window_->property("stack").value<QObject*>();
}

QmlPageHarness::~QmlPageHarness() {
    // The window has to go before engine_, which its QML objects depend on; members are destroyed
    // only after this body.
    delete window_;
}

QQuickItem* QmlPageHarness::Load(const QString& pageName, const QVariantMap& properties) {
    // QVERIFY2 fails the test with a bare return, which a function returning a pointer cannot
    // contain. The lambda takes that return, so the condition is tested again after it.
    [&] {
        QVERIFY2(stack_ != nullptr, "The harness window was not built.");
    }();
    if (stack_ == nullptr)
        return nullptr;
    const QUrl page(QStringLiteral("qrc:/qt/qml/Tarnwick/%1.qml").arg(pageName));
    QVariant pushed;
    // A QML function with untyped parameters is called with QVariant arguments and gives back a
    // QVariant.
    QMetaObject::invokeMethod(window_, "pushPage", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, page),
                              Q_ARG(QVariant, properties));
    auto* item = pushed.value<QQuickItem*>();
    [&] {
        QVERIFY2(item != nullptr, qPrintable(QStringLiteral("The page %1 was not built.").arg(pageName)));
    }();
    if (item != nullptr)
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(window_));
        }();
    return item;
}

bool QmlPageHarness::WaitUntilSettled(QQuickWindow* window, QQuickItem* item) {
    QRectF previous;
    // At most 50 rounds of up to 200 ms, so about ten seconds. The first round only records the
    // place: an item at x = 10, 14, 14 is settled in the third.
    for (int frame = 0; frame < 50; ++frame) {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        // An idle window draws nothing, so a frame is requested; otherwise the wait could run to
        // its limit.
        window->update();
        swapped.wait(200);
        const QRectF now = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (frame > 0 && now == previous)
            return true;
        previous = now;
    }
    return false;
}

int QmlPageHarness::Depth() const {
    return stack_ == nullptr ? 0 : stack_->property("depth").toInt();
}

void QmlPageHarness::Click(QQuickItem* item) {
    if (item == nullptr)
        return;
    [&] {
        QVERIFY(WaitUntilSettled(window_, item));
    }();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void QmlPageHarness::Type(QQuickItem* item, const QString& text) {
    if (item == nullptr)
        return;
    // Key events go to the window, which passes them to the item with active focus, so focus comes
    // first.
    item->forceActiveFocus(Qt::OtherFocusReason);
    // The text carries the character and the key code stays unknown, so characters without a key
    // of their own can be typed too.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

void QmlPageHarness::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window_, key, modifiers);
}

QString QmlPageHarness::SaveScreenshot(const QString& name) {
    if (window_ == nullptr)
        return {};
    const QDir folder(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return window_->grabWindow().save(path) ? path : QString();
}

} // namespace Tarnwick::Tests
