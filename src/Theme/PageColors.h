#pragma once

#include "Theme/ThemeColor.h"

#include <QString>

#include <optional>

namespace Tarnwick::Theme {

// The colours pages use beside the palette, by what they colour: the workflow page's status texts, its work
// indicators and its rescan button, and the registration page's activation-code hint. Each has one value for
// both appearances; a page pairs one with a palette colour where it does not read on both pages' surfaces
// (the blue texts show BrandBlue on the light surface).
class PageColors final {
public:
    PageColors() = delete;

    // The colour under name; nothing for a name the table lacks.
    static std::optional<ThemeColor> Find(const QString& name);
};

} // namespace Tarnwick::Theme
