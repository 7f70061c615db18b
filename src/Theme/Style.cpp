/*
 * Keeps a style's setters in the order they were added and finds them by linear search, by
 * property or by kind.
 */
#include "Theme/Style.h"

#include "Theme/SetterKind.h"

#include <stdexcept>

namespace Tarnwick::Theme {

Style::Style(QString targetType, std::optional<QString> key)
    : targetType_(std::move(targetType))
    , key_(std::move(key)) {}

// The pointer refers into setters_, so a later Add may invalidate it.
const Setter* Style::Find(const QString& property) const {
    for (const Setter& setter : setters_) {
        if (setter.Property() == property)
            return &setter;
    }
    return nullptr;
}

std::shared_ptr<const VisualStateGroupList> Style::StateGroups() const {
    // At most one can match, since StateGroups setters share one property and Add accepts a
    // property once.
    for (const Setter& setter : setters_) {
        if (setter.Kind() == SetterKind::StateGroups)
            return setter.Groups();
    }
    return nullptr;
}

void Style::Add(Setter setter) {
    if (Find(setter.Property()))
        throw std::logic_error(QStringLiteral("The style for %1 sets %2 twice")
                                   .arg(targetType_, setter.Property())
                                   .toStdString());
    setters_.append(std::move(setter));
}

} // namespace Tarnwick::Theme
