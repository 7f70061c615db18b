#include "Services/Device/EspToolProcessRunner.h"

#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/CancellationWatcher.h"
#include "Services/Device/OutputLineSplitter.h"
#include "Services/Device/ToolDescendants.h"
#include "Services/InvalidOperationError.h"

#include <QCoroProcess>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <exception>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

using LineVerdict = IProcessRunner::LineVerdict;

const QString OneText = QStringLiteral("1");

QString ProcessStartFailedMessage() {
    return QStringLiteral("The flashing tool could not be started.");
}

// One output stream of a run: the tail of its lines, stored each with a newline, and the first error of
// the callback, after which the stream's lines are no longer taken.
struct StreamReader {
    OutputLineSplitter splitter;
    QString buffer;
    std::exception_ptr error;

    // The buffer is cut back only once it holds twice the tail, so cutting costs little per character.
    void Keep(const QString& line) {
        buffer.append(line).append(QLatin1Char('\n'));
        if (buffer.size() > 2 * EspToolProcessRunner::MaxKeptOutput)
            buffer.remove(0, buffer.size() - EspToolProcessRunner::MaxKeptOutput);
    }

    QString Tail() const { return buffer.right(EspToolProcessRunner::MaxKeptOutput); }

    void Take(const QStringList& lines, const std::function<void(const QString&)>& handLine) {
        for (const QString& line : lines) {
            if (error)
                return;
            Keep(line);
            try {
                handLine(line);
            } catch (...) {
                error = std::current_exception();
            }
        }
    }
};

// The child leads its own process group; killing the group reaches its descendants too. The group keeps
// the leader's id while any member lives, even after the leader ended, so the id cannot name another group.
void KillProcessGroup(pid_t groupId) {
    if (groupId > 0)
        ::kill(-groupId, SIGKILL);
}

std::unique_ptr<QProcess> DescribeProcess(const QString& program, const QStringList& arguments,
                                          const ToolDescendants& descendants) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(EspToolProcessRunner::ToolEnvironmentVariable, OneText);
    environment.remove(EspToolProcessRunner::TerminalVariable);
    descendants.Mark(environment);
    process->setProcessEnvironment(environment);
    // The tool writes flash dumps into the data folder, which are the user's alone whatever the umask.
    process->setChildProcessModifier([&descendants] {
        ::setpgid(0, 0);
        ::umask(077);
        descendants.PassLineage();
    });
    return process;
}

} // namespace

QCoro::Task<ProcessRunResult> EspToolProcessRunner::RunAsync(QString program, QStringList arguments,
                                                             std::chrono::milliseconds timeout,
                                                             std::chrono::milliseconds idleTimeout,
                                                             LineCallback onLine, CancellationToken token) {
    // The readers outlive the process, whose destructor may still deliver output.
    StreamReader output;
    StreamReader error;
    // Restarted by every piece of output, so that it fires only after idleTimeout of silence.
    CancellationTokenSource idleSource;
    QTimer idleTimer;
    idleTimer.setSingleShot(true);
    QObject::connect(&idleTimer, &QTimer::timeout, &idleTimer, [&idleSource] { idleSource.Cancel(); });
    ToolDescendants descendants;
    auto process = DescribeProcess(program, arguments, descendants);
    // A callback that ends the run kills the group here, while its line is handled: a queued kill would
    // leave the program running for another turn of the event loop.
    bool endedByCallback = false;
    const std::function<void(const QString&)> handLine = [&](const QString& line) {
        if (endedByCallback || !onLine || onLine(line) == LineVerdict::Continue)
            return;
        endedByCallback = true;
        KillProcessGroup(static_cast<pid_t>(process->processId()));
    };
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), [&] {
        idleTimer.start(idleTimeout);
        output.Take(output.splitter.Feed(process->readAllStandardOutput()), handLine);
    });
    QObject::connect(process.get(), &QProcess::readyReadStandardError, process.get(), [&] {
        idleTimer.start(idleTimeout);
        error.Take(error.splitter.Feed(process->readAllStandardError()), handLine);
    });

    if (!co_await qCoro(process.get()).start(QIODevice::ReadWrite, StartTimeout)) {
        const QString reason = process->errorString();
        KillProcessGroup(static_cast<pid_t>(process->processId()));
        throw InvalidOperationError(ProcessStartFailedMessage() + QLatin1Char(' ') + reason);
    }
    const auto groupId = static_cast<pid_t>(process->processId());

    CancellationTokenSource timeoutSource;
    timeoutSource.CancelAfter(timeout);
    idleTimer.start(idleTimeout);
    auto linkedSource =
        CancellationTokenSource::CreateLinked({token, timeoutSource.Token(), idleSource.Token()});

    bool timedOut = false;
    bool cancelled = false;
    CancellationWatcher watcher(linkedSource->Token());
    QObject::connect(&watcher, &CancellationWatcher::cancelled, process.get(), [&] {
        if (process->state() == QProcess::NotRunning)
            return;
        cancelled = token.IsCancellationRequested();
        timedOut = !cancelled;
        KillProcessGroup(groupId);
    });

    if (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get()).waitForFinished(-1);
    KillProcessGroup(groupId);
    co_await descendants.EndAsync(groupId);

    output.Take(output.splitter.Feed(process->readAllStandardOutput()), handLine);
    error.Take(error.splitter.Feed(process->readAllStandardError()), handLine);
    output.Take(output.splitter.Finish(), handLine);
    error.Take(error.splitter.Finish(), handLine);
    for (const auto& failure : {output.error, error.error}) {
        if (failure)
            std::rethrow_exception(failure);
    }
    co_return ProcessRunResult(process->exitCode(), output.Tail(), error.Tail(), timedOut, cancelled);
}

} // namespace Tarnwick::Services
