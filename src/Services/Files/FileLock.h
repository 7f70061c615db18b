#pragma once

#include "Services/Async/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace Tarnwick::Services {

// An advisory lock (flock) on a lock file, held while the object lives, so that processes
// sharing a file (two running instances of the application) change it one at a time. The lock file itself
// is created when missing and stays; it holds nothing.
class FileLock {
public:
    static constexpr std::chrono::milliseconds RetryInterval{20};
    // Many holders may share a lock, or one may hold it alone: the shared holders are the users of some
    // files, the lone holder the clean-up that may remove them only while nobody uses them.
    enum class Mode { Shared, Exclusive };

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits until the lock is held, trying again every RetryInterval without blocking a thread. Throws
    // IoError when the lock file cannot be opened and OperationCanceledError when cancelled.
    static QCoro::Task<std::unique_ptr<FileLock>> AcquireAsync(QString path, CancellationToken token);
    // Never waits, and never follows a link: nullptr when another holder stands in the way or the lock file
    // cannot be opened.
    static std::unique_ptr<FileLock> TryAcquire(const QString& path, Mode mode);

private:
    explicit FileLock(int descriptor);

    int descriptor_;
};

} // namespace Tarnwick::Services
