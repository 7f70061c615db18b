#pragma once

#include "Application/App.h"

#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace Tarnwick::Tests {

// Drives the real application's window as a user does: with the mouse and the keyboard, on controls found by
// their objectName, after the window has laid them out.
//
//     GuiDriver gui;
//     QVERIFY(gui.StartAndPickLanguage(QStringLiteral("de")));   // the language page, German, confirmed
//     QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
//     QVERIFY(gui.TypeInto(QStringLiteral("NameOrCompany"), QStringLiteral("Anna Nowak")));
//     QVERIFY(gui.Click(QStringLiteral("SendActivationCode")));
//     QVERIFY(gui.AcceptAlert(QStringLiteral("code-sent")));   // screenshot of the alert, then its button
//
// Every step that returns bool fails the current test itself, naming the control it could not reach (hidden,
// disabled, outside the window, under a modal dialog, never at rest, never focused), and returns false: wrap
// it in QVERIFY so the test stops there. A click is made only where the control has come to rest: the control
// and every item that places it (layouts, views) have run their polish, and its place is the same over two
// rendered frames. Nothing is ever forced behind a dialog's back: a field that a click does not focus fails
// the step.
//
// A warning of the window's QML (a binding loop, a failed binding) fails the test that started the driver.
//
// The window runs on the xcb platform in a private Xvfb (tests/CMakeLists.txt does that for GUI tests).
class GuiDriver {
public:
    // How long one step waits for the window before it fails.
    static constexpr int StepTimeout = 20000;

    // Points the application's configuration, data and cache folders (XDG_CONFIG_HOME, XDG_DATA_HOME,
    // XDG_CACHE_HOME) into the test's own folder, so that no run meets another's preferences or store.
    static void IsolateHome(const QString& folder);

    // The flashing tool in the application's own tool slot: the simulator unless a real esptool was bundled
    // (then empty).
    static QString ToolInSlot();
    // Runs that tool to its end; true when it ended by itself with exit code 0.
    static bool RunToolInSlot(const QStringList& arguments);

    GuiDriver() = default;
    // Drives a window made elsewhere (a page harness, an application the test composed itself).
    explicit GuiDriver(QQuickWindow* window);
    ~GuiDriver();

    // Composes the real application and shows its window, active. Stops an application started before.
    [[nodiscard]] bool Start();
    // Start, then on the language page the entry of that language code and the confirm button.
    [[nodiscard]] bool StartAndPickLanguage(const QString& languageCode);
    // Closes the application started by Start (its window and services); the next Start is a new start.
    void Stop();

    // The application of Start; only valid after a successful Start.
    App& Application() const { return *app_; }
    QQuickWindow* Window() const { return window_; }

    // The page on top of the window's stack, and its objectName once the stack stands still (empty while a
    // page is sliding in or out).
    QQuickItem* TopPage() const;
    QString TopPageName() const;
    int Depth() const;

    // The item of that objectName inside the page on top (also list entries, which are no QObject children
    // of their list), or nullptr.
    template <typename T = QQuickItem>
    T* Find(const QString& objectName) const {
        return qobject_cast<T*>(FindObject(objectName));
    }
    // The dialog of that objectName that is open (and drawn, where the dialog tells), or nullptr.
    QObject* OpenDialog(const QString& objectName = QStringLiteral("MessageDialog")) const;

    // A left click in the middle of the control, scrolled into view and at rest.
    [[nodiscard]] bool Click(QQuickItem* item, const QString& name);
    [[nodiscard]] bool Click(const QString& objectName);
    // Two clicks in the middle of the control, as a user's double click the given time apart: the second
    // lands where the first did once the control has come to rest, whatever has moved there meanwhile.
    [[nodiscard]] bool DoubleClick(const QString& objectName, std::chrono::milliseconds apart);
    // Clicks the field, waits for its keyboard focus and types the text.
    [[nodiscard]] bool TypeInto(const QString& objectName, const QString& text);
    // Waits for the open alert, saves a screenshot of it when named, clicks its accept button and waits
    // until the dialog has left the window.
    [[nodiscard]] bool AcceptAlert(const QString& screenshot = QString());

    // Waits until the control is at rest in the window (see above); false, without failing, when it never
    // comes to rest within the time given.
    bool WaitUntilAtRest(QQuickItem* item, int timeout = StepTimeout) const;

    // Grabs the window into <build>/screenshots/<name>.png; the path, or empty when it could not be saved.
    QString SaveScreenshot(const QString& name) const;

private:
    static void FailOnQmlWarnings();
    // Scrolls the control into view and waits until it is visible, enabled, free of dialogs and at rest.
    bool Reach(QQuickItem* item, const QString& name);
    QObject* PageStack() const;
    QObject* FindObject(const QString& objectName) const;
    // The modal dialog still on screen (opening, open or closing) that the item is not part of, or nullptr.
    QObject* ModalDialogOver(const QQuickItem* item) const;
    bool RenderFrame() const;
    bool Fail(const QString& message) const;

    std::unique_ptr<App> app_;
    QQuickWindow* window_ = nullptr;
};

} // namespace Tarnwick::Tests
