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
    // What the guard makes of a line: EndRun ends the run at once; the program and every process in its
    // group are killed there, before the runner takes a further line.
    enum class LineVerdict { Continue, EndRun };
    // Judges every line of the run the moment it is read, on a thread of the runner's own, so that a verdict
    // never waits for the calling thread however late that thread is. It must touch nothing the calling
    // thread uses during the run. It sees every line, also those read after it ended the run.
    using LineGuard = std::function<LineVerdict(const QString& line)>;
    // Takes the lines on the calling thread, in order, as they arrive; the line on which the guard ended the
    // run and every later one reach it no more.
    using LineCallback = std::function<void(const QString& line)>;

    virtual ~IProcessRunner() = default;

    // A time-out or a cancellation completes the run normally with the matching flag set. The run times
    // out when it lasts longer than timeout, or when the program prints nothing for idleTimeout.
    virtual QCoro::Task<ProcessRunResult> RunAsync(QString program, QStringList arguments,
                                                   std::chrono::milliseconds timeout,
                                                   std::chrono::milliseconds idleTimeout, LineCallback onLine,
                                                   CancellationToken token, LineGuard guard = {}) = 0;
};

} // namespace Tarnwick::Services
