/*
 * Holds one state's setters and searches them linearly by property.
 */
#include "Theme/VisualState.h"

namespace Tarnwick::Theme {

VisualState::VisualState(QString name, QList<Setter> setters)
    : name_(std::move(name))
    , setters_(std::move(setters)) {}

const Setter* VisualState::Find(const QString& property) const {
    for (const Setter& setter : setters_) {
        // The returned pointer aims into setters_ and dies with this object.
        if (setter.Property() == property)
            return &setter;
    }
    return nullptr;
}

} // namespace Tarnwick::Theme
