#include "Services/Settings/AppPreferences.h"

#include <QSettings>

namespace Tarnwick::Services {

QString AppPreferences::Get(const QString& key, const QString& defaultValue) {
    return QSettings().value(key, defaultValue).toString();
}

void AppPreferences::Set(const QString& key, const QString& value) {
    QSettings settings;
    settings.setValue(key, value);
    // Written through at once, so that a crash right after a page stored its state loses nothing.
    settings.sync();
}

} // namespace Tarnwick::Services
