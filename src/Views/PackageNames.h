#pragma once

#include <QString>

namespace Tarnwick::Views {

// The name of a firmware package as the pages show it. The store names imported and downloaded packages
// in English, and the unfinished-write markers keep those names; they are shown in the interface language.
class PackageNames final {
public:
    static QString Shown(const QString& storedName);

private:
    PackageNames() = delete;
};

} // namespace Tarnwick::Views
