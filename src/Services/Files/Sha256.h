#pragma once

#include "Services/Async/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFile>
#include <QString>

namespace Tarnwick::Services {

// SHA-256 over OpenSSL's libcrypto. File hashing runs on the thread pool and reads through one buffer of
// FileAccess::BufferSize bytes, so large images never stall the caller's thread or sit whole in memory.
class Sha256 {
public:
    // The lower-case hexadecimal digest of the file's content. Throws OperationCanceledError when
    // cancelled and IoError when the file cannot be read.
    static QCoro::Task<QString> HashFileAsync(QString path, CancellationToken token);
    // The same, on the calling thread.
    static QString HashFile(const QString& path, const CancellationToken& token);
    // The same for a file open for reading, read from where it stands to its end; path names it in errors.
    static QString HashOpenFile(QFile& file, const QString& path, const CancellationToken& token);
    static QString HashBytes(const QByteArray& bytes);

    // Compares two hexadecimal digests ignoring letter case, in time that does not depend on where they
    // differ.
    static bool DigestsEqual(const QString& left, const QString& right);
};

} // namespace Tarnwick::Services
