#include "Theme/ApplicationResources.h"

namespace Tarnwick::Theme {

ApplicationResources::ApplicationResources()
    : resources_(std::make_shared<ResourceDictionary>()) {
    // The resources are in place before anything is merged, and the palette is merged before the styles are
    // built, so every palette look-up of the styles is answered through the application resources.
    colors_ = std::make_shared<const ThemeColors>();
    resources_->Merge(colors_);
    styles_ = std::make_shared<const ThemeStyles>(*resources_);
    resources_->Merge(styles_);
}

} // namespace Tarnwick::Theme
