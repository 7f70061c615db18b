/*
 * Works on a folder through an open descriptor and the *at system calls, so entries are looked up
 * in the folder that was opened, not along its path again. Open walks from the base folder down,
 * one OpenFolder per name, and each StoreFolder owns its descriptor until it is destroyed.
 * TryCreateLockedFile and RemoveUnlessLocked cooperate through flock and a comparison of inodes,
 * so that a file still being written is not cleaned away.
 */
#include "Services/Files/StoreFolder.h"

#include "Services/Files/FileAccess.h"
#include "Services/Files/LocalStorageError.h"
#include "Services/Files/StoreFolderError.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

// Opening with these flags fails for a link or anything else that is not a folder, so no separate
// check, which could be outdated by the time of the open, is needed.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t NewFolderMode = FileAccess::PrivateFolderMode;
constexpr mode_t NewFileMode = FileAccess::PrivateFileMode;

QString ErrorText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray Encoded(const QString& name) {
    return QFile::encodeName(name);
}

// An inode number is unique only within one file system, so the device must match as well.
bool SameFile(const struct stat& left, const struct stat& right) {
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

// The folder of that name in parent, opened without following a link; -1 when it is missing and may not be
// created.
int OpenChildFolder(int parent, const QString& name, const QString& path, bool create) {
    const QByteArray encoded = Encoded(name);
    int descriptor = ::openat(parent, encoded.constData(), FolderFlags);
    if (descriptor < 0 && errno == ENOENT && create) {
        // EEXIST means that someone else created the name since the first attempt. That is fine,
        // because the open below still refuses it unless it is a real folder.
        if (::mkdirat(parent, encoded.constData(), NewFolderMode) != 0 && errno != EEXIST)
            throw LocalStorageError(QStringLiteral("Cannot create the folder %1: %2").arg(path, ErrorText()));
        descriptor = ::openat(parent, encoded.constData(), FolderFlags);
    }
    if (descriptor >= 0)
        return descriptor;
    // With create set, a folder that vanished again after mkdirat is not reported as missing but
    // ends in the LocalStorageError below.
    if (errno == ENOENT && !create)
        return -1;
    if (errno == ELOOP || errno == ENOTDIR)
        throw StoreFolderError(path);
    throw LocalStorageError(QStringLiteral("Cannot open the folder %1: %2").arg(path, ErrorText()));
}

int OpenBase(const QString& base, bool create) {
    // Unlike FolderFlags, this leaves out O_NOFOLLOW, since the base may itself be a link.
    int descriptor = ::open(Encoded(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT && create && FileAccess::TryMakeFolder(base))
        descriptor = ::open(Encoded(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT && !create)
        return -1;
    if (descriptor < 0)
        throw LocalStorageError(QStringLiteral("Cannot open the folder %1: %2").arg(base, ErrorText()));
    return descriptor;
}

} // namespace

StoreFolder::StoreFolder(int descriptor, QString path)
    : descriptor_(descriptor)
    , path_(std::move(path)) {}

StoreFolder::~StoreFolder() {
    ::close(descriptor_);
}

std::shared_ptr<const StoreFolder> StoreFolder::Open(const QString& base, const QString& path, bool create) {
    const int baseDescriptor = OpenBase(base, create);
    if (baseDescriptor < 0)
        return nullptr;
    std::shared_ptr<const StoreFolder> folder(new StoreFolder(baseDescriptor, base));
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The next folder is opened through the current one before the assignment releases it. For
        // "Firmware/Imports", Firmware is opened in the base, then Imports in Firmware, and only
        // the descriptor of Imports stays open. An empty path yields the base itself.
        folder = folder->OpenFolder(name, create);
        if (!folder)
            return nullptr;
    }
    return folder;
}

std::shared_ptr<const StoreFolder> StoreFolder::OpenFolder(const QString& name, bool create) const {
    const QString path = FilePath(name);
    const int descriptor = OpenChildFolder(descriptor_, name, path, create);
    if (descriptor < 0)
        return nullptr;
    return std::shared_ptr<const StoreFolder>(new StoreFolder(descriptor, path));
}

QString StoreFolder::FilePath(const QString& name) const {
    // Only builds text for messages and callers; the methods here reach an entry by descriptor and
    // name instead.
    return QDir(path_).filePath(name);
}

QStringList StoreFolder::EntryNames() const {
    // A description of its own: reading entries moves the position of the descriptor it reads through.
    const int descriptor = ::openat(descriptor_, ".", FolderFlags);
    // On success the descriptor belongs to the DIR and closedir closes it; on failure it is still
    // ours to close.
    DIR* folder = descriptor < 0 ? nullptr : ::fdopendir(descriptor);
    if (!folder) {
        if (descriptor >= 0)
            ::close(descriptor);
        throw IoError(QStringLiteral("Cannot list %1: %2").arg(path_, ErrorText()));
    }
    QStringList names;
    while (const dirent* entry = ::readdir(folder)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(folder);
    return names;
}

StoreFolder::EntryType StoreFolder::TypeOf(const QString& name) const {
    struct stat status {};
    if (::fstatat(descriptor_, Encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return EntryType::Missing;
        throw IoError(QStringLiteral("Cannot read %1: %2").arg(FilePath(name), ErrorText()));
    }
    if (S_ISREG(status.st_mode))
        return EntryType::RegularFile;
    return S_ISDIR(status.st_mode) ? EntryType::Folder : EntryType::Other;
}

qint64 StoreFolder::FileSize(const QString& name) const {
    struct stat status {};
    if (::fstatat(descriptor_, Encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return -1;
    return status.st_size;
}

bool StoreFolder::OpenRegularFile(const QString& name, QFile& file) const {
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. It is
    // cleared again once the file has proved to be regular.
    const int descriptor =
        ::openat(descriptor_, Encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 && errno == ELOOP)
        return false;
    if (descriptor < 0)
        throw IoError(QStringLiteral("Cannot open %1: %2").arg(FilePath(name), ErrorText()));
    struct stat status {};
    // Asks the descriptor, not the name, so the answer holds for the very file that will be read,
    // even if the name has been given to another one since.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle makes the QFile the owner of the descriptor, but only if this open succeeds.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw IoError(QStringLiteral("Cannot open %1: %2").arg(FilePath(name), file.errorString()));
    }
    return true;
}

bool StoreFolder::TryCreateLockedFile(const QString& name, QFile& file) const {
    const QByteArray encoded = Encoded(name);
    const int descriptor = ::openat(descriptor_, encoded.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
    if (descriptor < 0 && errno == EEXIST)
        return false;
    if (descriptor < 0)
        throw LocalStorageError(QStringLiteral("Cannot create %1: %2").arg(FilePath(name), ErrorText()));
    // Between creating and locking, a RemoveUnlessLocked may have taken the new file away.
    struct stat opened {};
    struct stat named {};
    // The lock may wait for a RemoveUnlessLocked that opened the new file first. If that call
    // deleted the file, the name is now missing or belongs to another inode, and writing here
    // would fill a file that nobody can find.
    if (::flock(descriptor, LOCK_EX) != 0 || ::fstat(descriptor, &opened) != 0 ||
        ::fstatat(descriptor_, encoded.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(opened, named)) {
        ::close(descriptor);
        return false;
    }
    // The flock belongs to the open file, so handing over the descriptor keeps it held until the
    // QFile closes.
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw LocalStorageError(
            QStringLiteral("Cannot create %1: %2").arg(FilePath(name), file.errorString()));
    }
    return true;
}

bool StoreFolder::TryMove(const QString& from, const StoreFolder& target, const QString& to) const {
    const QByteArray source = Encoded(from);
    const QByteArray destination = Encoded(to);
    int result = ::renameat2(descriptor_, source.constData(), target.descriptor_, destination.constData(),
                             RENAME_NOREPLACE);
    // A file system without RENAME_NOREPLACE: a hard link refuses a taken name just as atomically; a folder,
    // which cannot be linked, is moved after a check of its new name.
    if (result != 0 && errno == EINVAL) {
        result = ::linkat(descriptor_, source.constData(), target.descriptor_, destination.constData(), 0);
        if (result == 0) {
            // The entry has both names until the old one is removed; linking first means that it
            // is never without a name.
            result = ::unlinkat(descriptor_, source.constData(), 0);
        } else if (errno == EPERM && TypeOf(from) == EntryType::Folder) {
            // linkat reports EPERM for a folder. The check is needed because renameat would
            // silently replace an empty folder at the new name.
            if (target.TypeOf(to) != EntryType::Missing)
                return false;
            result = ::renameat(descriptor_, source.constData(), target.descriptor_, destination.constData());
        }
    }
    if (result == 0)
        return true;
    // EEXIST comes from renameat2 or linkat when the name is taken; ENOTEMPTY can come from
    // renameat when a filled folder took the name after the check.
    if (errno == EEXIST || errno == ENOTEMPTY)
        return false;
    throw LocalStorageError(
        QStringLiteral("Cannot rename %1 to %2: %3").arg(FilePath(from), target.FilePath(to), ErrorText()));
}

void StoreFolder::Move(const QString& from, const StoreFolder& target, const QString& to) const {
    if (!TryMove(from, target, to))
        throw LocalStorageError(QStringLiteral("Cannot rename %1 to %2: the name is taken")
                                    .arg(FilePath(from), target.FilePath(to)));
}

void StoreFolder::Replace(const QString& from, const QString& to) const {
    if (::renameat(descriptor_, Encoded(from).constData(), descriptor_, Encoded(to).constData()) != 0)
        throw LocalStorageError(
            QStringLiteral("Cannot rename %1 to %2: %3").arg(FilePath(from), FilePath(to), ErrorText()));
}

void StoreFolder::Remove(const QString& name) const {
    const EntryType type = TypeOf(name);
    if (type == EntryType::Missing)
        return;
    if (type == EntryType::Folder) {
        // The folder may have changed since TypeOf: if it is gone there is nothing to empty, and
        // if a link took its place OpenFolder throws rather than deleting behind the link.
        const auto folder = OpenFolder(name, false);
        if (folder) {
            // The names are collected in full before the first removal, and subfolders are emptied
            // by recursion, because AT_REMOVEDIR accepts only an empty folder.
            for (const QString& entry : folder->EntryNames())
                folder->Remove(entry);
        }
    }
    const int flags = type == EntryType::Folder ? AT_REMOVEDIR : 0;
    // ENOENT means that someone else removed the entry first, which is the result wanted.
    if (::unlinkat(descriptor_, Encoded(name).constData(), flags) != 0 && errno != ENOENT)
        throw LocalStorageError(QStringLiteral("Cannot delete %1: %2").arg(FilePath(name), ErrorText()));
}

bool StoreFolder::RemoveUnlessLocked(const QString& name) const {
    const QByteArray encoded = Encoded(name);
    const int descriptor =
        ::openat(descriptor_, encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat opened {};
    struct stat named {};
    // The order matters: the name is compared only once the lock is held, since before that the
    // file could have been moved away and its name given to another. LOCK_NB fails at once while a
    // file from TryCreateLockedFile is still open.
    const bool removable = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
                           ::fstatat(descriptor_, encoded.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                           SameFile(opened, named);
    // Deleted before the close gives up the lock, so a creator waiting for that lock finds its
    // name gone and reports false.
    const bool removed = removable && ::unlinkat(descriptor_, encoded.constData(), 0) == 0;
    ::close(descriptor);
    return removed;
}

void StoreFolder::Sync() const {
    FileAccess::SyncFolder(descriptor_, path_);
}

} // namespace Tarnwick::Services
