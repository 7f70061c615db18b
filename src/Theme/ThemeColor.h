#pragma once

#include <QString>
#include <QtGlobal>

namespace Tarnwick::Theme {

// A colour as the theme holds it: red, green, blue and alpha as single-precision fractions from 0 to 1.
class ThemeColor {
public:
    constexpr ThemeColor() = default;
    constexpr ThemeColor(float red, float green, float blue, float alpha)
        : red_(red)
        , green_(green)
        , blue_(blue)
        , alpha_(alpha) {}

    // An opaque colour from whole-number components 0..255; each fraction is the float nearest n/255.
    static ThemeColor FromRgb(int red, int green, int blue);
    // The platform's named colours.
    static constexpr ThemeColor White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr ThemeColor Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr ThemeColor Transparent() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    float Red() const { return red_; }
    float Green() const { return green_; }
    float Blue() const { return blue_; }
    float Alpha() const { return alpha_; }

    // 0xAARRGGBB, the layout of QRgb, each component rounded to the nearest of 0..255.
    quint32 ToArgb32() const;
    // "#RRGGBB" when opaque, "#AARRGGBB" otherwise.
    QString ToString() const;

    bool operator==(const ThemeColor&) const = default;

private:
    float red_ = 0.0f;
    float green_ = 0.0f;
    float blue_ = 0.0f;
    float alpha_ = 0.0f;
};

} // namespace Tarnwick::Theme
