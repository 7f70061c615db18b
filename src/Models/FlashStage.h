#pragma once

#include <QString>

#include <cstdint>

namespace Tarnwick::Models {

// The stage of a device operation.
enum class FlashStage : std::int32_t {
    Connecting = 0,
    Probing = 1,
    Reading = 2,
    Erasing = 3,
    Writing = 4,
    Verifying = 5,
    Resetting = 6,
    Completed = 7,
};

QString FlashStageName(FlashStage stage);

} // namespace Tarnwick::Models
