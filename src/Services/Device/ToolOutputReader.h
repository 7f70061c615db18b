#pragma once

#include "Services/Device/IProcessRunner.h"
#include "Services/Device/OutputLineSplitter.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace Tarnwick::Services {

// The standard output and error of one tool run, read on a thread of their own from pipes that the tool takes
// in place of its own streams. Every line goes to the guard there, the moment it is read: a verdict to end
// the run kills the tool's process group at once, however late the thread that started the run is (the
// window's thread, held up by other work). What each read brings then reaches the calling thread, in order,
// through the output handler. Keeps the last MaxKeptOutput characters of each stream, which is all
// diagnostics need. Lives on the calling thread.
class ToolOutputReader final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxKeptOutput = 64 * 1024;
    // The whole lines of one read, without those from the one the guard ended the run on; an empty list
    // still tells that the tool printed something.
    using OutputHandler = std::function<void(const QStringList& lines)>;

    // Starts the thread. Throws InvalidOperationError when the pipes cannot be made.
    ToolOutputReader(IProcessRunner::LineGuard guard, OutputHandler onOutput);
    // Ends the thread without waiting for the tool's streams to close.
    ~ToolOutputReader() override;
    ToolOutputReader(const ToolOutputReader&) = delete;
    ToolOutputReader& operator=(const ToolOutputReader&) = delete;

    // Makes the pipes the standard output and error of the tool: called in the tool's process between fork
    // and exec, where only async-signal-safe calls are allowed. Everywhere else they are closed on exec.
    void PassStreams() const;
    // Once the tool was forked (group 0 when it was not): closes this process's ends of the pipes and names
    // the group a verdict kills. A verdict taken before is carried out here.
    void ToolStarted(pid_t group);
    // Once the tool has ended and been waited for: no verdict kills any more, since the group's id may soon
    // name another group.
    void ToolEnded();
    // Reads what the tool and its descendants left in the pipes, ends the thread, and completes once every
    // read has reached the output handler. Called after every process holding the streams has been ended.
    QCoro::Task<void> FinishAsync();

    // The error the guard raised, which ended the run; the guard takes no line after it.
    std::exception_ptr GuardError() const { return guardError_; }
    // Each line followed by a newline; read once FinishAsync has completed.
    QString OutputTail() const { return output_.Tail(); }
    QString ErrorTail() const { return error_.Tail(); }

signals:
    // Every read has reached the output handler and the thread has ended.
    void finished();

private:
    struct Stream {
        int readEnd = -1;
        int writeEnd = -1;
        OutputLineSplitter splitter;
        QString kept;

        // The buffer is cut back only once it holds twice the tail, so cutting costs little per character.
        void Keep(const QString& line);
        QString Tail() const;
    };

    void ReadUntilStopped();
    // Reads once, or until nothing is left when draining; false once the stream has ended.
    bool ReadAvailable(Stream& stream, bool draining);
    void Take(Stream& stream, const QStringList& lines);
    IProcessRunner::LineVerdict Judge(const QString& line);
    void EndRun();
    void RequestStop();

    IProcessRunner::LineGuard guard_;
    OutputHandler onOutput_;
    Stream output_;
    Stream error_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::exception_ptr guardError_;
    std::atomic<bool> endRequested_{false};
    // Guards the group against a kill after the tool was waited for.
    std::mutex groupMutex_;
    pid_t group_ = 0;
    // Set on the calling thread when the thread's last read has been handled there.
    bool finishDelivered_ = false;
    std::thread thread_;
};

} // namespace Tarnwick::Services
