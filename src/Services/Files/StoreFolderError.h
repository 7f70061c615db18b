#pragma once

#include "Services/Files/IoError.h"

namespace Tarnwick::Services {

// A folder of the application's own store is a symbolic link or not a folder at all. The store never works
// through it: whatever it would list, write or delete there could lie outside the store.
class StoreFolderError : public IoError {
public:
    explicit StoreFolderError(const QString& folder)
        : IoError(QStringLiteral("%1 is a symbolic link or not a folder").arg(folder))
        , folder_(folder) {}

    const QString& Folder() const { return folder_; }

private:
    QString folder_;
};

} // namespace Tarnwick::Services
