#pragma once

#include "Theme/SolidColorBrush.h"
#include "Theme/Style.h"
#include "Theme/ThemeColor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace Tarnwick::Theme {

// What a dictionary holds under a key: a colour, a brush or a style.
using ResourceValue = std::variant<ThemeColor, SolidColorBrush, std::shared_ptr<const Style>>;

// Keyed resources with merged dictionaries. A look-up searches the dictionary's own entries first, then its
// merged dictionaries from the last merged to the first.
class ResourceDictionary {
public:
    ResourceDictionary() = default;
    virtual ~ResourceDictionary() = default;
    ResourceDictionary(const ResourceDictionary&) = delete;
    ResourceDictionary& operator=(const ResourceDictionary&) = delete;

    // Adds an entry; throws DuplicateResourceKeyError when the key is already an own entry.
    void Add(const QString& key, ResourceValue value);
    // Registers a style: an implicit one under its target type's name, a keyed one under its key.
    void Add(std::shared_ptr<const Style> style);
    void Merge(std::shared_ptr<const ResourceDictionary> dictionary);

    // The value under key, searching own entries and then merged dictionaries; nullptr when none holds it.
    const ResourceValue* Find(const QString& key) const;
    // As Find, but a missing key throws ResourceLookupError naming it.
    const ResourceValue& Lookup(const QString& key) const;

    // Own entries only, in registration order.
    const QStringList& Keys() const { return keys_; }
    qsizetype Count() const { return keys_.size(); }
    const ResourceValue* FindOwn(const QString& key) const;

private:
    QStringList keys_;
    QHash<QString, ResourceValue> entries_;
    QList<std::shared_ptr<const ResourceDictionary>> merged_;
};

} // namespace Tarnwick::Theme
