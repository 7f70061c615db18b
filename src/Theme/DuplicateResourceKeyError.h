#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Theme {

// A second entry under a key a dictionary already holds; the message names the key.
class DuplicateResourceKeyError : public std::logic_error {
public:
    explicit DuplicateResourceKeyError(const QString& key)
        : std::logic_error(
              QStringLiteral("A resource with the key \"%1\" is already present").arg(key).toStdString())
        , key_(key) {}

    const QString& Key() const { return key_; }

private:
    QString key_;
};

} // namespace Tarnwick::Theme
