/*
 * Holds a flock for as long as the descriptor in the object stays open. Both ways of acquiring
 * wrap the descriptor in a FileLock before trying for the lock, so each early return or exception
 * closes it. They differ in what a busy lock means: AcquireAsync sleeps and tries again,
 * TryAcquire gives up at once.
 */
#include "Services/Files/FileLock.h"

#include "Services/Files/IoError.h"

#include <QCoroTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileLock::FileLock(int descriptor)
    : descriptor_(descriptor) {}

FileLock::~FileLock() {
    ::close(descriptor_);
}

// Path and token are taken by value because the coroutine still uses them after it has been
// suspended.
QCoro::Task<std::unique_ptr<FileLock>> FileLock::AcquireAsync(QString path, CancellationToken token) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw IoError(QStringLiteral("Cannot open the lock file %1: %2").arg(path, ErrnoText(errno)));
    std::unique_ptr<FileLock> lock(new FileLock(descriptor));
    for (;;) {
        token.ThrowIfCancellationRequested();
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            co_return lock;
        // Only a lock held elsewhere or an interrupting signal is worth another try. If the holder
        // lets go after 50 ms, the tries at about 0, 20 and 40 ms fail and the one at about 60 ms
        // succeeds.
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw IoError(QStringLiteral("Cannot lock %1: %2").arg(path, ErrnoText(errno)));
        co_await QCoro::sleepFor(RetryInterval);
    }
}

std::unique_ptr<FileLock> FileLock::TryAcquire(const QString& path, Mode mode) {
    // Close-on-exec: the flashing tool started meanwhile must not inherit, and so keep, the lock.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    std::unique_ptr<FileLock> lock(new FileLock(descriptor));
    // LOCK_NB makes a conflict fail instead of wait: a shared request conflicts with an exclusive
    // holder, an exclusive one with a holder of either kind.
    if (::flock(descriptor, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
        return nullptr;
    return lock;
}

} // namespace Tarnwick::Services
