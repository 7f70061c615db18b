/*
 * Copies regular files in BufferSize chunks, either as a replacement that appears whole or
 * straight into a destination. SaveCopy fills a temporary file and commits it only if the source
 * stayed as it was when opened; its outcome tells what became of the target. The Copy overloads
 * answer false for a source that is not regular or is too long, and throw when reading or writing
 * fails. Both ways share CopyContent, which enforces the size limit, and WriteAll, which sorts
 * write failures into LocalStorageError and IoError.
 */
#include "Services/Files/RegularFileCopy.h"

#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/Files/LocalStorageError.h"

#include "Services/Diagnostics.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

// Writes through the descriptor itself: a write that fails after part of the data went out leaves
// QFileDevice with no error number, and the disk's refusal (full, quota, size limit) must be told apart.
void WriteAll(QFileDevice& destination, const QString& destinationPath, const char* data, qint64 size) {
    // One call may take only part of the data: if 50000 of 81920 bytes are accepted, the next
    // round offers the remaining 31920.
    while (size > 0) {
        const ssize_t written = ::write(destination.handle(), data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            // Kept at once, because building the message may itself change errno.
            const int error = errno;
            const QString message = QStringLiteral("Cannot write %1: %2")
                                        .arg(destinationPath, QString::fromLocal8Bit(std::strerror(error)));
            if (LocalStorageError::IsDiskRefusal(error))
                throw LocalStorageError(message);
            throw IoError(message);
        }
        data += written;
        size -= written;
    }
}

// The number of bytes copied; nothing when the source turned out longer than maxSize.
std::optional<qint64> CopyContent(QFile& source, const QString& sourcePath, QFileDevice& destination,
                                  const QString& destinationPath, const CancellationToken& token,
                                  qint64 maxSize) {
    QByteArray buffer(FileAccess::BufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        token.ThrowIfCancellationRequested();
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            throw IoError(QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString()));
        if (read == 0)
            return total;
        // The chunk is refused before it is written, but earlier chunks are already in the
        // destination. With maxSize 100000, 81920 bytes go out first; then 18080 more are accepted
        // and 18081 end the copy without a count.
        if (read > maxSize - total)
            return std::nullopt;
        total += read;
        WriteAll(destination, destinationPath, buffer.constData(), read);
    }
}

// Compares device and inode rather than paths, so a hard link or a symbolic link to the source is
// recognised too. A target that does not exist makes stat fail and counts as another file.
bool IsSameFile(const QFile& source, const QString& targetPath) {
    struct stat sourceStatus {};
    struct stat targetStatus {};
    return ::fstat(source.handle(), &sourceStatus) == 0 &&
           ::stat(QFile::encodeName(targetPath).constData(), &targetStatus) == 0 &&
           sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_ino == targetStatus.st_ino;
}

bool SameTime(const timespec& one, const timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

// Any write to the file, in place or by truncation, moves its change time; its size tells a shrink or growth
// that happened within the clock's resolution.
bool IsUnchangedSince(const QFile& file, const struct stat& before) {
    struct stat after {};
    return ::fstat(file.handle(), &after) == 0 && after.st_size == before.st_size &&
           SameTime(after.st_mtim, before.st_mtim) && SameTime(after.st_ctim, before.st_ctim);
}

} // namespace

RegularFileCopy::SaveOutcome RegularFileCopy::SaveCopy(const QString& sourcePath, const QString& targetPath) {
    QFile source;
    struct stat opened {};
    try {
        // The status is taken from the open descriptor before the first read; it is the state the
        // finished copy is measured against.
        if (!FileAccess::OpenRegularFile(sourcePath, source, FileAccess::Links::Refuse) ||
            ::fstat(source.handle(), &opened) != 0)
            return SaveOutcome::SourceRefused;
    } catch (const IoError& error) {
        qCWarning(lcFirmware, "No copy of %s: %s", qPrintable(sourcePath), error.what());
        return SaveOutcome::SourceRefused;
    }
    // Must come before the commit, which would otherwise replace the source by its own copy.
    if (IsSameFile(source, targetPath))
        return SaveOutcome::SameFile;
    const bool targetExisted = QFileInfo::exists(targetPath);
    // Settled before anything is written, since a failure to open, write or commit leaves an
    // existing target as it was.
    const SaveOutcome unwritten = targetExisted ? SaveOutcome::TargetKept : SaveOutcome::NothingSaved;
    // Uncommitted, the temporary file goes with the object.
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly)) {
        qCWarning(lcFirmware, "No copy at %s: %s", qPrintable(targetPath), qPrintable(target.errorString()));
        return unwritten;
    }
    try {
        // The size at opening is also the limit, so a source that keeps growing cannot prolong the
        // copy.
        const std::optional<qint64> copied =
            CopyContent(source, sourcePath, target, targetPath, {}, opened.st_size);
        // For a source opened at 1000 bytes, growth met while reading gives no count and a cut to
        // 900 gives 900, both unequal to 1000. An overwrite of the same length still gives 1000
        // and is left to the time check.
        if (copied != opened.st_size || !IsUnchangedSince(source, opened)) {
            qCWarning(lcFirmware, "No copy of %s: it changed while it was copied", qPrintable(sourcePath));
            return SaveOutcome::SourceChanged;
        }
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
    // An oversized source is turned away before the destination is created; one that grows later
    // is stopped by CopyContent.
    if (!FileAccess::OpenRegularFile(sourcePath, source) || source.size() > maxSize)
        return false;
    QFile destination(destinationPath);
    // NewOnly makes an existing destination an error, so this overload never overwrites a file.
    if (!destination.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw IoError(QStringLiteral("Cannot create %1: %2").arg(destinationPath, destination.errorString()));
    return CopyOpened(source, sourcePath, destination, destinationPath, token, maxSize);
}

// The destination must already be open for writing, because WriteAll uses its descriptor; its path
// serves only for messages.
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
    // On this path, or when an exception passes through, the destination keeps the chunks written
    // so far; nothing here removes them.
    if (!CopyContent(source, sourcePath, destination, destinationPath, token, maxSize).has_value())
        return false;
    destination.close();
    return true;
}

} // namespace Tarnwick::Services
