#pragma once

namespace Tarnwick::Theme {

// Where an effective value came from, highest rank first.
enum class PrecedenceRank {
    ElementState = 1,  // current state of groups from a keyed style or set on the element itself
    ElementValue = 2,  // set on the element by its page
    KeyedStyle = 3,    // the keyed style the element names
    ImplicitState = 4, // current state of groups from the implicit style
    ImplicitStyle = 5, // the implicit style(s) of the element's type chain
    ToolkitDefault = 6,
};

} // namespace Tarnwick::Theme
