#pragma once

#include "Theme/Appearance.h"
#include "Theme/ThemeValue.h"

namespace Tarnwick::Theme {

// A light/dark pair: both values resolved when the dictionary was built; the element shows the one of the
// current appearance.
class ThemePair {
public:
    ThemePair(ThemeValue light, ThemeValue dark)
        : light_(std::move(light))
        , dark_(std::move(dark)) {}

    const ThemeValue& Light() const { return light_; }
    const ThemeValue& Dark() const { return dark_; }
    const ThemeValue& For(Appearance appearance) const {
        return appearance == Appearance::Dark ? dark_ : light_;
    }

    bool operator==(const ThemePair&) const = default;

private:
    ThemeValue light_;
    ThemeValue dark_;
};

} // namespace Tarnwick::Theme
