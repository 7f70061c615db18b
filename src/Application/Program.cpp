#include "Application/Program.h"

#include "Application/App.h"
#include "Application/DesktopFileChooser.h"
#include "Services/Device/ToolDescendants.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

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
    // The web engine shares the GUI's graphics context, so it is set up before the application object;
    // it loads nothing until a page shows a web view.
    QtWebEngineQuick::initialize();
    QGuiApplication application(argc, argv);
    try {
        auto app = App::Compose();
        app->CreateWindow();
        return QGuiApplication::exec();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tarnwick-updater: %s\n", failure.what());
        return 1;
    }
}

} // namespace Tarnwick
