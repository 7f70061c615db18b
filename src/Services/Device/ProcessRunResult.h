#pragma once

#include <QString>

namespace Tarnwick::Services {

// The outcome of one run of an external program. Each stored output line is followed by a newline.
// At most one of TimedOut and Cancelled is true.
class ProcessRunResult {
public:
    ProcessRunResult(int exitCode, QString standardOutput, QString standardError, bool timedOut,
                     bool cancelled);

    int ExitCode() const { return exitCode_; }
    const QString& StandardOutput() const { return standardOutput_; }
    const QString& StandardError() const { return standardError_; }
    bool TimedOut() const { return timedOut_; }
    bool Cancelled() const { return cancelled_; }

    // Standard output, a newline, then standard error; joined so also when either is empty.
    QString CombinedOutput() const;

    bool operator==(const ProcessRunResult&) const = default;
    QString ToString() const;

private:
    int exitCode_;
    QString standardOutput_;
    QString standardError_;
    bool timedOut_;
    bool cancelled_;
};

size_t qHash(const ProcessRunResult& result, size_t seed = 0);

} // namespace Tarnwick::Services
