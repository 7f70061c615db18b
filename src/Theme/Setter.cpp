/*
 * Builds setters through one factory per kind, each passing the private constructor a kind with
 * its matching content: a value for four of the kinds, the state groups for StateGroups.
 */
#include "Theme/Setter.h"

#include "Theme/VisualStateNames.h"

namespace Tarnwick::Theme {

Setter::Setter(QString property, SetterKind kind, std::optional<PropertyValue> value,
               std::shared_ptr<const VisualStateGroupList> groups)
    : property_(std::move(property))
    , kind_(kind)
    , value_(std::move(value))
    , groups_(std::move(groups)) {}

Setter Setter::PaletteColor(QString property, ThemeValue color) {
    return Setter(std::move(property), SetterKind::PaletteColor, PropertyValue(std::move(color)), nullptr);
}

Setter Setter::Pair(QString property, ThemePair pair) {
    return Setter(std::move(property), SetterKind::Pair, PropertyValue(std::move(pair)), nullptr);
}

Setter Setter::Constant(QString property, ThemeValue value) {
    return Setter(std::move(property), SetterKind::Constant, PropertyValue(std::move(value)), nullptr);
}

Setter Setter::Font(QString property, FontAlias alias) {
    return Setter(std::move(property), SetterKind::FontAlias, PropertyValue(ThemeValue(std::move(alias))),
                  nullptr);
}

Setter Setter::StateGroups(std::shared_ptr<const VisualStateGroupList> groups) {
    // The fixed property name gives two such setters the same property, so Style::Add refuses the
    // second and a style holds at most one.
    return Setter(VisualStateNames::VisualStateGroupsProperty, SetterKind::StateGroups, std::nullopt,
                  std::move(groups));
}

// Derived from the kind, not counted during the look-ups: a Pair and a Constant together give 2 +
// 0 = 2.
int Setter::PaletteLookups() const {
    switch (kind_) {
    case SetterKind::PaletteColor:
        return 1;
    case SetterKind::Pair:
        return 2;
    default:
        return 0;
    }
}

} // namespace Tarnwick::Theme
