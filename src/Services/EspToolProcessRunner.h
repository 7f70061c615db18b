#pragma once

#include "Services/IProcessRunner.h"

namespace Tarnwick::Services {

// Runs a program directly (no shell), in a process group of its own so that a time-out or a cancellation
// kills the program together with every process it started. Output lines reach the callback on the
// calling thread as they arrive.
class EspToolProcessRunner final : public IProcessRunner {
public:
    static inline const QString ToolEnvironmentVariable = QStringLiteral("PYTHONUNBUFFERED");
    static inline const QString OneText = QStringLiteral("1");

    QCoro::Task<ProcessRunResult> RunAsync(QString program, QStringList arguments,
                                           std::chrono::milliseconds timeout, LineCallback onLine,
                                           CancellationToken token) override;
};

} // namespace Tarnwick::Services
