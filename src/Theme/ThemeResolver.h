#pragma once

#include "Theme/Appearance.h"
#include "Theme/ResolvedValue.h"
#include "Theme/ResourceDictionary.h"
#include "Theme/ThemedElement.h"

#include <QList>
#include <QString>

#include <memory>

namespace Tarnwick::Theme {

// The toolkit's rules that decide an element's effective values from the application resources: which
// styles reach it, which state groups it carries, which state it is in and which value wins.
class ThemeResolver {
public:
    // The resources must outlive the resolver.
    explicit ThemeResolver(const ResourceDictionary& applicationResources);

    // The implicit styles that reach the element, most basic first: the style of its own type, and a base
    // type's style only where that style applies to derived types.
    QList<std::shared_ptr<const Style>> ImplicitStyles(const ThemedElement& element) const;
    // The keyed style the element names, or nullptr. A key the resources lack throws ResourceLookupError;
    // a style whose target type is not in the element's chain throws std::invalid_argument.
    std::shared_ptr<const Style> KeyedStyle(const ThemedElement& element) const;

    // The state the element's groups go to from fromState for its condition: the common request
    // (PressedState for an enabled element held down, DisabledState when not enabled, HoverState under the
    // pointer, BaseState otherwise), then SelectedState for a selected item, then OnState/OffState for an
    // enabled toggle. A request for a state the group lacks leaves it where it is.
    QString NextState(const ThemedElement& element, const QString& fromState) const;
    // The state the element is in now: its currentState, or the one reached from BaseState.
    QString CurrentState(const ThemedElement& element) const;

    // The effective value of a property under the six ranks of precedence.
    ResolvedValue Resolve(const ThemedElement& element, const QString& property, Appearance appearance) const;

private:
    // Everything that styles one element, gathered once per question.
    struct Sources {
        std::shared_ptr<const Style> keyed;
        QList<std::shared_ptr<const Style>> implicitStyles;
        std::shared_ptr<const VisualStateGroupList> groups;
        // Groups set on the element or by its keyed style outrank the element's own values.
        bool groupsOutrankElementValues = false;
    };
    Sources SourcesOf(const ThemedElement& element) const;
    static QString StateAfter(const Sources& sources, const ElementCondition& condition,
                              const QString& fromState);

    const ResourceDictionary& resources_;
};

} // namespace Tarnwick::Theme
