#include "Services/Device/EspToolProcessRunner.h"

#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/CancellationWatcher.h"
#include "Services/Device/ToolDescendants.h"
#include "Services/Device/ToolOutputReader.h"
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

const QString OneText = QStringLiteral("1");

QString ProcessStartFailedMessage() {
    return QStringLiteral("The flashing tool could not be started.");
}

// The child leads its own process group; killing the group reaches its descendants too. The group keeps
// the leader's id while any member lives, even after the leader ended, so the id cannot name another group.
void KillProcessGroup(pid_t groupId) {
    if (groupId > 0)
        ::kill(-groupId, SIGKILL);
}

std::unique_ptr<QProcess> DescribeProcess(const QString& program, const QStringList& arguments,
                                          const ToolDescendants& descendants,
                                          const ToolOutputReader& reader) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // The tool's output goes to the reader's pipes, set up below, not to Qt's, which only the window's
    // thread reads.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(EspToolProcessRunner::ToolEnvironmentVariable, OneText);
    environment.remove(EspToolProcessRunner::TerminalVariable);
    descendants.Mark(environment);
    process->setProcessEnvironment(environment);
    // The tool writes flash dumps into the data folder, which are the user's alone whatever the umask.
    process->setChildProcessModifier([&descendants, &reader] {
        ::setpgid(0, 0);
        ::umask(077);
        reader.PassStreams();
        descendants.PassLineage();
    });
    return process;
}

} // namespace

QCoro::Task<ProcessRunResult> EspToolProcessRunner::RunAsync(QString program, QStringList arguments,
                                                             std::chrono::milliseconds timeout,
                                                             std::chrono::milliseconds idleTimeout,
                                                             LineCallback onLine, CancellationToken token,
                                                             LineGuard guard) {
    // Restarted by every piece of output, so that it fires only after idleTimeout of silence.
    CancellationTokenSource idleSource;
    QTimer idleTimer;
    idleTimer.setSingleShot(true);
    QObject::connect(&idleTimer, &QTimer::timeout, &idleTimer, [&idleSource] { idleSource.Cancel(); });
    // The first error of the callback; no line reaches it after that.
    std::exception_ptr callbackError;
    ToolOutputReader reader(std::move(guard), [&](const QStringList& lines) {
        idleTimer.start(idleTimeout);
        for (const QString& line : lines) {
            if (callbackError || !onLine)
                return;
            try {
                onLine(line);
            } catch (...) {
                callbackError = std::current_exception();
            }
        }
    });
    ToolDescendants descendants;
    auto process = DescribeProcess(program, arguments, descendants, reader);

    // The fork happens within start(), so the reader knows the group before the tool can print a line.
    process->start(QIODevice::ReadWrite);
    reader.ToolStarted(static_cast<pid_t>(process->processId()));
    if (!co_await qCoro(process.get()).waitForStarted(StartTimeout)) {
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
    reader.ToolEnded();
    KillProcessGroup(groupId);
    co_await descendants.EndAsync(groupId);
    co_await reader.FinishAsync();
    for (const auto& failure : {reader.GuardError(), callbackError}) {
        if (failure)
            std::rethrow_exception(failure);
    }
    co_return ProcessRunResult(process->exitCode(), reader.OutputTail(), reader.ErrorTail(), timedOut,
                               cancelled);
}

} // namespace Tarnwick::Services
