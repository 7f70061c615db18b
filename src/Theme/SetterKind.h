#pragma once

namespace Tarnwick::Theme {

// The five kinds of setter value.
enum class SetterKind {
    PaletteColor, // one palette key, resolved at construction
    Pair,         // a light and a dark palette key, both resolved at construction
    Constant,     // a typed constant
    FontAlias,    // the alias of a registered font
    StateGroups,  // the visual state groups; always a style's last setter
};

} // namespace Tarnwick::Theme
