/*
 * Turns a stage into its enumerator's name, with the number as the fallback.
 */
#include "Models/FlashStage.h"

namespace Tarnwick::Models {

QString FlashStageName(FlashStage stage) {
    switch (stage) {
    case FlashStage::Connecting:
        return QStringLiteral("Connecting");
    case FlashStage::Probing:
        return QStringLiteral("Probing");
    case FlashStage::Reading:
        return QStringLiteral("Reading");
    case FlashStage::Erasing:
        return QStringLiteral("Erasing");
    case FlashStage::Writing:
        return QStringLiteral("Writing");
    case FlashStage::Verifying:
        return QStringLiteral("Verifying");
    case FlashStage::Resetting:
        return QStringLiteral("Resetting");
    case FlashStage::Completed:
        return QStringLiteral("Completed");
    }
    // Reached only by a value without an enumerator, such as 8 cast to FlashStage, which gives
    // "8". A new stage needs its own case above, or its number is shown.
    return QString::number(static_cast<std::int32_t>(stage));
}

} // namespace Tarnwick::Models
