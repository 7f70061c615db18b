#pragma once

#include "Theme/PropertyValue.h"
#include "Theme/SetterKind.h"

#include <QString>

#include <memory>
#include <optional>

namespace Tarnwick::Theme {

class VisualStateGroupList;

// One property and its value, as a style or a visual state holds it. The value is final: palette keys were
// looked up when the setter was made.
class Setter {
public:
    static Setter PaletteColor(QString property, ThemeValue color);
    static Setter Pair(QString property, ThemePair pair);
    static Setter Constant(QString property, ThemeValue value);
    static Setter Font(QString property, FontAlias alias);
    // The state groups, set on the attached property VisualStateManager.VisualStateGroups.
    static Setter StateGroups(std::shared_ptr<const VisualStateGroupList> groups);

    const QString& Property() const { return property_; }
    SetterKind Kind() const { return kind_; }
    // The value of every kind but StateGroups.
    const std::optional<PropertyValue>& Value() const { return value_; }
    // The state groups of a StateGroups setter, otherwise nullptr.
    const std::shared_ptr<const VisualStateGroupList>& Groups() const { return groups_; }

    // Palette look-ups this setter made while it was built: one per palette colour, two per pair.
    int PaletteLookups() const;

private:
    Setter(QString property, SetterKind kind, std::optional<PropertyValue> value,
           std::shared_ptr<const VisualStateGroupList> groups);

    QString property_;
    SetterKind kind_;
    std::optional<PropertyValue> value_;
    std::shared_ptr<const VisualStateGroupList> groups_;
};

} // namespace Tarnwick::Theme
