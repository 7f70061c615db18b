#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace Tarnwick::Views {

// Whether the desktop asks for the light or the dark appearance. Qt 6.4 has no colour-scheme hint, so this
// reads `color-scheme` of `org.freedesktop.appearance` from the desktop portal's Settings interface and
// follows its SettingChanged signal; without an answer from a portal, a dark system palette (window colour
// lightness below the middle) means dark. TARNWICK_APPEARANCE=light|dark overrides both.
class SystemAppearance final : public QObject {
    Q_OBJECT
public:
    static inline const QString OverrideVariable = QStringLiteral("TARNWICK_APPEARANCE");
    static inline const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString ColorSchemeKey = QStringLiteral("color-scheme");
    // How long start-up waits for the portal's answer.
    static constexpr int PortalTimeoutMilliseconds = 1000;

    // Reads the appearance from the portal on the given bus (the session bus by default).
    explicit SystemAppearance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool IsDark() const { return dark_; }

signals:
    void DarkChanged(bool dark);

private slots:
    void OnSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    // 1 is dark, 2 light, 0 no preference (then the palette decides).
    static std::optional<bool> DarkFromColorScheme(uint colorScheme);
    static std::optional<bool> DarkFromOverride();
    static bool DarkFromPalette();
    std::optional<uint> ReadColorScheme();
    void SetDark(bool dark);

    QDBusConnection bus_;
    // Read once, before the application's palette follows the appearance.
    bool paletteDark_;
    bool overridden_ = false;
    bool dark_ = false;
};

} // namespace Tarnwick::Views
