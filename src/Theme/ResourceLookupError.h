#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Theme {

// A key that neither a dictionary nor the resources behind it hold. Raised while a dictionary is built, it
// stops the build; the message names the key.
class ResourceLookupError : public std::runtime_error {
public:
    explicit ResourceLookupError(const QString& key)
        : std::runtime_error(QStringLiteral("No resource found for key \"%1\"").arg(key).toStdString())
        , key_(key) {}

    const QString& Key() const { return key_; }

private:
    QString key_;
};

} // namespace Tarnwick::Theme
