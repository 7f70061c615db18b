#pragma once

#include "Services/Device/IProcessRunner.h"

namespace Tarnwick::Services {

// Runs a program directly (no shell), in a process group of its own so that a time-out or a cancellation
// kills the program together with every process it started, and so that whatever the program left running
// in its group when it ended is killed too; processes that left the group are ended through the marks of
// the run (see ToolDescendants). Output lines reach the callback on the calling thread as they
// arrive, and a callback's EndRun kills the group before the next line is read; the result keeps only the
// last MaxKeptOutput characters of each stream, which is all diagnostics need, so a program that prints
// without end cannot fill the memory. The program runs without TERM, so a tool that colours or redraws for a
// terminal prints plain text.
class EspToolProcessRunner final : public IProcessRunner {
public:
    static inline const QString ToolEnvironmentVariable = QStringLiteral("PYTHONUNBUFFERED");
    static inline const QString TerminalVariable = QStringLiteral("TERM");
    static constexpr qsizetype MaxKeptOutput = 64 * 1024;
    // Fork and exec report at once; a start that takes longer than this has hung and counts as failed.
    static constexpr std::chrono::seconds StartTimeout{10};

    QCoro::Task<ProcessRunResult> RunAsync(QString program, QStringList arguments,
                                           std::chrono::milliseconds timeout,
                                           std::chrono::milliseconds idleTimeout, LineCallback onLine,
                                           CancellationToken token) override;
};

} // namespace Tarnwick::Services
