/*
 * Maps each LookProperty to its dictionary name by using the enumerator's value as an index into a
 * table built once, on the first call.
 */
#include "LookProperty.h"

namespace Tarnwick::Theme {

QString LookPropertyName(LookProperty property) {
    // The order must match the enum exactly: StrokeThickness has the value 8 and so takes the
    // ninth entry. A new enumerator needs its name at the same position. Too many names do not
    // compile, but a missing one shifts the later names and leaves an empty text at the end.
    static const std::array<QString, LookPropertyCount> names{
        QStringLiteral("TextColor"),
        QStringLiteral("BackgroundColor"),
        QStringLiteral("Color"),
        QStringLiteral("PlaceholderColor"),
        QStringLiteral("TitleColor"),
        QStringLiteral("BorderColor"),
        QStringLiteral("Stroke"),
        QStringLiteral("StrokeShape"),
        QStringLiteral("StrokeThickness"),
        QStringLiteral("IndicatorColor"),
        QStringLiteral("SelectedIndicatorColor"),
        QStringLiteral("SeparatorColor"),
        QStringLiteral("ProgressColor"),
        QStringLiteral("MinimumTrackColor"),
        QStringLiteral("MaximumTrackColor"),
        QStringLiteral("ThumbColor"),
        QStringLiteral("OnColor"),
        QStringLiteral("FontFamily"),
        QStringLiteral("FontSize"),
        QStringLiteral("FontAttributes"),
        QStringLiteral("CornerRadius"),
        QStringLiteral("Padding"),
        QStringLiteral("Margin"),
        QStringLiteral("MinimumHeightRequest"),
        QStringLiteral("MinimumWidthRequest"),
        QStringLiteral("HeightRequest"),
        QStringLiteral("HorizontalOptions"),
        QStringLiteral("VerticalOptions"),
        QStringLiteral("HorizontalTextAlignment"),
        QStringLiteral("Opacity"),
        QStringLiteral("Shell.BackgroundColor"),
        QStringLiteral("Shell.ForegroundColor"),
        QStringLiteral("Shell.TitleColor"),
        QStringLiteral("Shell.DisabledColor"),
        QStringLiteral("Shell.UnselectedColor"),
    };
    // at() throws std::out_of_range for a value cast from outside the enum's range, such as 35.
    return names.at(static_cast<std::size_t>(property));
}

} // namespace Tarnwick::Theme
