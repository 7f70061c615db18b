#pragma once

namespace Tarnwick::Theme {

// Alignment of text inside its label, on one axis.
enum class TextAlignment { Start = 0, Center = 1, End = 2 };

} // namespace Tarnwick::Theme
