#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace Tarnwick::Views {

// Whether the desktop asks for the light or the dark appearance. Qt 6.4 has no colour-scheme hint, so this
// reads `color-scheme` of `org.freedesktop.appearance` from the desktop portal's Settings interface and
// follows its SettingChanged signal; until a portal answers, and without one, a dark system palette (window
// colour lightness below the middle) means dark. TARNWICK_APPEARANCE=light|dark overrides both. The portal is
// asked without waiting, so a slow or absent session bus never holds up the window.
class SystemAppearance final : public QObject {
    Q_OBJECT
public:
    static inline const QString OverrideVariable = QStringLiteral("TARNWICK_APPEARANCE");
    static inline const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString ColorSchemeKey = QStringLiteral("color-scheme");

    // The override or the palette's appearance, at once; the portal only once Follow is called.
    explicit SystemAppearance(QObject* parent = nullptr);

    // Asks the portal on the bus for its appearance and follows its changes; DarkChanged tells when the
    // answer differs from the appearance so far.
    void Follow(const QDBusConnection& bus);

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
    void AskColorScheme(QDBusConnection bus);
    void OnColorScheme(const QVariant& answer);
    void SetDark(bool dark);

    // Read once, before the application's palette follows the appearance.
    bool paletteDark_;
    bool overridden_ = false;
    bool dark_ = false;
};

} // namespace Tarnwick::Views
