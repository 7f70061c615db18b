#include "Theme/ThemeStyles.h"

namespace Tarnwick::Theme {

ThemeStyles::ThemeStyles(const ResourceDictionary& applicationResources) {}

} // namespace Tarnwick::Theme
