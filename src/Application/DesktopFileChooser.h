#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

namespace Tarnwick {

// Where the desktop offers its own file chooser through the freedesktop portal, the file dialogs are that
// chooser: Qt Quick's FileDialog shows the platform theme's native dialog when the theme has one, and Qt's
// portal theme makes the portal's chooser that dialog. That theme answers every request with a cancel when
// no portal runs, so it is named only when a portal on the session bus offers a file chooser; elsewhere the
// window shows Qt Quick's own dialog in the application's style.
class DesktopFileChooser final {
public:
    DesktopFileChooser() = delete;

    static inline const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString FileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
    static inline const QByteArray PortalTheme = QByteArrayLiteral("xdgdesktopportal");
    static inline const char* const ThemeVariable = "QT_QPA_PLATFORMTHEME";
    // How long start-up waits for the portal's answer.
    static constexpr int PortalTimeoutMs = 1500;

    // Before the QGuiApplication exists: names the portal theme in QT_QPA_PLATFORMTHEME where PlatformTheme
    // says so, asking the session bus over a connection of its own.
    static void ChooseBeforeStart();

    // The platform theme to name, or empty to leave Qt's own choice: the portal theme, when the user named
    // no theme, the theme is installed and the portal on the bus offers a file chooser.
    static QByteArray PlatformTheme(const QByteArray& namedTheme, bool portalThemeInstalled,
                                    const QDBusConnection& bus);
    // The version of the portal's FileChooser on the bus, or 0 when no portal offers one in time.
    static uint FileChooserVersion(const QDBusConnection& bus);
    // Whether Qt's portal theme plugin is installed beside Qt's other plugins.
    static bool PortalThemeInstalled();
};

} // namespace Tarnwick
