/*
 * Top level of the lookup: finds a group by name, whose own Find then yields the state.
 */
#include "Theme/VisualStateGroupList.h"

namespace Tarnwick::Theme {

VisualStateGroupList::VisualStateGroupList(QList<VisualStateGroup> groups)
    : groups_(std::move(groups)) {}

const VisualStateGroup* VisualStateGroupList::Find(const QString& groupName) const {
    for (const VisualStateGroup& group : groups_) {
        if (group.Name() == groupName)
            return &group;
    }
    // Callers must check for this before searching the group.
    return nullptr;
}

} // namespace Tarnwick::Theme
