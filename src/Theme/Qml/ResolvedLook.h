#pragma once

#include "LookProperty.h"

#include "Theme/ThemeValue.h"

#include <array>
#include <optional>

namespace Tarnwick::Theme {

// The effective style values of one kind of element (type, keyed style, visual state, appearance), read by
// every element of that kind; a property no source sets holds nothing and the control draws its default.
class ResolvedLook {
public:
    using Values = std::array<std::optional<ThemeValue>, LookPropertyCount>;

    explicit ResolvedLook(Values values)
        : values_(std::move(values)) {}

    const std::optional<ThemeValue>& Value(LookProperty property) const {
        return values_.at(static_cast<std::size_t>(property));
    }

private:
    Values values_;
};

} // namespace Tarnwick::Theme
