#pragma once

#include "Services/Async/CancellationToken.h"
#include "Services/Device/ProcessRunResult.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace Tarnwick::Services {

// Runs one external program and collects its output line by line.
class IProcessRunner {
public:
    using LineCallback = std::function<void(const QString& line)>;

    virtual ~IProcessRunner() = default;

    // A time-out or a cancellation completes the run normally with the matching flag set. The run times
    // out when it lasts longer than timeout, or when the program prints nothing for idleTimeout.
    virtual QCoro::Task<ProcessRunResult> RunAsync(QString program, QStringList arguments,
                                                   std::chrono::milliseconds timeout,
                                                   std::chrono::milliseconds idleTimeout, LineCallback onLine,
                                                   CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
