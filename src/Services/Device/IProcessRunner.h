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
    // What the callback makes of a line: EndRun ends the run at once, from within the callback's caller,
    // before the runner takes a further line or returns to the event loop; the program and every process
    // in its group are killed there. Later lines are still kept for the result but reach no callback.
    enum class LineVerdict { Continue, EndRun };
    using LineCallback = std::function<LineVerdict(const QString& line)>;

    virtual ~IProcessRunner() = default;

    // A time-out or a cancellation completes the run normally with the matching flag set. The run times
    // out when it lasts longer than timeout, or when the program prints nothing for idleTimeout.
    virtual QCoro::Task<ProcessRunResult> RunAsync(QString program, QStringList arguments,
                                                   std::chrono::milliseconds timeout,
                                                   std::chrono::milliseconds idleTimeout, LineCallback onLine,
                                                   CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
