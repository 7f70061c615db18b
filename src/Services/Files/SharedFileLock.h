#pragma once

#include <QString>

#include <memory>

namespace Tarnwick::Services {

// An advisory lock (flock) on a lock file that many holders may share or one may hold alone, across
// processes and within one: the shared holders are the users of some files, the lone holder the clean-up
// that may remove them only while nobody uses them. Held while the object lives; the lock file stays.
class SharedFileLock {
public:
    enum class Mode { Shared, Exclusive };

    ~SharedFileLock();
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;

    // Never waits: nullptr when another holder stands in the way or the lock file cannot be opened.
    static std::unique_ptr<SharedFileLock> TryAcquire(const QString& path, Mode mode);

private:
    explicit SharedFileLock(int descriptor);

    int descriptor_;
};

} // namespace Tarnwick::Services
