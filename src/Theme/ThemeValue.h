#pragma once

#include "Theme/FontAlias.h"
#include "Theme/FontAttributes.h"
#include "Theme/LayoutOptions.h"
#include "Theme/Point.h"
#include "Theme/RectangleShape.h"
#include "Theme/SolidColorBrush.h"
#include "Theme/TextAlignment.h"
#include "Theme/ThemeColor.h"
#include "Theme/Thickness.h"

#include <QString>

#include <memory>
#include <variant>

namespace Tarnwick::Theme {

// One typed value of a property, already converted to the property's type: the theme never parses or looks
// anything up when it applies a value. A shape is one shared object, so every element styled with it
// refers to the same shape.
class ThemeValue {
public:
    using Shape = std::shared_ptr<const RectangleShape>;
    using Storage = std::variant<ThemeColor, SolidColorBrush, double, float, int, bool, Thickness,
                                 LayoutOptions, TextAlignment, FontAttributes, Shape, Point, FontAlias>;

    ThemeValue(ThemeColor value)
        : storage_(value) {}
    ThemeValue(SolidColorBrush value)
        : storage_(value) {}
    ThemeValue(double value)
        : storage_(value) {}
    ThemeValue(float value)
        : storage_(value) {}
    ThemeValue(int value)
        : storage_(value) {}
    ThemeValue(bool value)
        : storage_(value) {}
    ThemeValue(Thickness value)
        : storage_(value) {}
    ThemeValue(LayoutOptions value)
        : storage_(value) {}
    ThemeValue(TextAlignment value)
        : storage_(value) {}
    ThemeValue(FontAttributes value)
        : storage_(value) {}
    ThemeValue(Shape value)
        : storage_(std::move(value)) {}
    ThemeValue(Point value)
        : storage_(value) {}
    ThemeValue(FontAlias value)
        : storage_(std::move(value)) {}
    // A text would otherwise become a bool.
    ThemeValue(const char*) = delete;

    template <typename T>
    bool Holds() const {
        return std::holds_alternative<T>(storage_);
    }
    // The value as T, or nullptr when it holds another type.
    template <typename T>
    const T* As() const {
        return std::get_if<T>(&storage_);
    }
    const Storage& Value() const { return storage_; }

    // Shapes compare by their content; every other kind by value.
    bool operator==(const ThemeValue& other) const;
    // A short readable form for diagnostics, such as "#05357D" or "14 (double)".
    QString ToString() const;

private:
    Storage storage_;
};

} // namespace Tarnwick::Theme
