#pragma once

#include "Services/Files/IoError.h"

#include <cerrno>

namespace Tarnwick::Services {

// A failure of the local disk rather than of a transfer: a file that cannot be created, written, moved or
// deleted, most often because the disk is full.
class LocalStorageError : public IoError {
public:
    explicit LocalStorageError(const QString& message)
        : IoError(message) {}

    static QString ClassName() { return QStringLiteral("LocalStorageError"); }

    // Whether a failed write's error number says the disk took no more: it is full (ENOSPC), the user's
    // quota is used up (EDQUOT) or the file may grow no larger (EFBIG).
    static bool IsDiskRefusal(int errorNumber) {
        return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
    }
};

} // namespace Tarnwick::Services
