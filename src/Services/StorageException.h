#pragma once

#include "Services/IoException.h"

namespace Tarnwick::Services {

// A failure of the local disk rather than of a transfer: a file that cannot be created, written, moved or
// deleted, most often because the disk is full.
class StorageException : public IoException {
public:
    explicit StorageException(const QString& message)
        : IoException(message) {}

    static QString ClassName() { return QStringLiteral("StorageException"); }
};

} // namespace Tarnwick::Services
