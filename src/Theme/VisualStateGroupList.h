#pragma once

#include "Theme/VisualStateGroup.h"

#include <QList>
#include <QString>

namespace Tarnwick::Theme {

// The value of VisualStateManager.VisualStateGroups. Each list is a name scope of its own: the same group and
// state names recur in every list without clashing.
class VisualStateGroupList {
public:
    explicit VisualStateGroupList(QList<VisualStateGroup> groups);

    const QList<VisualStateGroup>& Groups() const { return groups_; }
    // The group of exactly this name, or nullptr.
    const VisualStateGroup* Find(const QString& groupName) const;

private:
    QList<VisualStateGroup> groups_;
};

} // namespace Tarnwick::Theme
