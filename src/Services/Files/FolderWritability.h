#pragma once

#include <QString>

namespace Tarnwick::Services {

// Whether the application can keep files in a folder: the folder is created when it is missing, and a small
// file is created in it and removed again. Permissions alone cannot tell (a read-only file system, root's
// rights, a full disk), so the check writes.
class FolderWritability {
public:
    static bool CanWrite(const QString& folder);

private:
    FolderWritability() = delete;
};

} // namespace Tarnwick::Services
