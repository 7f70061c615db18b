#include "Application/Program.h"

#include "Application/App.h"
#include "Application/DesktopFileChooser.h"
#include "Application/SingleInstance.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Device/ToolDescendants.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Settings/AppPreferences.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <exception>

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_ThemePlugin)
Q_IMPORT_QML_PLUGIN(TarnwickStylePlugin)

namespace Tarnwick {

int Program::Main(int argc, char* argv[]) {
    // Names first: everything after this may read QSettings or the per-user data folder.
    App::SetApplicationIdentity();
    // Processes the flashing tool leaves behind become ours, to be ended and reaped when its run ends.
    Services::ToolDescendants::BecomeSubreaper();
    // The desktop's own file chooser, where its portal offers one; it is part of the platform theme, which
    // the application object chooses as it starts.
    DesktopFileChooser::ChooseBeforeStart();
    // The web engine loads nothing until a page shows a web view.
    App::PrepareWebEngine();
    QGuiApplication application(argc, argv);
    SingleInstance instance(Services::ApplicationIdentity::DataFolder());
    if (!instance.Claim())
        return HandOverToRunningInstance(instance);
    try {
        auto app = App::Compose();
        QObject::connect(&instance, &SingleInstance::showRequested, app.get(), &App::BringWindowToFront);
        app->CreateWindow();
        app->EndOnTerminationSignals();
        const int status = QGuiApplication::exec();
        Services::ToolDescendants::ReapAdoptedZombies();
        return status;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tarnwick-updater: %s\n", failure.what());
        return 1;
    }
}

int Program::HandOverToRunningInstance(const SingleInstance& instance) {
    if (instance.AskRunningToShow())
        return 0;
    using Resources::Strings::InterfaceLanguage;
    InterfaceLanguage::Switch(Services::AppPreferences::Get(Services::AppPreferences::AppLanguageKey,
                                                            Services::AppPreferences::EnglishLanguageCode));
    using Resources::Strings::Lang;
    std::fprintf(stderr, "tarnwick-updater: %s\n", qPrintable(Lang::AlreadyRunning()));
    App::ShowMessageWindow(Lang::AlreadyRunning(), Lang::OK());
    return 1;
}

} // namespace Tarnwick
