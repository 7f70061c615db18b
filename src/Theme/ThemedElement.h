#pragma once

#include "Theme/ElementCondition.h"
#include "Theme/PropertyValue.h"
#include "Theme/VisualStateGroupList.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Tarnwick::Theme {

// An element as the resolver sees it.
struct ThemedElement {
    // The element's type followed by its base types, most derived first (see TypeChain).
    QStringList typeChain;
    // The keyed style the element names, if any.
    std::optional<QString> styleKey;
    // Values its page set on the element itself, by property name.
    QHash<QString, PropertyValue> localValues;
    // State groups set on the element itself; they replace those of every style.
    std::shared_ptr<const VisualStateGroupList> localStateGroups;
    ElementCondition condition;
    // The state the element's group is in now, when the caller tracks it; empty: the state the condition
    // reaches from BaseState.
    QString currentState;
};

} // namespace Tarnwick::Theme
