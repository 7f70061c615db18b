#pragma once

#include "Theme/ResourceDictionary.h"
#include "Theme/ThemeColors.h"
#include "Theme/ThemeStyles.h"

#include <memory>

namespace Tarnwick::Theme {

// The application resources as start-up sets them up: the palette merged first, then the style dictionary,
// built while the palette already answers its look-ups. A failure of either dictionary leaves the
// constructor (ResourceLookupError naming the key); the application does not start then.
class ApplicationResources {
public:
    ApplicationResources();

    // Every look-up the pages make goes through here: own entries, then the styles, then the palette.
    const ResourceDictionary& Resources() const { return *resources_; }
    const ThemeColors& Colors() const { return *colors_; }
    const ThemeStyles& Styles() const { return *styles_; }

private:
    std::shared_ptr<ResourceDictionary> resources_;
    std::shared_ptr<const ThemeColors> colors_;
    std::shared_ptr<const ThemeStyles> styles_;
};

} // namespace Tarnwick::Theme
