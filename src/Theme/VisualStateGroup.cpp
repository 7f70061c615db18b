/*
 * Keeps a group's states in the given order and searches them linearly by name.
 */
#include "Theme/VisualStateGroup.h"

namespace Tarnwick::Theme {

VisualStateGroup::VisualStateGroup(QString name, QList<VisualState> states)
    : name_(std::move(name))
    , states_(std::move(states)) {}

const VisualState* VisualStateGroup::Find(const QString& stateName) const {
    for (const VisualState& state : states_) {
        // If two states share a name, the earlier one wins.
        if (state.Name() == stateName)
            return &state;
    }
    return nullptr;
}

} // namespace Tarnwick::Theme
