#pragma once

#include "ResolvedLook.h"

#include "Theme/ApplicationResources.h"
#include "Theme/ThemeResolver.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>

namespace Tarnwick::Theme {

// The theme as the controls read it: the application resources, built once for the process on first use,
// the resolver over them, and the looks already resolved, shared by all elements of one kind.
class StyleCatalog {
public:
    static StyleCatalog& Shared();

    const ThemeResolver& Resolver() const { return resolver_; }
    const ApplicationResources& Resources() const { return resources_; }

    // The palette colour under name; throws ResourceLookupError for a name the palette lacks.
    QColor PaletteColor(const QString& name) const;
    // The look of an element in its current state (element.currentState) under the appearance.
    std::shared_ptr<const ResolvedLook> Look(const ThemedElement& element, Appearance appearance);

private:
    StyleCatalog();

    ApplicationResources resources_;
    ThemeResolver resolver_;
    QHash<QString, std::shared_ptr<const ResolvedLook>> looks_;
};

} // namespace Tarnwick::Theme
