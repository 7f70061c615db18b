#pragma once

namespace Tarnwick::Theme {

// Font attribute flags; Bold draws at weight 700 instead of the regular 400.
enum class FontAttributes { None = 0, Bold = 1, Italic = 2 };

} // namespace Tarnwick::Theme
