#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace Tarnwick::Services {

// The order of firmware version texts: a leading "v" is ignored, the parts between Separators compare as
// numbers where both are numbers and as text otherwise, and a missing part counts as empty.
class VersionOrder {
public:
    static constexpr QLatin1String Separators{".-_+"};

    // Negative, zero or positive as a is older than, equal to or newer than b; a null text counts as empty.
    static int Compare(const QString& a, const QString& b);
    // The greatest version; the earliest of equal ones; fallback when there is none.
    static QString Newest(const QStringList& candidates, const QString& fallback);
};

} // namespace Tarnwick::Services
