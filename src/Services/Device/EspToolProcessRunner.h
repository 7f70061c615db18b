#pragma once

#include "Services/Device/IProcessRunner.h"

namespace Tarnwick::Services {

// Runs a program directly (no shell), in a process group of its own so that a time-out or a cancellation
// kills the program together with every process it started, and so that whatever the program left running
// in its group when it ended is killed too; processes that left the group are ended through the marks of
// the run (see ToolDescendants). The program's output is read on a thread of the run's own (see
// ToolOutputReader): the guard judges each line there as it is printed and its EndRun kills the group at
// once, whatever the calling thread is doing; the lines then reach the callback on the calling thread. The
// result keeps only the last ToolOutputReader::MaxKeptOutput characters of each stream, which is all
// diagnostics need, so a program that prints without end cannot fill the memory. The program runs without
// TERM, so a tool that colours or redraws for a terminal prints plain text.
class EspToolProcessRunner final : public IProcessRunner {
public:
    static inline const QString ToolEnvironmentVariable = QStringLiteral("PYTHONUNBUFFERED");
    static inline const QString TerminalVariable = QStringLiteral("TERM");
    // Fork and exec report at once; a start that takes longer than this has hung and counts as failed.
    static constexpr std::chrono::seconds StartTimeout{10};

    QCoro::Task<ProcessRunResult> RunAsync(QString program, QStringList arguments,
                                           std::chrono::milliseconds timeout,
                                           std::chrono::milliseconds idleTimeout, LineCallback onLine,
                                           CancellationToken token, LineGuard guard = {}) override;
};

} // namespace Tarnwick::Services
