#pragma once

#include "Services/Async/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace Tarnwick::Services {

// An exclusive advisory lock (flock) on a lock file, held while the object lives, so that processes
// sharing a file (two running instances of the application) change it one at a time. The lock file itself
// is created when missing and stays; it holds nothing.
class FileLock {
public:
    static constexpr std::chrono::milliseconds RetryInterval{20};

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits until the lock is held, trying again every RetryInterval without blocking a thread. Throws
    // IoError when the lock file cannot be opened and OperationCanceledError when cancelled.
    static QCoro::Task<std::unique_ptr<FileLock>> AcquireAsync(QString path, CancellationToken token);

private:
    explicit FileLock(int descriptor);

    int descriptor_;
};

} // namespace Tarnwick::Services
