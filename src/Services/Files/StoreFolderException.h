#pragma once

#include "Services/Files/IoException.h"

namespace Tarnwick::Services {

// A folder of the application's own store is a symbolic link or not a folder at all. The store never works
// through it: whatever it would list, write or delete there could lie outside the store.
class StoreFolderException : public IoException {
public:
    explicit StoreFolderException(const QString& folder)
        : IoException(QStringLiteral("%1 is a symbolic link or not a folder").arg(folder))
        , folder_(folder) {}

    const QString& Folder() const { return folder_; }

private:
    QString folder_;
};

} // namespace Tarnwick::Services
