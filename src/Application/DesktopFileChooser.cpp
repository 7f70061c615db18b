#include "Application/DesktopFileChooser.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QLibraryInfo>

namespace Tarnwick {

void DesktopFileChooser::ChooseBeforeStart() {
    // Without the portal theme, or with a theme the user named, the bus has nothing to decide: no connection,
    // which could otherwise start a session bus (autolaunch) before the window.
    if (!qgetenv(ThemeVariable).isEmpty() || !PortalThemeInstalled())
        return;
    // A connection of its own: Qt's shared session connection must not exist before the application does.
    const QString probe = QStringLiteral("tarnwick-file-chooser-probe");
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, probe);
        const QByteArray theme = PlatformTheme(qgetenv(ThemeVariable), PortalThemeInstalled(), bus);
        if (!theme.isEmpty())
            qputenv(ThemeVariable, theme);
    }
    QDBusConnection::disconnectFromBus(probe);
}

QByteArray DesktopFileChooser::PlatformTheme(const QByteArray& namedTheme, bool portalThemeInstalled,
                                             const QDBusConnection& bus) {
    if (!namedTheme.isEmpty() || !portalThemeInstalled || FileChooserVersion(bus) == 0)
        return {};
    return PortalTheme;
}

uint DesktopFileChooser::FileChooserVersion(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return 0;
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << FileChooserInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

bool DesktopFileChooser::PortalThemeInstalled() {
    const QDir themes(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes"));
    return !themes
                .entryList({QStringLiteral("*") + QString::fromLatin1(PortalTheme) + QStringLiteral("*")},
                           QDir::Files)
                .isEmpty();
}

} // namespace Tarnwick
