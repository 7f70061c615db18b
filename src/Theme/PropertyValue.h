#pragma once

#include "Theme/Appearance.h"
#include "Theme/ThemePair.h"
#include "Theme/ThemeValue.h"

#include <variant>

namespace Tarnwick::Theme {

// What a setter or an element holds for one property: one value for both appearances, or a light/dark pair.
class PropertyValue {
public:
    PropertyValue(ThemeValue value)
        : storage_(std::move(value)) {}
    PropertyValue(ThemePair pair)
        : storage_(std::move(pair)) {}
    template <typename T>
    requires std::is_constructible_v<ThemeValue, T> PropertyValue(T value)
        : storage_(ThemeValue(std::move(value))) {}

    // The pair, or nullptr when the value is the same in both appearances.
    const ThemePair* Pair() const { return std::get_if<ThemePair>(&storage_); }
    const ThemeValue& For(Appearance appearance) const {
        if (const auto* pair = Pair())
            return pair->For(appearance);
        return std::get<ThemeValue>(storage_);
    }

    bool operator==(const PropertyValue&) const = default;

private:
    std::variant<ThemeValue, ThemePair> storage_;
};

} // namespace Tarnwick::Theme
