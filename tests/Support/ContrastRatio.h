#pragma once

#include <algorithm>
#include <cmath>

namespace Tarnwick::Tests {

// An sRGB colour, each component a fraction from 0 to 1.
struct Rgb {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// The relative luminance of WCAG 2: each component linearised, weighted 0.2126, 0.7152 and 0.0722.
inline double RelativeLuminance(const Rgb& colour) {
    const auto linear = [](double component) {
        return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// The contrast ratio of WCAG 2, from 1 (the same luminance) to 21 (black on white).
inline double ContrastRatio(const Rgb& first, const Rgb& second) {
    const double lighter = std::max(RelativeLuminance(first), RelativeLuminance(second));
    const double darker = std::min(RelativeLuminance(first), RelativeLuminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

// What a text needs: 4.5:1, or 3:1 for large text (18 pt, which is 24 px, or 14 pt, 18.67 px, when bold).
inline double RequiredContrast(double pixelSize, bool bold) {
    return pixelSize >= 24.0 || (bold && pixelSize >= 18.66) ? 3.0 : 4.5;
}

} // namespace Tarnwick::Tests
