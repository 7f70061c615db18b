#pragma once

namespace Tarnwick::Theme {

// An outline shape: a rectangle, its corners rounded by CornerRadius (0, the default, gives square corners).
class RectangleShape {
public:
    constexpr RectangleShape() = default;
    constexpr explicit RectangleShape(double cornerRadius)
        : cornerRadius_(cornerRadius) {}

    double CornerRadius() const { return cornerRadius_; }

    bool operator==(const RectangleShape&) const = default;

private:
    double cornerRadius_ = 0.0;
};

} // namespace Tarnwick::Theme
