#pragma once

#include <QLatin1String>
#include <QString>

#include <optional>

namespace Tarnwick::Views {

// The name of a firmware package as the pages show it. The store names imported and downloaded packages,
// and the build its demonstration package, in English, and the unfinished-write markers keep those names;
// they are shown in the interface language.
class PackageNames final {
public:
    static QString Shown(const QString& storedName);

private:
    PackageNames() = delete;
    // What stands between the prefix and the suffix, when the name has both around something.
    static std::optional<QString> Between(const QString& name, QLatin1String prefix, QLatin1String suffix);
};

} // namespace Tarnwick::Views
