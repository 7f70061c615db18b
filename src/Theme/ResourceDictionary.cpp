/*
 * Stores keyed resources in a hash, with a parallel list that keeps their registration order, and
 * turns to the merged dictionaries for a key it does not hold itself.
 */
#include "Theme/ResourceDictionary.h"

#include "Theme/DuplicateResourceKeyError.h"
#include "Theme/ResourceLookupError.h"

namespace Tarnwick::Theme {

void ResourceDictionary::Add(const QString& key, ResourceValue value) {
    // Checked before anything changes: QHash::insert would replace the value, and keys_ would then
    // list the key twice.
    if (entries_.contains(key))
        throw DuplicateResourceKeyError(key);
    entries_.insert(key, std::move(value));
    keys_.append(key);
}

void ResourceDictionary::Add(std::shared_ptr<const Style> style) {
    const QString key = style->Key().value_or(style->TargetType());
    Add(key, std::move(style));
}

void ResourceDictionary::Merge(std::shared_ptr<const ResourceDictionary> dictionary) {
    merged_.append(std::move(dictionary));
}

// The pointer refers into entries_, so a later Add may invalidate it.
const ResourceValue* ResourceDictionary::FindOwn(const QString& key) const {
    const auto entry = entries_.constFind(key);
    return entry == entries_.constEnd() ? nullptr : &entry.value();
}

const ResourceValue* ResourceDictionary::Find(const QString& key) const {
    if (const ResourceValue* own = FindOwn(key))
        return own;
    // Find recurses, so what a merged dictionary has merged itself is searched before the next one
    // in this list.
    for (auto merged = merged_.crbegin(); merged != merged_.crend(); ++merged) {
        if (const ResourceValue* found = (*merged)->Find(key))
            return found;
    }
    return nullptr;
}

const ResourceValue& ResourceDictionary::Lookup(const QString& key) const {
    if (const ResourceValue* found = Find(key))
        return *found;
    throw ResourceLookupError(key);
}

} // namespace Tarnwick::Theme
