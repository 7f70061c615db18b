#pragma once

#include "Theme/ThemeValue.h"

#include <QColor>
#include <QVariant>

#include <optional>

namespace Tarnwick::Theme::QmlValues {

// A theme colour or the colour of a solid brush as Qt paints it; nullopt for any other value.
std::optional<QColor> ToColor(const ThemeValue& value);
// A number of any width; nullopt for any other value.
std::optional<double> ToNumber(const ThemeValue& value);
// Qt's horizontal alignment flag for a text alignment or a layout option's alignment.
int ToHorizontalAlignment(const ThemeValue& value);
// Qt's vertical alignment flag for a layout option's alignment.
int ToVerticalAlignment(const ThemeValue& value);
// The value as QML reads it: colours as color, numbers as real, a thickness as {left, top, right, bottom},
// a layout option as its name, a shape as its corner radius, a font alias as its family.
QVariant ToVariant(const ThemeValue& value);

} // namespace Tarnwick::Theme::QmlValues
