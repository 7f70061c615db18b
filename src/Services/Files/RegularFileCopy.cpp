#include "Services/Files/RegularFileCopy.h"

#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"

#include <QByteArray>
#include <QFile>

namespace Tarnwick::Services {
namespace {

// False when the source turned out longer than maxSize.
bool CopyContent(QFile& source, const QString& sourcePath, QFile& destination, const QString& destinationPath,
                 const CancellationToken& token, qint64 maxSize) {
    QByteArray buffer(FileAccess::BufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        token.ThrowIfCancellationRequested();
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            throw IoError(QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString()));
        if (read == 0)
            return true;
        if (read > maxSize - total)
            return false;
        total += read;
        if (destination.write(buffer.constData(), read) != read)
            throw IoError(
                QStringLiteral("Cannot write %1: %2").arg(destinationPath, destination.errorString()));
    }
}

} // namespace

bool RegularFileCopy::Copy(const QString& sourcePath, const QString& destinationPath,
                           const CancellationToken& token, qint64 maxSize) {
    QFile source;
    if (!FileAccess::OpenRegularFile(sourcePath, source) || source.size() > maxSize)
        return false;
    QFile destination(destinationPath);
    if (!destination.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw IoError(QStringLiteral("Cannot create %1: %2").arg(destinationPath, destination.errorString()));
    return CopyOpened(source, sourcePath, destination, destinationPath, token, maxSize);
}

bool RegularFileCopy::Copy(const QString& sourcePath, QFile& destination, const QString& destinationPath,
                           const CancellationToken& token, qint64 maxSize) {
    QFile source;
    if (!FileAccess::OpenRegularFile(sourcePath, source) || source.size() > maxSize)
        return false;
    return CopyOpened(source, sourcePath, destination, destinationPath, token, maxSize);
}

bool RegularFileCopy::CopyOpened(QFile& source, const QString& sourcePath, QFile& destination,
                                 const QString& destinationPath, const CancellationToken& token,
                                 qint64 maxSize) {
    if (!CopyContent(source, sourcePath, destination, destinationPath, token, maxSize))
        return false;
    if (!destination.flush())
        throw IoError(QStringLiteral("Cannot write %1: %2").arg(destinationPath, destination.errorString()));
    destination.close();
    return true;
}

} // namespace Tarnwick::Services
