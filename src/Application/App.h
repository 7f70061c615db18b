#pragma once

#include "Application/AppShell.h"
#include "Services/Hosting/RunningApplication.h"
#include "Services/Hosting/ServiceContainer.h"
#include "Views/SystemAppearance.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace Tarnwick {

class TerminationSignals;

// The running application: owns the service container, the UI services of its window and the QML engine,
// and is the running application the pages take their services from for as long as it lives.
class App final : public QObject {
    Q_OBJECT
public:
    static inline const QString ControlsStyle = QStringLiteral("TarnwickStyle");
    static inline const QUrl ShellUrl = QUrl(QStringLiteral("qrc:/qt/qml/Tarnwick/AppShell.qml"));
    static inline const QUrl MessageWindowUrl =
        QUrl(QStringLiteral("qrc:/qt/qml/Tarnwick/MessageWindow.qml"));
    static inline const QString QmlImportPath = QStringLiteral("qrc:/qt/qml");
    // Set (to any value) to print "first-frame" on stdout when the first frame of the window a start shows
    // (the application's window or a message window) is on screen.
    static inline const QString FirstFrameReportVariable = QStringLiteral("TARNWICK_REPORT_FIRST_FRAME");

    // Organisation and application name, read by QSettings and the per-user data folder.
    static void SetApplicationIdentity();

    // Sets up the web engine before the GUI application object exists, with the documents' accessibility
    // tree (the legal documents' text for screen readers) on: on Linux the engine leaves it off unless told.
    static void PrepareWebEngine();

    // The composition root: registers the two fonts of the resource folder, composes the services and builds
    // the application. Throws InvalidOperationError when the resource folder or a font is missing.
    static std::unique_ptr<App> Compose();

    explicit App(std::unique_ptr<Services::ServiceContainer> services);
    ~App() override;

    // Loads the window with its navigation shell and shows it on the language page. Throws
    // InvalidOperationError with the QML errors when the window or its first page cannot be built;
    // nothing is shown then.
    void CreateWindow();

    // Shows the window in front of the others and asks for the keyboard focus, for a later start of the
    // application.
    void BringWindowToFront();

    // From now on SIGTERM, SIGINT and SIGHUP end the application as a close of its window does, only without
    // asking: the running operation is cancelled and its tool ended and reaped (within the close's bound),
    // then the window closes and the event loop returns 0. A repeated signal changes nothing.
    void EndOnTerminationSignals();

    QQuickWindow* Window() const { return window_; }
    AppShell& Shell() { return shell_; }

    // The application's resource set-up for an engine: the palette is merged first, the style dictionary
    // second, so the styles resolve their colours against the palette; then the Controls style is chosen.
    static void InitializeComponent(QQmlEngine& engine);
    // The application's own Controls style, chosen once per process.
    static void ChooseControlsStyle();

    // A window of its own with the message and one button, in the application's style and the desktop's
    // appearance, for a start that opens no application window; returns when the user has closed it.
    static void ShowMessageWindow(const QString& message, const QString& buttonText);

private:
    static void ClearAbandonedFiles();
    // Prints "first-frame" once the window's first frame is on screen, when FirstFrameReportVariable is set.
    static void ReportFirstFrame(QQuickWindow* window);
    // Asks the desktop for its appearance once the window's first frame is on screen.
    static void FollowDesktopAfterFirstFrame(QQuickWindow* window, Views::SystemAppearance& appearance);
    void WarnIfDataFolderUnwritable();
    void EndWithoutAsking();

    std::unique_ptr<Services::ServiceContainer> services_;
    Views::SystemAppearance appearance_;
    AppShell shell_;
    Services::RunningApplication running_;
    // Last member: destroyed first, so the pages go while the services they hold are still there.
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
    std::unique_ptr<TerminationSignals> terminationSignals_;
    bool ending_ = false;
};

} // namespace Tarnwick
