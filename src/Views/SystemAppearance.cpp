#include "SystemAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>

namespace Tarnwick::Views {

namespace {

// The portal wraps the value in one or more variants (Read nests it once more than ReadOne).
QVariant Unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

SystemAppearance::SystemAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , paletteDark_(DarkFromPalette()) {
    if (const std::optional<bool> forced = DarkFromOverride()) {
        overridden_ = true;
        dark_ = *forced;
        return;
    }
    const std::optional<uint> scheme = ReadColorScheme();
    dark_ = scheme ? DarkFromColorScheme(*scheme).value_or(paletteDark_) : paletteDark_;
    if (bus_.isConnected())
        bus_.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(OnSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> SystemAppearance::DarkFromOverride() {
    const QString forced = qEnvironmentVariable(OverrideVariable.toUtf8().constData()).trimmed().toLower();
    if (forced == QLatin1String("dark"))
        return true;
    if (forced == QLatin1String("light"))
        return false;
    return std::nullopt;
}

std::optional<bool> SystemAppearance::DarkFromColorScheme(uint colorScheme) {
    if (colorScheme == 1)
        return true;
    if (colorScheme == 2)
        return false;
    return std::nullopt;
}

bool SystemAppearance::DarkFromPalette() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

std::optional<uint> SystemAppearance::ReadColorScheme() {
    if (!bus_.isConnected())
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    call << AppearanceNamespace << ColorSchemeKey;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, PortalTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const uint scheme = Unwrap(reply.arguments().constFirst()).toUInt(&isNumber);
    return isNumber ? std::optional<uint>(scheme) : std::nullopt;
}

void SystemAppearance::OnSettingChanged(const QString& settingNamespace, const QString& key,
                                        const QDBusVariant& value) {
    if (overridden_ || settingNamespace != AppearanceNamespace || key != ColorSchemeKey)
        return;
    bool isNumber = false;
    const uint scheme = Unwrap(value.variant()).toUInt(&isNumber);
    if (isNumber)
        SetDark(DarkFromColorScheme(scheme).value_or(paletteDark_));
}

void SystemAppearance::SetDark(bool dark) {
    if (dark == dark_)
        return;
    dark_ = dark;
    emit DarkChanged(dark_);
}

} // namespace Tarnwick::Views
