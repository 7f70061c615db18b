#pragma once

namespace Tarnwick::Theme {

// Space on the four sides of an element, in device-independent units.
class Thickness {
public:
    constexpr Thickness() = default;
    constexpr Thickness(double left, double top, double right, double bottom)
        : left_(left)
        , top_(top)
        , right_(right)
        , bottom_(bottom) {}

    // One number for all four sides.
    static constexpr Thickness Uniform(double all) { return {all, all, all, all}; }
    // Left and right take the first number, top and bottom the second.
    static constexpr Thickness Symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Right() const { return right_; }
    double Bottom() const { return bottom_; }

    bool operator==(const Thickness&) const = default;

private:
    double left_ = 0.0;
    double top_ = 0.0;
    double right_ = 0.0;
    double bottom_ = 0.0;
};

} // namespace Tarnwick::Theme
