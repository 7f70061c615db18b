#include "Theme/ThemeColor.h"

#include <cmath>

namespace Tarnwick::Theme {

namespace {

// A float division is correctly rounded, so n / 255.0f is the float nearest to n/255.
float Fraction(int component) {
    return static_cast<float>(component) / 255.0f;
}

quint32 Byte(float fraction) {
    return static_cast<quint32>(std::lround(fraction * 255.0f)) & 0xFFu;
}

} // namespace

ThemeColor ThemeColor::FromRgb(int red, int green, int blue) {
    return {Fraction(red), Fraction(green), Fraction(blue), 1.0f};
}

quint32 ThemeColor::ToArgb32() const {
    return (Byte(alpha_) << 24) | (Byte(red_) << 16) | (Byte(green_) << 8) | Byte(blue_);
}

QString ThemeColor::ToString() const {
    const quint32 argb = ToArgb32();
    if (Byte(alpha_) == 0xFF)
        return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace Tarnwick::Theme
