#pragma once

namespace Tarnwick::Theme {

// The application's current appearance; a light/dark pair shows its dark value only under Dark.
enum class Appearance { Light, Dark };

} // namespace Tarnwick::Theme
