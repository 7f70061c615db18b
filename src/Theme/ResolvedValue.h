#pragma once

#include "Theme/PrecedenceRank.h"
#include "Theme/PropertyValue.h"

#include <optional>

namespace Tarnwick::Theme {

// The effective value of one property and the rank it came from; no value means the toolkit's default.
struct ResolvedValue {
    std::optional<ThemeValue> value;
    // The source as held (a pair keeps both sides), for callers that follow appearance changes themselves.
    std::optional<PropertyValue> source;
    PrecedenceRank rank = PrecedenceRank::ToolkitDefault;
};

} // namespace Tarnwick::Theme
