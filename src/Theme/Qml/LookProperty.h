#pragma once

#include <QString>

#include <array>

namespace Tarnwick::Theme {

// The style properties the controls draw, each under the name the style dictionary files it by.
enum class LookProperty {
    TextColor,
    BackgroundColor,
    Color,
    PlaceholderColor,
    TitleColor,
    BorderColor,
    Stroke,
    StrokeShape,
    StrokeThickness,
    IndicatorColor,
    SelectedIndicatorColor,
    SeparatorColor,
    ProgressColor,
    MinimumTrackColor,
    MaximumTrackColor,
    ThumbColor,
    OnColor,
    FontFamily,
    FontSize,
    FontAttributes,
    CornerRadius,
    Padding,
    Margin,
    MinimumHeightRequest,
    MinimumWidthRequest,
    HeightRequest,
    HorizontalOptions,
    VerticalOptions,
    HorizontalTextAlignment,
    Opacity,
    ShellBackgroundColor,
    ShellForegroundColor,
    ShellTitleColor,
    ShellDisabledColor,
    ShellUnselectedColor,
};

inline constexpr std::size_t LookPropertyCount =
    static_cast<std::size_t>(LookProperty::ShellUnselectedColor) + 1;

// The dictionary's name of a property.
QString LookPropertyName(LookProperty property);

} // namespace Tarnwick::Theme
