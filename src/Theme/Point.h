#pragma once

namespace Tarnwick::Theme {

// A point of two doubles, such as a shadow's offset.
class Point {
public:
    constexpr Point() = default;
    constexpr Point(double x, double y)
        : x_(x)
        , y_(y) {}

    double X() const { return x_; }
    double Y() const { return y_; }

    bool operator==(const Point&) const = default;

private:
    double x_ = 0.0;
    double y_ = 0.0;
};

} // namespace Tarnwick::Theme
