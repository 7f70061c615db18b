#pragma once

#include "Theme/ResourceDictionary.h"

#include <QList>

#include <memory>

namespace Tarnwick::Theme {

// The style dictionary: 35 styles for the control, page and shell types, filled and registered one at a time
// in document order, each complete when registered. Every palette key a style names is looked up once,
// here, through the application resources, which must already hold the palette; a missing key throws
// ResourceLookupError naming it and no dictionary results.
class ThemeStyles final : public ResourceDictionary {
public:
    explicit ThemeStyles(const ResourceDictionary& applicationResources);

    // The styles in document order.
    const QList<std::shared_ptr<const Style>>& Styles() const { return styles_; }

private:
    QList<std::shared_ptr<const Style>> styles_;
};

} // namespace Tarnwick::Theme
