#pragma once

#include "Services/CancellationToken.h"

#include <QString>

#include <limits>

namespace Tarnwick::Services {

// Copies the content of a regular file into a new file through one 81,920-byte buffer. Anything else at the
// source (a folder, a FIFO, a device, a socket) is refused before a byte is read, so a copy can neither block
// on a pipe nor run on without end.
class RegularFileCopy {
public:
    static constexpr qint64 BufferSize = 81920;

    // Creates the destination, which must not exist yet, and copies the source into it. Returns false, and
    // creates nothing, when the source is not a regular file or is longer than maxSize; a source that grows
    // beyond maxSize during the copy returns false with the partial destination left. Throws IoException
    // when a file cannot be opened, read or written, and OperationCanceledException when cancelled (the
    // partial destination stays).
    static bool Copy(const QString& sourcePath, const QString& destinationPath,
                     const CancellationToken& token, qint64 maxSize = std::numeric_limits<qint64>::max());
};

} // namespace Tarnwick::Services
