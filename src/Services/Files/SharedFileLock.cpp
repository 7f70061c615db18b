/*
 * Ties an flock to the life of an object: TryAcquire opens the lock file and locks it, and the
 * destructor closes the descriptor, which gives up the lock.
 */
#include "Services/Files/SharedFileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Tarnwick::Services {

SharedFileLock::SharedFileLock(int descriptor)
    : descriptor_(descriptor) {}

SharedFileLock::~SharedFileLock() {
    ::close(descriptor_);
}

std::unique_ptr<SharedFileLock> SharedFileLock::TryAcquire(const QString& path, Mode mode) {
    // Close-on-exec: the flashing tool started meanwhile must not inherit, and so keep, the lock.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    // LOCK_NB turns a conflicting lock into an immediate failure. No object owns the descriptor
    // yet, so it is closed by hand.
    if (::flock(descriptor, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<SharedFileLock>(new SharedFileLock(descriptor));
}

} // namespace Tarnwick::Services
