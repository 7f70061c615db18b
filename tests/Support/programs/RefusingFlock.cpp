// A library preloaded (LD_PRELOAD) into the application to stand in for a file system whose flock fails:
//   TARNWICK_FLOCK_ERRNO=<n>              the errno every refused flock fails with (EBADF, ENOLCK, ...)
//   TARNWICK_FLOCK_REFUSES=every          every flock is refused, as on a share with no locks (the default)
//   TARNWICK_FLOCK_REFUSES=read-only      only an exclusive lock on a descriptor not open for writing is
//                                         refused, as NFS refuses it
// Without TARNWICK_FLOCK_ERRNO every flock goes to the kernel.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool RefusesOnlyReadOnly() {
    const char* refuses = std::getenv("TARNWICK_FLOCK_REFUSES");
    return refuses != nullptr && std::strcmp(refuses, "read-only") == 0;
}

bool IsExclusiveOnReadOnly(int descriptor, int operation) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return (operation & LOCK_EX) != 0 && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

} // namespace

extern "C" int flock(int descriptor, int operation) noexcept {
    const char* refusal = std::getenv("TARNWICK_FLOCK_ERRNO");
    if (refusal == nullptr || (RefusesOnlyReadOnly() && !IsExclusiveOnReadOnly(descriptor, operation)))
        return int(::syscall(SYS_flock, descriptor, operation));
    errno = std::atoi(refusal);
    return -1;
}
