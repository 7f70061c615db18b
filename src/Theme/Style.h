#pragma once

#include "Theme/Setter.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Tarnwick::Theme {

class VisualStateGroupList;

// A style: a target type, an optional key (none makes it the implicit style of its type), whether an implicit
// style reaches derived types, and its setters in order. Filled while the dictionary is built, read-only once
// registered.
class Style {
public:
    Style(QString targetType, std::optional<QString> key = std::nullopt);

    const QString& TargetType() const { return targetType_; }
    const std::optional<QString>& Key() const { return key_; }
    bool IsImplicit() const { return !key_.has_value(); }
    bool ApplyToDerivedTypes() const { return applyToDerivedTypes_; }
    const QList<Setter>& Setters() const { return setters_; }

    // The setter of this property, or nullptr.
    const Setter* Find(const QString& property) const;
    // The state groups of the style's StateGroups setter, or nullptr when it has none.
    std::shared_ptr<const VisualStateGroupList> StateGroups() const;

    void SetApplyToDerivedTypes(bool apply) { applyToDerivedTypes_ = apply; }
    // Appends a setter; a second setter of one property is a programming error and throws std::logic_error.
    void Add(Setter setter);

private:
    QString targetType_;
    std::optional<QString> key_;
    bool applyToDerivedTypes_ = false;
    QList<Setter> setters_;
};

} // namespace Tarnwick::Theme
