#pragma once

#include "Models/FlashProgress.h"

namespace Tarnwick::Services {

// Receives the progress reports of a device operation. Reports may come from any thread.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void Report(const Models::FlashProgress& progress) = 0;
};

} // namespace Tarnwick::Services
