#pragma once

#include "Services/CancellationToken.h"

#include <QByteArray>
#include <QString>

namespace Tarnwick::Services {

// The small file operations the services share, each failing with IoException. They block: call them from
// work that BackgroundWork runs on the thread pool.
class FileAccess {
public:
    static constexpr qint64 BufferSize = 81920;

    // The whole content, read through BufferSize chunks; the token is checked between chunks.
    static QByteArray ReadAll(const QString& path, const CancellationToken& token = {});
    // Creates the folder and any missing parents.
    static void MakeFolder(const QString& path);
};

} // namespace Tarnwick::Services
