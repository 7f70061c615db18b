#pragma once

#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace Tarnwick::Tests {

// Builds a page of the application's QML module the way the window does (pushed on a StackView in an
// ApplicationWindow, same style and fonts) so a test can find its controls by objectName, click and type into
// them and save screenshots. Make the RunningApplication (container + RecordingUiServices) before Load: the
// page's code object takes its services from it when the page is built.
//
//     ServiceContainer services;  /* register what the page needs */
//     RecordingUiServices ui;
//     RunningApplication running(services, ui);
//     QmlPageHarness harness;
//     QQuickItem* page = harness.Load(QStringLiteral("ConnectingPage"));
//     harness.Click(harness.Find<QQuickItem>(QStringLiteral("ConnectButton")));
//     harness.SaveScreenshot(QStringLiteral("ConnectingPage-light"));
//
// GUI tests run under Xvfb with the xcb platform (tests/CMakeLists.txt does that for tests under
// tests/Views).
class QmlPageHarness {
public:
    QmlPageHarness();
    ~QmlPageHarness();

    // What a GUI test process needs before its QGuiApplication: the web engine set up (pages may hold a web
    // view).
    static void PrepareProcess();

    // Pushes src/Views/<pageName>.qml with the given initial properties; the page item, or nullptr after
    // failing the current test's QVERIFY with the QML errors.
    QQuickItem* Load(const QString& pageName, const QVariantMap& properties = {});

    // The named object inside the window (page or dialogs), or nullptr.
    template <typename T = QObject>
    T* Find(const QString& objectName) const {
        return window_ == nullptr ? nullptr : window_->findChild<T*>(objectName);
    }

    QQuickWindow* Window() const { return window_; }
    QQmlEngine& Engine() { return *engine_; }
    // How many pages are on the stack.
    int Depth() const;

    // Waits until the item stays where it is across rendered frames: some layouts settle a few frames late
    // (a button box re-lays out once its buttons' looks are resolved). False when it never settles.
    static bool WaitUntilSettled(QQuickWindow* window, QQuickItem* item);

    // A left click in the middle of the item, once it has settled.
    void Click(QQuickItem* item);
    // Focuses the item and types the text into it.
    void Type(QQuickItem* item, const QString& text);
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Grabs the window into <build>/screenshots/<name>.png; the path, or empty when it could not be saved.
    QString SaveScreenshot(const QString& name);

private:
    std::unique_ptr<QQmlEngine> engine_;
    QQuickWindow* window_ = nullptr;
    QObject* stack_ = nullptr;
};

} // namespace Tarnwick::Tests

// The main function of a GUI test: like QTEST_MAIN, with the process prepared for the application's pages.
#define TARNWICK_GUI_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char* argv[]) {                                                                       \
        Tarnwick::Tests::QmlPageHarness::PrepareProcess();                                                   \
        QGuiApplication application(argc, argv);                                                             \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
