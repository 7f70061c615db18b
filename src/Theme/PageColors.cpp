#include "Theme/PageColors.h"

#include <array>

namespace Tarnwick::Theme {

namespace {

struct NamedColor {
    const char* name;
    ThemeColor color;
};

// The platform's named colours dodgerblue, darkorange, seagreen and black (white on seagreen reads at only
// 4.25:1).
const std::array<NamedColor, 5>& PageColorTable() {
    static const std::array<NamedColor, 5> table{{
        {"StatusAccent", ThemeColor::FromRgb(30, 144, 255)},
        {"WorkIndicator", ThemeColor::FromRgb(255, 140, 0)},
        {"RescanButton", ThemeColor::FromRgb(46, 139, 87)},
        {"RescanButtonText", ThemeColor::Black()},
        {"ActivationCodeHint", ThemeColor::FromRgb(30, 144, 255)},
    }};
    return table;
}

} // namespace

std::optional<ThemeColor> PageColors::Find(const QString& name) {
    for (const NamedColor& entry : PageColorTable())
        if (name == QLatin1String(entry.name))
            return entry.color;
    return std::nullopt;
}

} // namespace Tarnwick::Theme
