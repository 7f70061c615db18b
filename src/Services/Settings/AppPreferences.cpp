#include "Services/Settings/AppPreferences.h"

#include "Services/Files/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

constexpr mode_t OthersAccess = 077;

// Takes the group's and others' access from what the descriptor refers to, when it is the user's own.
void TakeOthersAccess(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid() &&
        (status.st_mode & OthersAccess) != 0)
        ::fchmod(descriptor, status.st_mode & 07777 & ~OthersAccess);
}

// The last part of the path is never followed where it is a link: a store the user linked elsewhere is left
// as the user set it up.
void TakeOthersAccess(const QString& path, int flags) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return;
    TakeOthersAccess(descriptor);
    ::close(descriptor);
}

void CreatePrivateFile(const QString& path) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               FileAccess::PrivateFileMode);
    if (descriptor < 0)
        return;
    ::fchmod(descriptor, FileAccess::PrivateFileMode);
    ::close(descriptor);
}

// The store holds the user's name and e-mail address: its folder is the user's alone, as is the file.
// QSettings writes a new file and renames it over the old one, keeping the old file's permissions, so a
// file that is there (0600) before the first write stays private; a new one would be made readable by all
// under the usual umask. Folders and files an older version left readable by others are tightened.
void KeepStorePrivate(const QString& path, bool create) {
    const QString folder = QFileInfo(path).absolutePath();
    if (create) {
        // New folders are made 0700 whatever the umask; failures are left to QSettings to report.
        static_cast<void>(FileAccess::TryMakeFolder(folder));
        CreatePrivateFile(path);
    }
    TakeOthersAccess(folder, O_RDONLY | O_DIRECTORY);
    TakeOthersAccess(path, O_RDONLY);
}

} // namespace

QString AppPreferences::Get(const QString& key, const QString& defaultValue) {
    const QSettings settings;
    KeepStorePrivate(settings.fileName(), false);
    return settings.value(key, defaultValue).toString();
}

void AppPreferences::Set(const QString& key, const QString& value) {
    QSettings settings;
    KeepStorePrivate(settings.fileName(), true);
    settings.setValue(key, value);
    // Written through at once, so that a crash right after a page stored its state loses nothing.
    settings.sync();
}

} // namespace Tarnwick::Services
