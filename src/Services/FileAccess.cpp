/*
 * Opens and reads files by descriptor, so that the type check and the reads concern one and the
 * same file. ReadAll opens through the QFile overload, which in turn relies on the descriptor
 * overload. Those two answer false or -1 for something that is not a regular file, and ReadAll
 * turns that answer into an exception.
 */
#include "Services/FileAccess.h"

#include "Services/IoException.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick::Services {

int FileAccess::OpenRegularFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw IoException(
            QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

bool FileAccess::OpenRegularFile(const QString& path, QFile& file) {
    const int descriptor = OpenRegularFile(path);
    if (descriptor < 0)
        return false;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        // The QFile did not take the descriptor over, so it had to be closed here; after a
        // successful open the QFile closes it.
        throw IoException(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    }
    return true;
}

QByteArray FileAccess::ReadAll(const QString& path, const CancellationToken& token, qint64 maxSize) {
    QFile file;
    if (!OpenRegularFile(path, file))
        throw IoException(QStringLiteral("Cannot read %1: not a regular file").arg(path));
    QByteArray content;
    for (;;) {
        token.ThrowIfCancellationRequested();
        const QByteArray chunk = file.read(BufferSize);
        // An empty chunk means either the end or a failed read, so the error is looked at before
        // the end is accepted.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw IoException(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        if (chunk.isEmpty())
            return content;
        // Subtracting avoids an overflow at the default limit. With maxSize 100000 and 81920 bytes
        // held, a chunk of 18080 still fits and one of 18081 throws.
        if (chunk.size() > maxSize - content.size())
            throw IoException(QStringLiteral("Cannot read %1: longer than %2 bytes").arg(path).arg(maxSize));
        content += chunk;
    }
}

void FileAccess::MakeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw IoException(QStringLiteral("Cannot create the folder %1").arg(path));
}

} // namespace Tarnwick::Services
