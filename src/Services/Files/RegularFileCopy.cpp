#include "Services/Files/RegularFileCopy.h"

#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"

#include "Services/Diagnostics.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace Tarnwick::Services {
namespace {

// False when the source turned out longer than maxSize.
bool CopyContent(QFile& source, const QString& sourcePath, QFileDevice& destination,
                 const QString& destinationPath, const CancellationToken& token, qint64 maxSize) {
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

bool IsSameFile(const QFile& source, const QString& targetPath) {
    struct stat sourceStatus {};
    struct stat targetStatus {};
    return ::fstat(source.handle(), &sourceStatus) == 0 &&
           ::stat(QFile::encodeName(targetPath).constData(), &targetStatus) == 0 &&
           sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_ino == targetStatus.st_ino;
}

} // namespace

RegularFileCopy::SaveOutcome RegularFileCopy::SaveCopy(const QString& sourcePath, const QString& targetPath) {
    QFile source;
    try {
        if (!FileAccess::OpenRegularFile(sourcePath, source, FileAccess::Links::Refuse))
            return SaveOutcome::SourceRefused;
    } catch (const IoError& error) {
        qCWarning(lcFirmware, "No copy of %s: %s", qPrintable(sourcePath), error.what());
        return SaveOutcome::SourceRefused;
    }
    if (IsSameFile(source, targetPath))
        return SaveOutcome::SameFile;
    const bool targetExisted = QFileInfo::exists(targetPath);
    const SaveOutcome unwritten = targetExisted ? SaveOutcome::TargetKept : SaveOutcome::NothingSaved;
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly)) {
        qCWarning(lcFirmware, "No copy at %s: %s", qPrintable(targetPath), qPrintable(target.errorString()));
        return unwritten;
    }
    try {
        if (!CopyContent(source, sourcePath, target, targetPath, {}, source.size()))
            return SaveOutcome::SourceRefused;
    } catch (const IoError& error) {
        qCWarning(lcFirmware, "No copy at %s: %s", qPrintable(targetPath), error.what());
        return unwritten;
    }
    if (!target.commit()) {
        qCWarning(lcFirmware, "No copy at %s: %s", qPrintable(targetPath), qPrintable(target.errorString()));
        return unwritten;
    }
    return SaveOutcome::Saved;
}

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
