#pragma once

#include "Theme/ThemeColor.h"

namespace Tarnwick::Theme {

// A brush that paints one colour.
class SolidColorBrush {
public:
    constexpr SolidColorBrush() = default;
    constexpr explicit SolidColorBrush(ThemeColor color)
        : color_(color) {}

    ThemeColor Color() const { return color_; }

    bool operator==(const SolidColorBrush&) const = default;

private:
    ThemeColor color_;
};

} // namespace Tarnwick::Theme
