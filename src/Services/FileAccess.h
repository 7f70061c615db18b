#pragma once

#include "Services/CancellationToken.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <limits>

namespace Tarnwick::Services {

// The small file operations the services share, each failing with IoException. They block: call them from
// work that BackgroundWork runs on the thread pool.
class FileAccess {
public:
    static constexpr qint64 BufferSize = 81920;

    // The whole content of a regular file, read through BufferSize chunks; the token is checked between
    // chunks. Anything but a regular file (a FIFO, a device, a folder), and a file longer than maxSize, is
    // refused.
    static QByteArray ReadAll(const QString& path, const CancellationToken& token = {},
                              qint64 maxSize = std::numeric_limits<qint64>::max());
    // Opens a regular file for reading without ever blocking (a FIFO would wait for a writer) and keeps the
    // descriptor only when it refers to a regular file, so the type cannot change between check and read.
    // Returns -1 for anything but a regular file; throws IoException when the path cannot be opened.
    static int OpenRegularFile(const QString& path);
    // The same, opened into file (which then owns the descriptor); false for anything but a regular file.
    static bool OpenRegularFile(const QString& path, QFile& file);
    // Creates the folder and any missing parents.
    static void MakeFolder(const QString& path);
};

} // namespace Tarnwick::Services
