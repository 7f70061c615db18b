#pragma once

#include "Services/Async/CancellationToken.h"

#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <QString>

#include <limits>

namespace Tarnwick::Services {

// The small file operations the services share, each failing with IoError (LocalStorageError where
// the local disk refuses a change). They block: call them from
// work that BackgroundWork runs on the thread pool.
class FileAccess {
public:
    static constexpr qint64 BufferSize = 81920;
    // Ends the name of a file being written in place of another, until it is complete and renamed.
    static constexpr QLatin1String TempSuffix{".part~"};
    // The data folder holds flash dumps, which may carry a device's keys, and reports with e-mail addresses:
    // its folders and files are for the user alone.
    static constexpr unsigned PrivateFolderMode = 0700;
    static constexpr unsigned PrivateFileMode = 0600;
    static constexpr QFileDevice::Permissions PrivateFilePermissions{QFileDevice::ReadOwner |
                                                                     QFileDevice::WriteOwner};
    // Whether a path whose last part is a symbolic link is opened where the link leads.
    enum class Links { Follow, Refuse };

    // The whole content of a regular file, read through BufferSize chunks; the token is checked between
    // chunks. Anything but a regular file (a FIFO, a device, a folder), and a file longer than maxSize, is
    // refused.
    static QByteArray ReadAll(const QString& path, const CancellationToken& token = {},
                              qint64 maxSize = std::numeric_limits<qint64>::max());
    // Opens a regular file for reading without ever blocking (a FIFO would wait for a writer) and keeps the
    // descriptor only when it refers to a regular file, so the type cannot change between check and read.
    // Returns -1 for anything but a regular file (a refused link too); throws IoError when the path cannot be
    // opened.
    static int OpenRegularFile(const QString& path, Links links = Links::Follow);
    // The same, opened into file (which then owns the descriptor); false for anything but a regular file.
    static bool OpenRegularFile(const QString& path, QFile& file, Links links = Links::Follow);
    // Creates the folder and any missing parents, each new one the user's alone (PrivateFolderMode) whatever
    // the umask; folders there already are left as they are. TryMakeFolder answers false where MakeFolder
    // throws LocalStorageError: when the folder is not there afterwards.
    static void MakeFolder(const QString& path);
    [[nodiscard]] static bool TryMakeFolder(const QString& path);
    // Writes a folder's own entries to the disk: the names created, renamed or removed in it, which syncing
    // a file does not. A file renamed into place survives a crash or a power cut only once its folder is
    // synced. IoError when the folder cannot be opened, LocalStorageError when the disk refuses the sync.
    static void SyncFolder(const QString& path);
    // The same for a folder open at descriptor, which path names in a failure.
    static void SyncFolder(int descriptor, const QString& path);
    // Removes a file, a symbolic link (never what it points to) or a folder with everything in it, links
    // inside removed as links; a path with nothing there is done already.
    static void Remove(const QString& path);
};

} // namespace Tarnwick::Services
