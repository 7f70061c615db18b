/*
 * Holds the outcome of a program run as plain values and derives its joined output, text form and
 * hash from them.
 */
#include "Services/Device/ProcessRunResult.h"

#include "Models/RecordText.h"

#include <QHashFunctions>

namespace Tarnwick::Services {

ProcessRunResult::ProcessRunResult(int exitCode, QString standardOutput, QString standardError, bool timedOut,
                                   bool cancelled)
    : exitCode_(exitCode)
    , standardOutput_(std::move(standardOutput))
    , standardError_(std::move(standardError))
    , timedOut_(timedOut)
    , cancelled_(cancelled) {}

QString ProcessRunResult::CombinedOutput() const {
    // Stored lines already end in a newline, so output "a" and error "b" come out with a blank
    // line between them; two empty outputs still give one newline, not an empty text.
    return standardOutput_ + QLatin1Char('\n') + standardError_;
}

QString ProcessRunResult::ToString() const {
    return Models::RecordText(QStringLiteral("ProcessRunResult"))
        .Add(QStringLiteral("ExitCode"), exitCode_)
        .Add(QStringLiteral("StandardOutput"), standardOutput_)
        .Add(QStringLiteral("StandardError"), standardError_)
        .Add(QStringLiteral("TimedOut"), timedOut_)
        .Add(QStringLiteral("Cancelled"), cancelled_)
        .Add(QStringLiteral("CombinedOutput"), CombinedOutput())
        .ToString();
}

// Covers the same five fields as the defaulted comparison, so equal results hash alike. The
// combined output adds nothing, as it follows from two of them.
size_t qHash(const ProcessRunResult& result, size_t seed) {
    return qHashMulti(seed, QStringLiteral("ProcessRunResult"), result.ExitCode(), result.StandardOutput(),
                      result.StandardError(), result.TimedOut(), result.Cancelled());
}

} // namespace Tarnwick::Services
