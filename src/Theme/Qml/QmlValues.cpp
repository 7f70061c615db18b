/*
 * Turns the theme's typed values into what Qt and QML can hold. The converters probe the held type
 * with As, where a null pointer means another type, and report a value they cannot use as nullopt,
 * 0 or an invalid QVariant. ToVariant covers the widest range and builds on the narrower
 * converters, which ThemeAttached also calls directly for its typed properties.
 */
#include "QmlValues.h"

#include "LiveAppearance.h"

#include <QPointF>
#include <QVariantMap>

namespace Tarnwick::Theme::QmlValues {

namespace {

QColor FromThemeColor(const ThemeColor& color) {
    return QColor::fromRgbF(color.Red(), color.Green(), color.Blue(), color.Alpha());
}

// Fill leaves the switch and shares the final return, so a value outside the four enumerators also
// reads as "Fill".
QString LayoutOptionName(const LayoutOptions& options) {
    switch (options.Align()) {
    case LayoutOptions::Alignment::Start:
        return QStringLiteral("Start");
    case LayoutOptions::Alignment::Center:
        return QStringLiteral("Center");
    case LayoutOptions::Alignment::End:
        return QStringLiteral("End");
    case LayoutOptions::Alignment::Fill:
        break;
    }
    return QStringLiteral("Fill");
}

} // namespace

std::optional<QColor> ToColor(const ThemeValue& value) {
    if (const auto* color = value.As<ThemeColor>())
        return FromThemeColor(*color);
    if (const auto* brush = value.As<SolidColorBrush>())
        return FromThemeColor(brush->Color());
    return std::nullopt;
}

// A bool is not probed here; ToVariant handles it separately.
std::optional<double> ToNumber(const ThemeValue& value) {
    if (const auto* number = value.As<double>())
        return *number;
    if (const auto* number = value.As<float>())
        return static_cast<double>(*number);
    if (const auto* number = value.As<int>())
        return static_cast<double>(*number);
    return std::nullopt;
}

int ToHorizontalAlignment(const ThemeValue& value) {
    if (const auto* alignment = value.As<TextAlignment>()) {
        switch (*alignment) {
        case TextAlignment::Start:
            return Qt::AlignLeft;
        case TextAlignment::Center:
            return Qt::AlignHCenter;
        case TextAlignment::End:
            return Qt::AlignRight;
        }
    }
    if (const auto* options = value.As<LayoutOptions>()) {
        switch (options->Align()) {
        case LayoutOptions::Alignment::Start:
            return Qt::AlignLeft;
        case LayoutOptions::Alignment::Center:
            return Qt::AlignHCenter;
        case LayoutOptions::Alignment::End:
            return Qt::AlignRight;
        case LayoutOptions::Alignment::Fill:
            break;
        }
    }
    // 0 carries no alignment flag: it results from Fill and from a value of another type, and adds
    // nothing when ThemeAttached::layoutAlignment combines both axes.
    return 0;
}

// TextAlignment is not tried, so a text alignment gives 0 on this axis.
int ToVerticalAlignment(const ThemeValue& value) {
    if (const auto* options = value.As<LayoutOptions>()) {
        switch (options->Align()) {
        case LayoutOptions::Alignment::Start:
            return Qt::AlignTop;
        case LayoutOptions::Alignment::Center:
            return Qt::AlignVCenter;
        case LayoutOptions::Alignment::End:
            return Qt::AlignBottom;
        case LayoutOptions::Alignment::Fill:
            break;
        }
    }
    return 0;
}

// The first match wins. A solid brush leaves as its colour, and an int 12 as the double 12.0.
QVariant ToVariant(const ThemeValue& value) {
    if (const auto color = ToColor(value))
        return *color;
    if (const auto number = ToNumber(value))
        return *number;
    if (const auto* flag = value.As<bool>())
        return *flag;
    if (const auto* thickness = value.As<Thickness>())
        return QVariantMap{{QStringLiteral("left"), thickness->Left()},
                           {QStringLiteral("top"), thickness->Top()},
                           {QStringLiteral("right"), thickness->Right()},
                           {QStringLiteral("bottom"), thickness->Bottom()}};
    // Gives a string such as "Center", not a Qt flag; ThemeAttached::OptionsOf relies on that when
    // it calls toString.
    if (const auto* options = value.As<LayoutOptions>())
        return LayoutOptionName(*options);
    if (value.Holds<TextAlignment>())
        return ToHorizontalAlignment(value);
    if (const auto* attributes = value.As<FontAttributes>())
        return static_cast<int>(*attributes);
    // The held shape pointer may be null, which reads as radius 0.
    if (const auto* shape = value.As<ThemeValue::Shape>())
        return *shape ? (*shape)->CornerRadius() : 0.0;
    if (const auto* point = value.As<Point>())
        return QPointF(point->X(), point->Y());
    // The family is looked up at the time of the call, so a result the caller keeps does not
    // follow a later font change.
    if (const auto* alias = value.As<FontAlias>())
        return LiveAppearance::Instance().FamilyFor(alias->Alias());
    return {};
}

} // namespace Tarnwick::Theme::QmlValues
