/*
 * Decides whether the desktop is dark and signals later changes. An environment override fixes the
 * answer at construction; otherwise the window palette gives the first value, and Follow asks the
 * settings portal over D-Bus and listens for changes. Both portal paths meet in OnColorScheme.
 */
#include "SystemAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QPalette>

namespace Tarnwick::Views {

namespace {

// The portal wraps the value in one or more variants (Read nests it once more than ReadOne).
QVariant Unwrap(QVariant value) {
    // The exact type test stops the loop at the first value that is not a D-Bus variant; a plain
    // number passes unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

SystemAppearance::SystemAppearance(QObject* parent)
    : QObject(parent)
    , paletteDark_(DarkFromPalette()) {
    if (const std::optional<bool> forced = DarkFromOverride()) {
        overridden_ = true;
        dark_ = *forced;
        return;
    }
    dark_ = paletteDark_;
}

void SystemAppearance::Follow(const QDBusConnection& bus) {
    if (overridden_ || !bus.isConnected())
        return;
    // Subscribed before asking, so a change during the query is not missed. The copy is needed
    // because connect is not const.
    QDBusConnection(bus).connect(PortalService, PortalPath, SettingsInterface,
                                 QStringLiteral("SettingChanged"), this,
                                 SLOT(OnSettingChanged(QString, QString, QDBusVariant)));
    AskColorScheme(bus);
}

std::optional<bool> SystemAppearance::DarkFromOverride() {
    const QString forced = qEnvironmentVariable(OverrideVariable.toUtf8().constData()).trimmed().toLower();
    if (forced == QLatin1String("dark"))
        return true;
    if (forced == QLatin1String("light"))
        return false;
    return std::nullopt;
}

// Other numbers, 0 included, express no preference, and OnColorScheme falls back to the palette.
std::optional<bool> SystemAppearance::DarkFromColorScheme(uint colorScheme) {
    if (colorScheme == 1)
        return true;
    if (colorScheme == 2)
        return false;
    return std::nullopt;
}

bool SystemAppearance::DarkFromPalette() {
    // Lightness runs from 0 to 255: 127 counts as dark, 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void SystemAppearance::AskColorScheme(QDBusConnection bus) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    call << AppearanceNamespace << ColorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        // Deleted later because the watcher is still emitting its signal. An error reply leaves
        // the current value.
        answered->deleteLater();
        const QDBusMessage reply = answered->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            OnColorScheme(reply.arguments().constFirst());
    });
}

void SystemAppearance::OnColorScheme(const QVariant& answer) {
    bool isNumber = false;
    const uint scheme = Unwrap(answer).toUInt(&isNumber);
    // An answer that is not a number changes nothing.
    if (isNumber)
        SetDark(DarkFromColorScheme(scheme).value_or(paletteDark_));
}

void SystemAppearance::OnSettingChanged(const QString& settingNamespace, const QString& key,
                                        const QDBusVariant& value) {
    // The signal reports every portal setting, so others are filtered out.
    if (overridden_ || settingNamespace != AppearanceNamespace || key != ColorSchemeKey)
        return;
    OnColorScheme(value.variant());
}

void SystemAppearance::SetDark(bool dark) {
    if (dark == dark_)
        return;
    dark_ = dark;
    emit DarkChanged(dark_);
}

} // namespace Tarnwick::Views
