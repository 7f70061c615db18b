/*
 * Copies a file by opening the source as a raw descriptor, checking its type on that descriptor,
 * and then letting QFile read from it. The source is checked before the destination is created, so
 * a refused source leaves nothing behind. Cancellation is tested before each block.
 */
#include "Services/RegularFileCopy.h"

#include "Services/IoException.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

// Must be called before another system or library call can overwrite errno.
QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opens without blocking (a FIFO would otherwise wait for a writer) and keeps the descriptor only when it
// refers to a regular file, so the type cannot change between the check and the read. Returns -1 for
// anything but a regular file.
int OpenRegularFile(const QString& path) {
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw IoException(QStringLiteral("Cannot open %1: %2").arg(path, ErrnoText()));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

void CopyContent(QFile& source, const QString& sourcePath, QFile& destination,
                 const CancellationToken& token) {
    // The buffer needs no initial content, since only the bytes just read are written out. A
    // source of 200,000 bytes goes through as 81,920, 81,920 and 36,160 bytes, and the next read
    // returns 0 and ends the loop.
    QByteArray buffer(RegularFileCopy::BufferSize, Qt::Uninitialized);
    for (;;) {
        token.ThrowIfCancellationRequested();
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            throw IoException(QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString()));
        if (read == 0)
            return;
        if (destination.write(buffer.constData(), read) != read)
            throw IoException(
                QStringLiteral("Cannot write %1: %2").arg(destination.fileName(), destination.errorString()));
    }
}

} // namespace

bool RegularFileCopy::Copy(const QString& sourcePath, const QString& destinationPath,
                           const CancellationToken& token) {
    const int descriptor = OpenRegularFile(sourcePath);
    if (descriptor < 0)
        return false;
    QFile source;
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; until then it must be
    // closed by hand.
    if (!source.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw IoException(QStringLiteral("Cannot open %1: %2").arg(sourcePath, source.errorString()));
    }
    QFile destination(destinationPath);
    // NewOnly makes the open fail when the destination exists, so an existing file is not
    // overwritten.
    if (!destination.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw IoException(
            QStringLiteral("Cannot create %1: %2").arg(destinationPath, destination.errorString()));
    CopyContent(source, sourcePath, destination, token);
    // QFile may still hold written bytes in its own buffer; flushing here lets a late write error
    // be reported instead of being lost in close().
    if (!destination.flush())
        throw IoException(
            QStringLiteral("Cannot write %1: %2").arg(destinationPath, destination.errorString()));
    destination.close();
    return true;
}

} // namespace Tarnwick::Services
