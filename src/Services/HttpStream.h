#pragma once

#include "Services/IReadStream.h"

#include <QByteArray>
#include <QNetworkReply>

#include <memory>

namespace Tarnwick::Services {

// One reply of the HTTP client. Once its headers have arrived, its body is read as it comes, bounded only
// by the reader's token; the network stack then holds at most ReadBufferSize bytes that were not read yet.
class HttpStream final : public IReadStream {
public:
    static constexpr qint64 ReadBufferSize = 1024 * 1024;

    // Takes ownership of the reply.
    explicit HttpStream(QNetworkReply* reply);
    ~HttpStream() override;

    int StatusCode() const;
    bool IsSuccessStatus() const;

    // Waits until the final headers (after redirects) have arrived. Throws HttpRequestException when the
    // request fails and OperationCanceledException when the token is cancelled.
    QCoro::Task<void> WaitForHeadersAsync(CancellationToken token);
    // Waits for the whole reply and hands back its body; fails like WaitForHeadersAsync.
    QCoro::Task<QByteArray> ReadAllAsync(CancellationToken token);

    QCoro::Task<qint64> ReadAsync(char* buffer, qint64 maxSize, CancellationToken token) override;

private:
    struct ReplyDeleter {
        void operator()(QNetworkReply* reply) const;
    };

    bool HeadersArrived() const;
    bool IsTransportFailure() const;
    void ThrowIfRequestFailed(const CancellationToken& token) const;

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply_;
};

} // namespace Tarnwick::Services
