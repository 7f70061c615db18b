#pragma once

#include <optional>

namespace Tarnwick::Theme {

// What the toolkit knows of an element when it chooses its visual state.
struct ElementCondition {
    bool enabled = true;
    bool hovered = false;          // the pointer rests on it
    bool pressed = false;          // held down (buttons)
    bool selected = false;         // root of the selected item of a collection list
    std::optional<bool> toggledOn; // set for elements with an on and an off position (switches)
};

} // namespace Tarnwick::Theme
