#include "Application/App.h"

#include "Application/AccessibleEnabledState.h"
#include "Application/AccessibleUpdateFilter.h"
#include "Application/AppFonts.h"
#include "Application/CompositionRoot.h"
#include "Application/SecondClickGuard.h"
#include "Application/TerminationSignals.h"
#include "Resources/Strings/Lang.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Diagnostics.h"
#include "Services/Files/FolderWritability.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/InvalidOperationError.h"
#include "Theme/Qml/LiveAppearance.h"
#include "Theme/Qml/StyleCatalog.h"
#include "Views/PictureProvider.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>
#include <future>
#include <utility>

namespace Tarnwick {

void App::PrepareWebEngine() {
    // A value set outside (0 to keep it off) is left as it is.
    static const char* const LinuxAccessibilityVariable = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (!qEnvironmentVariableIsSet(LinuxAccessibilityVariable))
        qputenv(LinuxAccessibilityVariable, "1");
    // Chromium builds a document's accessibility tree only when told so at its start, and it starts before
    // Qt knows whether a screen reader listens: the legal documents are short, so their tree is always built,
    // and a screen reader started later finds their text too.
    static const char* const ChromiumFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
    static const QByteArray ForceRendererAccessibility = QByteArrayLiteral("--force-renderer-accessibility");
    const QByteArray flags = qgetenv(ChromiumFlagsVariable);
    if (!flags.contains(ForceRendererAccessibility))
        qputenv(ChromiumFlagsVariable, (flags + ' ' + ForceRendererAccessibility).trimmed());
    // The web engine shares the GUI's graphics context: the application object creates that shared context
    // when told so before it starts, and Qt Quick draws with OpenGL. The web engine's library is then loaded
    // only by the legal page's import, not at every start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void App::SetApplicationIdentity() {
    Services::ApplicationIdentity::Apply();
    QGuiApplication::setApplicationDisplayName(Services::ApplicationIdentity::Title);
    QGuiApplication::setDesktopFileName(Services::ApplicationIdentity::ApplicationName);
}

std::unique_ptr<App> App::Compose() {
    const std::optional<QString> resourceFolder = Services::ApplicationIdentity::ResourceFolder();
    if (!resourceFolder)
        throw Services::InvalidOperationError(CompositionRoot::ResourcePathMissingMessage);
    // The fonts' files are read on a thread of their own while the services and the QML engine are made;
    // they are named before the window lays out any text.
    std::future<QStringList> fonts = std::async(std::launch::async, &AppFonts::Load, *resourceFolder);
    ClearAbandonedFiles();
    auto app = std::make_unique<App>(CompositionRoot::ComposeServices());
    AppFonts::Name(fonts.get(), *resourceFolder);
    return app;
}

// A backup cut off by a kill or a crash left its partial dump; nothing else would ever remove it.
void App::ClearAbandonedFiles() {
    auto clear = [dataFolder = Services::ApplicationIdentity::DataFolder()] {
        Services::FirmwareRepository::ClearAbandonedBackups(dataFolder);
    };
    Services::DetachedTask::Start(
        Services::BackgroundWork::RunAsync(std::move(clear)), [](const QString& message) {
            qCWarning(lcFirmware, "Abandoned backups were not cleared: %s", qPrintable(message));
        });
}

App::App(std::unique_ptr<Services::ServiceContainer> services)
    : services_(std::move(services))
    , shell_(appearance_)
    , running_(*services_, shell_)
    , engine_(std::make_unique<QQmlApplicationEngine>()) {
    // Before the engine loads Qt Quick, whose interfaces it stands in front of.
    AccessibleEnabledState::Install();
    AccessibleUpdateFilter::Install();
    QGuiApplication::setFont(QFont(AppFonts::BodyFontAlias));
    Theme::LiveAppearance::Instance().SetDark(appearance_.IsDark());
    connect(&appearance_, &Views::SystemAppearance::DarkChanged, &Theme::LiveAppearance::Instance(),
            &Theme::LiveAppearance::SetDark);
    InitializeComponent(*engine_);
}

App::~App() = default;

void App::InitializeComponent(QQmlEngine& engine) {
    // The theme's resources, built once for the process: the palette merged first, the style dictionary
    // second, so the styles resolve their colours against the palette. A failure leaves here and the start
    // fails before any window.
    Theme::StyleCatalog::Shared();
    engine.addImportPath(QmlImportPath);
    // The engine owns the provider.
    engine.addImageProvider(Views::PictureProvider::ProviderId, new Views::PictureProvider);
    ChooseControlsStyle();
}

void App::ChooseControlsStyle() {
    // Qt takes the style once, before the first Controls import of the process.
    static bool chosen = false;
    if (std::exchange(chosen, true))
        return;
    QQuickStyle::setStyle(ControlsStyle);
}

void App::ShowMessageWindow(const QString& message, const QString& buttonText) {
    // Without the fonts the window still shows the message in a fallback font.
    if (const std::optional<QString> resourceFolder = Services::ApplicationIdentity::ResourceFolder()) {
        try {
            AppFonts::Register(*resourceFolder);
        } catch (const std::exception& failure) {
            qCWarning(lcApplication, "%s", failure.what());
        }
    }
    Views::SystemAppearance appearance;
    Theme::LiveAppearance::Instance().SetDark(appearance.IsDark());
    QObject::connect(&appearance, &Views::SystemAppearance::DarkChanged, &Theme::LiveAppearance::Instance(),
                     &Theme::LiveAppearance::SetDark);
    QQmlApplicationEngine engine;
    InitializeComponent(engine);
    engine.setInitialProperties(
        {{QStringLiteral("message"), message}, {QStringLiteral("buttonText"), buttonText}});
    engine.load(MessageWindowUrl);
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr)
        return;
    ReportFirstFrame(window);
    FollowDesktopAfterFirstFrame(window, appearance);
    QGuiApplication::exec();
}

void App::CreateWindow() {
    QStringList problems;
    QObject::connect(engine_.get(), &QQmlEngine::warnings, this,
                     [&problems](const QList<QQmlError>& warnings) {
                         for (const QQmlError& warning : warnings)
                             problems.append(warning.toString());
                     });
    engine_->setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell_)}});
    engine_->load(ShellUrl);
    QObject::disconnect(engine_.get(), &QQmlEngine::warnings, this, nullptr);

    auto* window = engine_->rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (window == nullptr || !window->property("ready").toBool())
        throw Services::InvalidOperationError(QStringLiteral("The window could not be built.\n") +
                                              problems.join(QLatin1Char('\n')));
    window_ = window;
    new SecondClickGuard(window_);
    ReportFirstFrame(window_);
    FollowDesktopAfterFirstFrame(window_, appearance_);
    window_->show();
    WarnIfDataFolderUnwritable();
}

// Backups, downloads, imports and the flash reports all live in the data folder: without it they fail one by
// one later, so the user hears at once which folder it is and what will not work.
void App::WarnIfDataFolderUnwritable() {
    const QString folder = QDir::toNativeSeparators(Services::ApplicationIdentity::DataFolder());
    if (Services::FolderWritability::CanWrite(folder))
        return;
    qCWarning(lcApplication, "The data folder %s cannot be written.", qPrintable(folder));
    using Resources::Strings::Lang;
    Services::DetachedTask::Start(
        shell_.ShowAlertAsync(Lang::WarningTitle(), Lang::DataFolderUnwritableTemplate().arg(folder),
                              Lang::OK()),
        [](const QString& message) {
            qCWarning(lcApplication, "The alert of an unwritable data folder failed: %s",
                      qPrintable(message));
        });
}

void App::BringWindowToFront() {
    if (window_ == nullptr)
        return;
    window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void App::EndOnTerminationSignals() {
    terminationSignals_ = std::make_unique<TerminationSignals>();
    connect(terminationSignals_.get(), &TerminationSignals::received, this, &App::EndWithoutAsking);
}

void App::EndWithoutAsking() {
    if (std::exchange(ending_, true))
        return;
    if (window_ == nullptr)
        QCoreApplication::quit();
    else
        QMetaObject::invokeMethod(window_, "endWithoutAsking");
}

// Connecting to the session bus may start a bus (autolaunch) or wait on a slow one: the window shows first,
// in the palette's appearance, and turns when the desktop's answer differs.
void App::FollowDesktopAfterFirstFrame(QQuickWindow* window, Views::SystemAppearance& appearance) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &appearance,
        [&appearance] { appearance.Follow(QDBusConnection::sessionBus()); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void App::ReportFirstFrame(QQuickWindow* window) {
    if (!qEnvironmentVariableIsSet(FirstFrameReportVariable.toUtf8().constData()))
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
}

} // namespace Tarnwick
