#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace Tarnwick::Tests {

// Limits the size of every file this process writes while the object lives, so that a write past the
// limit fails (EFBIG) as one on a full disk fails (ENOSPC). The signal the limit raises is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

} // namespace Tarnwick::Tests
