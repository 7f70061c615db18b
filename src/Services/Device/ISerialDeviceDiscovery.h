#pragma once

#include "Services/Async/CancellationToken.h"
#include "Services/Device/SerialDeviceChange.h"

#include <QCoroAsyncGenerator>

namespace Tarnwick::Services {

// Watches the machine's serial ports and yields their changes until cancelled.
class ISerialDeviceDiscovery {
public:
    virtual ~ISerialDeviceDiscovery() = default;

    // The stream ends with OperationCanceledError once the token is cancelled.
    virtual QCoro::AsyncGenerator<SerialDeviceChange> WatchAsync(CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
