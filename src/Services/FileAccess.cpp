#include "Services/FileAccess.h"

#include "Services/IoException.h"

#include <QDir>
#include <QFile>

namespace Tarnwick::Services {

QByteArray FileAccess::ReadAll(const QString& path, const CancellationToken& token) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoException(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray content;
    while (!file.atEnd()) {
        token.ThrowIfCancellationRequested();
        const QByteArray chunk = file.read(BufferSize);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw IoException(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        content += chunk;
    }
    return content;
}

void FileAccess::MakeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw IoException(QStringLiteral("Cannot create the folder %1").arg(path));
}

} // namespace Tarnwick::Services
