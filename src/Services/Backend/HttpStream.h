#pragma once

#include "Services/Backend/HttpReply.h"
#include "Services/Backend/IReadStream.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace Tarnwick::Services {

// One reply of the HTTP client. Once its headers have arrived, its body is read as it comes, bounded by the
// reader's token and by the idle limit: a wait in which no byte arrives for that long aborts the reply and
// fails with OperationCanceledError, so a server that stops sending cannot hold a reader for good. The
// reply holds at most ReadBufferSize decoded bytes that were not read yet. Redirects are the caller's: a
// redirect status is an answer like any other.
class HttpStream final : public IReadStream {
public:
    static constexpr qint64 ReadBufferSize = HttpReply::ReadBufferSize;
    static constexpr std::chrono::milliseconds DefaultIdleTimeout = std::chrono::seconds(60);

    // Takes ownership of the reply.
    explicit HttpStream(HttpReply* reply, std::chrono::milliseconds idleTimeout = DefaultIdleTimeout);
    ~HttpStream() override;

    int StatusCode() const;
    bool IsSuccessStatus() const;
    // The length the Content-Length header announces, if it holds one.
    std::optional<qint64> ContentLength() const;
    // The address a redirect status (301, 302, 303, 307, 308) with a Location header points to, resolved
    // against the reply's own address; empty for any other reply.
    QUrl RedirectTarget() const;

    // Waits until the headers have arrived. Throws HttpRequestError when the request fails,
    // OperationCanceledError when the token is cancelled and SizeOverflowError as soon as the head is seen
    // to be too large to be read.
    QCoro::Task<void> WaitForHeadersAsync(CancellationToken token);
    // Waits for the whole reply and hands back its body; fails like WaitForHeadersAsync, and with
    // SizeOverflowError as soon as the body grows beyond maxSize bytes.
    QCoro::Task<QByteArray> ReadAllAsync(CancellationToken token, qint64 maxSize);

    QCoro::Task<qint64> ReadAsync(char* buffer, qint64 maxSize, CancellationToken token) override;

private:
    struct ReplyDeleter {
        void operator()(HttpReply* reply) const;
    };

    bool IsTransportFailure() const;
    void ThrowIfRequestFailed(const CancellationToken& token) const;
    // Waits for the next piece of the body or the end of the reply, at most the idle limit.
    QCoro::Task<void> WaitForMoreAsync(CancellationToken token);

    std::unique_ptr<HttpReply, ReplyDeleter> reply_;
    std::chrono::milliseconds idleTimeout_;
};

} // namespace Tarnwick::Services
