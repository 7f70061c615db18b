/*
 * Runs one reading thread that polls two output pipes and a wake pipe, splits what it reads into
 * lines and puts each line to the guard. Lines travel to the object's own thread as queued calls,
 * so the handler never runs on the reading thread. The two threads share the process group under a
 * mutex and an atomic flag that records a verdict to end the run. PassStreams needs the write ends
 * that ToolStarted closes, so it belongs to the forked process before that.
 */
#include "Services/Device/ToolOutputReader.h"

#include "Services/InvalidOperationError.h"

#include <QCoroSignal>
#include <QMetaObject>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

using LineVerdict = IProcessRunner::LineVerdict;

constexpr qsizetype ReadSize = 64 * 1024;

void CloseIfOpen(int& descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
    // The reset lets the destructor go over descriptors that ToolStarted has already closed
    // without closing a reused number.
    descriptor = -1;
}

// Both ends are closed on exec, so no program this application starts inherits them; the tool gets its
// copies through dup2. Only the read end waits without blocking: the tool's writes must block as usual.
bool MakePipe(int& readEnd, int& writeEnd) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return ::fcntl(readEnd, F_SETFL, O_NONBLOCK) == 0;
}

} // namespace

void ToolOutputReader::Stream::Keep(const QString& line) {
    kept.append(line).append(QLatin1Char('\n'));
    // With a limit of 65536, nothing is cut up to 131072 characters; at 131073 the first 65537 go.
    if (kept.size() > 2 * MaxKeptOutput)
        kept.remove(0, kept.size() - MaxKeptOutput);
}

QString ToolOutputReader::Stream::Tail() const {
    return kept.right(MaxKeptOutput);
}

ToolOutputReader::ToolOutputReader(IProcessRunner::LineGuard guard, OutputHandler onOutput)
    : guard_(std::move(guard))
    , onOutput_(std::move(onOutput)) {
    int wakeEnds[2] = {-1, -1};
    const bool made = MakePipe(output_.readEnd, output_.writeEnd) &&
                      MakePipe(error_.readEnd, error_.writeEnd) &&
                      ::pipe2(wakeEnds, O_CLOEXEC | O_NONBLOCK) == 0;
    wakeRead_ = wakeEnds[0];
    wakeWrite_ = wakeEnds[1];
    if (!made) {
        // A constructor that throws gets no destructor call, so whatever was opened is closed
        // here; ends never made are still -1.
        for (int* descriptor : {&output_.readEnd, &output_.writeEnd, &error_.readEnd, &error_.writeEnd,
                                &wakeRead_, &wakeWrite_})
            CloseIfOpen(*descriptor);
        throw InvalidOperationError(QStringLiteral("The flashing tool's output could not be read."));
    }
    thread_ = std::thread([this] { ReadUntilStopped(); });
}

ToolOutputReader::~ToolOutputReader() {
    RequestStop();
    // The thread must be gone before the descriptors it polls are closed.
    if (thread_.joinable())
        thread_.join();
    for (int* descriptor :
         {&output_.readEnd, &output_.writeEnd, &error_.readEnd, &error_.writeEnd, &wakeRead_, &wakeWrite_})
        CloseIfOpen(*descriptor);
}

void ToolOutputReader::PassStreams() const {
    ::dup2(output_.writeEnd, STDOUT_FILENO);
    ::dup2(error_.writeEnd, STDERR_FILENO);
}

void ToolOutputReader::ToolStarted(pid_t group) {
    // Only the tool and what it starts hold the write ends now, so the streams end when they are all gone.
    CloseIfOpen(output_.writeEnd);
    CloseIfOpen(error_.writeEnd);
    const std::lock_guard lock(groupMutex_);
    group_ = group;
    // EndRun sets the flag before it takes the lock, so whichever side locks second sees both flag
    // and group and kills. The check for a positive group matters: kill with 0 would hit this
    // process's own group.
    if (endRequested_.load() && group_ > 0)
        ::kill(-group_, SIGKILL);
}

void ToolOutputReader::ToolEnded() {
    const std::lock_guard lock(groupMutex_);
    group_ = 0;
}

QCoro::Task<void> ToolOutputReader::FinishAsync() {
    RequestStop();
    if (!finishDelivered_)
        co_await qCoro(this, &ToolOutputReader::finished);
    // The thread queues the finishing call as its last step and may still be returning from it.
    if (thread_.joinable())
        thread_.join();
}

void ToolOutputReader::RequestStop() {
    const char wake = 1;
    // A full wake pipe has woken the thread already.
    [[maybe_unused]] const auto written = ::write(wakeWrite_, &wake, 1);
}

// Waits for output until both streams end or a stop is asked for; a stop reads what is left without waiting
// for the streams to end, since a process that left the run may hold them open for ever.
void ToolOutputReader::ReadUntilStopped() {
    std::array<pollfd, 3> waits{
        {{output_.readEnd, POLLIN, 0}, {error_.readEnd, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
    std::array<Stream*, 2> streams{&output_, &error_};
    bool stopping = false;
    while (!stopping && (waits[0].fd >= 0 || waits[1].fd >= 0)) {
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        stopping = (waits[2].revents & POLLIN) != 0;
        for (std::size_t index = 0; index < streams.size(); ++index) {
            // Any event leads to a read, since a hang-up without data shows only as a read of 0
            // bytes. Poll skips a negative descriptor, so an ended stream drops out.
            if (waits[index].fd >= 0 && (stopping || waits[index].revents != 0) &&
                !ReadAvailable(*streams[index], stopping))
                waits[index].fd = -1;
        }
    }
    for (Stream* stream : streams)
        Take(*stream, stream->splitter.Finish());
    // Queued after every delivery from this thread to the same object, so it runs after them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            finishDelivered_ = true;
            emit finished();
        },
        Qt::QueuedConnection);
}

bool ToolOutputReader::ReadAvailable(Stream& stream, bool draining) {
    QByteArray chunk(ReadSize, Qt::Uninitialized);
    do {
        const ssize_t count = ::read(stream.readEnd, chunk.data(), std::size_t(chunk.size()));
        if (count == 0)
            return false;
        if (count < 0) {
            // Here continue jumps to the loop's condition: a drain reads again, while a single
            // read returns true and leaves the retry to poll.
            if (errno == EINTR)
                continue;
            return errno == EAGAIN;
        }
        Take(stream, stream.splitter.Feed(QByteArray(chunk.constData(), count)));
    } while (draining);
    return true;
}

void ToolOutputReader::Take(Stream& stream, const QStringList& lines) {
    QStringList delivered;
    for (const QString& line : lines) {
        stream.Keep(line);
        if (Judge(line) == LineVerdict::EndRun)
            EndRun();
        // If the guard ends the run on the second of three lines, only the first is delivered, yet
        // all three are kept for the tail.
        if (!endRequested_.load())
            delivered.append(line);
    }
    QMetaObject::invokeMethod(
        this, [this, delivered] { onOutput_(delivered); }, Qt::QueuedConnection);
}

LineVerdict ToolOutputReader::Judge(const QString& line) {
    if (!guard_ || guardError_)
        return LineVerdict::Continue;
    try {
        return guard_(line);
    } catch (...) {
        // An exception leaving the thread's function would terminate the whole application, so it
        // is stored and counts as a verdict.
        guardError_ = std::current_exception();
        return LineVerdict::EndRun;
    }
}

void ToolOutputReader::EndRun() {
    // Later verdicts stop here, so this method kills at most once.
    if (endRequested_.exchange(true))
        return;
    const std::lock_guard lock(groupMutex_);
    if (group_ > 0)
        ::kill(-group_, SIGKILL);
}

} // namespace Tarnwick::Services
