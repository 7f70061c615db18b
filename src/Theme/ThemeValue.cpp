/*
 * Compares theme values and renders them as text for diagnostics. Both work on the variant inside
 * ThemeValue: ToString visits it with TextOf, which picks an overload by the held type, while
 * equality treats shapes apart and leaves the rest to the variant.
 */
#include "Theme/ThemeValue.h"

namespace Tarnwick::Theme {

namespace {

QString LayoutOptionsText(const LayoutOptions& options) {
    // Indexed by the alignment's numeric value, so that must lie in 0 to 3 and the names must keep
    // its order; 3 with Expands() gives "FillAndExpand".
    static const char* const names[] = {"Start", "Center", "End", "Fill"};
    return QString::fromLatin1(names[static_cast<int>(options.Align())]) +
           (options.Expands() ? QStringLiteral("AndExpand") : QString());
}

QString ThicknessText(const Thickness& thickness) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(thickness.Left())
        .arg(thickness.Top())
        .arg(thickness.Right())
        .arg(thickness.Bottom());
}

struct TextOf {
    QString operator()(const ThemeColor& color) const { return color.ToString(); }
    QString operator()(const SolidColorBrush& brush) const {
        return QStringLiteral("brush %1").arg(brush.Color().ToString());
    }
    // The suffix tells apart values that print the same number but compare unequal. Without its
    // own overload a float would promote to double, and a bool to int, and be labelled wrongly.
    QString operator()(double number) const { return QStringLiteral("%1 (double)").arg(number); }
    QString operator()(float number) const { return QStringLiteral("%1 (float)").arg(number); }
    QString operator()(int number) const { return QStringLiteral("%1 (int)").arg(number); }
    QString operator()(bool flag) const { return flag ? QStringLiteral("true") : QStringLiteral("false"); }
    QString operator()(const Thickness& thickness) const { return ThicknessText(thickness); }
    QString operator()(const LayoutOptions& options) const { return LayoutOptionsText(options); }
    QString operator()(TextAlignment alignment) const {
        return QStringLiteral("text alignment %1").arg(static_cast<int>(alignment));
    }
    QString operator()(FontAttributes attributes) const {
        return QStringLiteral("font attributes %1").arg(static_cast<int>(attributes));
    }
    // The pointer may be null, so it is tested before the radius is read.
    QString operator()(const ThemeValue::Shape& shape) const {
        return shape ? QStringLiteral("rectangle radius %1").arg(shape->CornerRadius())
                     : QStringLiteral("no shape");
    }
    QString operator()(const Point& point) const {
        return QStringLiteral("(%1, %2)").arg(point.X()).arg(point.Y());
    }
    QString operator()(const FontAlias& alias) const { return QStringLiteral("font %1").arg(alias.Alias()); }
};

} // namespace

bool ThemeValue::operator==(const ThemeValue& other) const {
    const auto* shape = As<Shape>();
    const auto* otherShape = other.As<Shape>();
    // The first test covers one shared object and two nulls; contents are compared only when
    // neither is null.
    if (shape && otherShape)
        return *shape == *otherShape || (*shape && *otherShape && **shape == **otherShape);
    // The variant compares the held type first, so 14 as an int differs from 14 as a double.
    return storage_ == other.storage_;
}

QString ThemeValue::ToString() const {
    return std::visit(TextOf{}, storage_);
}

} // namespace Tarnwick::Theme
