#pragma once

#include "Theme/VisualState.h"

#include <QList>
#include <QString>

namespace Tarnwick::Theme {

// A named group of states of which an element is in exactly one at a time.
class VisualStateGroup {
public:
    VisualStateGroup(QString name, QList<VisualState> states);

    const QString& Name() const { return name_; }
    const QList<VisualState>& States() const { return states_; }
    // The state of exactly this name (names compare case-sensitively), or nullptr.
    const VisualState* Find(const QString& stateName) const;

private:
    QString name_;
    QList<VisualState> states_;
};

} // namespace Tarnwick::Theme
