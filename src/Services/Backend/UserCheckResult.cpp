/*
 * Prints the three flags as record text and hashes them.
 */
#include "Services/Backend/UserCheckResult.h"

#include "Models/RecordText.h"

#include <QHashFunctions>

namespace Tarnwick::Services {

UserCheckResult::UserCheckResult(bool exists, bool verified, bool authenticated)
    : exists_(exists)
    , verified_(verified)
    , authenticated_(authenticated) {}

QString UserCheckResult::ToString() const {
    return Models::RecordText(QStringLiteral("UserCheckResult"))
        .Add(QStringLiteral("Exists"), exists_)
        .Add(QStringLiteral("Verified"), verified_)
        .Add(QStringLiteral("Authenticated"), authenticated_)
        .ToString();
}

// Equal results must hash alike, so only fields that operator== compares may go in here. The type
// name is a constant and merely sets these hashes apart from other uses of three flags.
size_t qHash(const UserCheckResult& result, size_t seed) {
    return qHashMulti(seed, QStringLiteral("UserCheckResult"), result.Exists(), result.Verified(),
                      result.Authenticated());
}

} // namespace Tarnwick::Services
