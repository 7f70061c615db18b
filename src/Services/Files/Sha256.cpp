/*
 * Computes SHA-256 digests through an OpenSSL context that each hash creates for itself, so calls
 * share no state. Files are opened by HashFile and fed to the context in pieces by HashOpenFile,
 * while HashBytes feeds a whole array at once; both end in Finish. HashFileAsync runs HashFile on
 * a pool thread.
 */
#include "Services/Files/Sha256.h"

#include "Services/Async/BackgroundWork.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/NotSupportedError.h"

#include <QFile>
#include <QScopeGuard>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace Tarnwick::Services {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext NewContext() {
    // The unique_ptr owns the context from here on, so it is freed on the throw below and whenever
    // a read fails or a cancellation unwinds the hashing loop.
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw NotSupportedError(QStringLiteral("SHA-256 is not available."));
    return context;
}

QString Finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    // SHA-256 sets length to 32, so only the first 32 bytes of the larger buffer are used and the
    // text has 64 digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace

QString Sha256::HashFile(const QString& path, const CancellationToken& token) {
    QFile file;
    if (!FileAccess::OpenRegularFile(path, file))
        throw IoError(QStringLiteral("Cannot read %1: not a regular file").arg(path));
    return HashOpenFile(file, path, token);
}

QString Sha256::HashOpenFile(QFile& file, const QString& path, const CancellationToken& token) {
    auto context = NewContext();
    QByteArray buffer(FileAccess::BufferSize, Qt::Uninitialized);
    for (;;) {
        // Checked before each read, so a cancellation takes effect after at most one more buffer.
        token.ThrowIfCancellationRequested();
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            throw IoError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        if (read == 0)
            break;
        // Only the bytes just read count: a short read leaves old or uninitialized bytes behind
        // them.
        EVP_DigestUpdate(context.get(), buffer.constData(), size_t(read));
    }
    return Finish(context.get());
}

QCoro::Task<QString> Sha256::HashFileAsync(QString path, CancellationToken token) {
    // A named lambda: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    auto hash = [path, token] {
        // OpenSSL keeps per-thread state that it frees only when told; a pool thread may end after
        // OpenSSL's own clean-up at exit, which would leave that state behind.
        const auto releaseThreadState = qScopeGuard([] { OPENSSL_thread_stop(); });
        return HashFile(path, token);
    };
    co_return co_await BackgroundWork::RunAsync(std::move(hash));
}

QString Sha256::HashBytes(const QByteArray& bytes) {
    auto context = NewContext();
    EVP_DigestUpdate(context.get(), bytes.constData(), size_t(bytes.size()));
    return Finish(context.get());
}

bool Sha256::DigestsEqual(const QString& left, const QString& right) {
    const QByteArray a = left.toLower().toLatin1();
    const QByteArray b = right.toLower().toLatin1();
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must be
    // ruled out first.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace Tarnwick::Services
