#pragma once

#include "Services/Async/CancellationToken.h"

#include <QFile>
#include <QString>

#include <limits>

namespace Tarnwick::Services {

// Copies the content of a regular file into a new file through one 81,920-byte buffer. Anything else at the
// source (a folder, a FIFO, a device, a socket) is refused before a byte is read, so a copy can neither block
// on a pipe nor run on without end.
class RegularFileCopy {
public:
    // How SaveCopy ended.
    enum class SaveOutcome { Saved, SameFile, SourceRefused, SourceChanged, TargetKept, NothingSaved };

    // Copies a regular file over the target through a temporary file beside it, which takes the target's
    // name only once the copy is complete. The source is never reached through a symbolic link. Saved only
    // when the whole file as it stood when opened was copied and it was not written meanwhile; otherwise
    // SourceChanged (it shrank, grew or was rewritten during the copy). Returns SourceRefused (nothing
    // written) when the source is gone or is anything but a regular file; SameFile when the target is the
    // source; and when the copy could not be written, TargetKept if a file had the target's name (it is as it
    // was), else NothingSaved. Whenever the outcome is not Saved, the temporary file is gone and the target
    // is as it was. Blocks: run it on the thread pool.
    static SaveOutcome SaveCopy(const QString& sourcePath, const QString& targetPath);
    // Creates the destination, which must not exist yet, and copies the source into it. Returns false, and
    // creates nothing, when the source is not a regular file or is longer than maxSize; a source that grows
    // beyond maxSize during the copy returns false with the partial destination left. Throws IoError
    // when a file cannot be opened, read or written (LocalStorageError when the disk refuses the write), and
    // OperationCanceledError when cancelled (the partial destination stays).
    static bool Copy(const QString& sourcePath, const QString& destinationPath,
                     const CancellationToken& token, qint64 maxSize = std::numeric_limits<qint64>::max());
    // The same into a new file already open for writing (destinationPath names it in errors), which is
    // closed after a complete copy.
    static bool Copy(const QString& sourcePath, QFile& destination, const QString& destinationPath,
                     const CancellationToken& token, qint64 maxSize = std::numeric_limits<qint64>::max());

private:
    static bool CopyOpened(QFile& source, const QString& sourcePath, QFile& destination,
                           const QString& destinationPath, const CancellationToken& token, qint64 maxSize);
};

} // namespace Tarnwick::Services
