/*
 * Wraps POSIX and Qt file calls so that a refusal by type is an answer while a failing call is an
 * exception. Reading goes from ReadAll through the QFile overload of OpenRegularFile to the
 * descriptor overload, which checks the type on the open descriptor. Making, syncing and removing
 * report a refused change as LocalStorageError, which callers can still catch as IoError.
 */
#include "Services/Files/FileAccess.h"

#include "Services/Files/IoError.h"
#include "Services/Files/LocalStorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick::Services {

int FileAccess::OpenRegularFile(const QString& path, Links links) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    // With O_NOFOLLOW a link as the last part of the path fails with ELOOP, which counts as "not a
    // regular file". When links are followed, ELOOP is an ordinary failure and throws below.
    if (descriptor < 0 && errno == ELOOP && links == Links::Refuse)
        return -1;
    if (descriptor < 0)
        throw IoError(
            QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

bool FileAccess::OpenRegularFile(const QString& path, QFile& file, Links links) {
    const int descriptor = OpenRegularFile(path, links);
    if (descriptor < 0)
        return false;
    // Ownership passes to the QFile only when this succeeds, hence the close by hand in the
    // failing branch.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw IoError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    }
    return true;
}

QByteArray FileAccess::ReadAll(const QString& path, const CancellationToken& token, qint64 maxSize) {
    QFile file;
    if (!OpenRegularFile(path, file))
        throw IoError(QStringLiteral("Cannot read %1: not a regular file").arg(path));
    QByteArray content;
    for (;;) {
        token.ThrowIfCancellationRequested();
        const QByteArray chunk = file.read(BufferSize);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw IoError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        // The end is reached only by an empty chunk without an error; a chunk shorter than
        // BufferSize just leads to another read.
        if (chunk.isEmpty())
            return content;
        // Checked before appending, so content never grows past maxSize; a file of exactly maxSize
        // bytes passes.
        if (chunk.size() > maxSize - content.size())
            throw IoError(QStringLiteral("Cannot read %1: longer than %2 bytes").arg(path).arg(maxSize));
        content += chunk;
    }
}

void FileAccess::MakeFolder(const QString& path) {
    if (!TryMakeFolder(path))
        throw LocalStorageError(QStringLiteral("Cannot create the folder %1").arg(path));
}

// Each folder of the path from the root down is created where it is missing; one that exists answers EEXIST
// even where the user may not write.
bool FileAccess::TryMakeFolder(const QString& path) {
    // An absolute, cleaned path lets the loop start after the root's slash: for /a/b/c it makes
    // /a, then /a/b, and the call after the loop makes /a/b/c.
    const QString folder = QDir::cleanPath(QDir().absoluteFilePath(path));
    for (qsizetype slash = folder.indexOf(QLatin1Char('/'), 1); slash >= 0;
         slash = folder.indexOf(QLatin1Char('/'), slash + 1))
        ::mkdir(QFile::encodeName(folder.left(slash)).constData(), PrivateFolderMode);
    ::mkdir(QFile::encodeName(folder).constData(), PrivateFolderMode);
    // The results of mkdir are ignored because this one check decides: it is false too when a
    // plain file has the folder's name.
    return QFileInfo(folder).isDir();
}

void FileAccess::SyncFolder(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw IoError(QStringLiteral("Cannot open the folder %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    try {
        // The overload leaves the descriptor open whatever happens, so it is closed here on both
        // paths.
        SyncFolder(descriptor, path);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
}

void FileAccess::SyncFolder(int descriptor, const QString& path) {
    if (::fsync(descriptor) != 0)
        throw LocalStorageError(QStringLiteral("Cannot sync the folder %1: %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

void FileAccess::Remove(const QString& path) {
    const QFileInfo entry(path);
    // exists() looks at a link's target, so a dangling link is found only by isSymLink().
    if (!entry.exists() && !entry.isSymLink())
        return;
    // isDir() follows links as well; without the second test a link to a folder would have the
    // contents of that folder deleted.
    const bool removed =
        entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed)
        throw LocalStorageError(QStringLiteral("Cannot delete %1").arg(path));
}

} // namespace Tarnwick::Services
