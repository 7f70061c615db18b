/*
 * Carries three flags, without setters, as a value that can be compared, hashed and printed.
 */
#pragma once

#include <QString>

namespace Tarnwick::Services {

// The backend's answer to a user check.
class UserCheckResult {
public:
    UserCheckResult(bool exists, bool verified, bool authenticated);

    bool Exists() const { return exists_; }
    bool Verified() const { return verified_; }
    bool Authenticated() const { return authenticated_; }

    // Compares all three flags; qHash draws on the same ones, which keeps hashed lookups
    // consistent.
    bool operator==(const UserCheckResult&) const = default;
    QString ToString() const;

private:
    bool exists_;
    bool verified_;
    bool authenticated_;
};

size_t qHash(const UserCheckResult& result, size_t seed = 0);

} // namespace Tarnwick::Services
