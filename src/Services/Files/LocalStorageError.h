#pragma once

#include "Services/Files/IoError.h"

namespace Tarnwick::Services {

// A failure of the local disk rather than of a transfer: a file that cannot be created, written, moved or
// deleted, most often because the disk is full.
class LocalStorageError : public IoError {
public:
    explicit LocalStorageError(const QString& message)
        : IoError(message) {}

    static QString ClassName() { return QStringLiteral("LocalStorageError"); }
};

} // namespace Tarnwick::Services
