#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace Tarnwick::Models {

// Hashes an optional member by the rule that compares it: absent values hash alike.
template <typename T>
size_t HashOptional(const std::optional<T>& value, size_t seed = 0) {
    return value ? qHashMulti(seed, true, *value) : ::qHash(false, seed);
}

} // namespace Tarnwick::Models
