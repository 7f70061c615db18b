#pragma once

#include "Services/Async/CancellationToken.h"
#include "Services/Backend/HttpResponse.h"
#include "Services/Backend/HttpStream.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonDocument>
#include <QLatin1String>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace Tarnwick::Services {

// The one HTTP client of the application, shared by the backend client and the release download. Paths
// are resolved against the base address as relative references; a request that would leave the base
// address's origin, directly or by a redirect, fails, so an Authorization header never reaches another
// origin. Redirects within the origin are followed here, at most MaxRedirects of them: 307 and 308 repeat the
// method and body, 301, 302 and 303 go on as a GET without a body. Each request, and each hop of a redirect,
// is one HttpReply on a connection of its own (through the proxy for its own address), so a head too large to
// be read fails with SizeOverflowError at the byte that makes it so, and its connection is closed then.
// Failures of its own: HttpRequestError for the request itself and OperationCanceledError for a cancellation,
// its own time-out and the idle limit of a reply's body included (callers tell the two apart by their own
// token). A header value holding a control character (CR and LF above all, which would add headers or a whole
// request of the sender's choosing) is refused as HttpRequestError before anything is sent.
class HttpClient {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(60);
    static constexpr std::chrono::milliseconds DefaultIdleTimeout = HttpStream::DefaultIdleTimeout;
    // The largest reply body read whole; the backend's JSON replies are a few hundred bytes.
    static constexpr qint64 MaxReplyBodySize = 1024 * 1024;
    static constexpr int MaxRedirects = 5;

    explicit HttpClient(QUrl baseAddress, std::chrono::milliseconds timeout = DefaultTimeout,
                        std::chrono::milliseconds idleTimeout = DefaultIdleTimeout);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const QUrl& BaseAddress() const { return baseAddress_; }
    std::chrono::milliseconds Timeout() const { return timeout_; }

    // Sends one request and receives its status and whole body under the time-out and the token. A status
    // outside 200-299 is an answer, not an error. A body longer than maxBodySize fails with
    // SizeOverflowError as soon as it is seen to be.
    QCoro::Task<HttpResponse> SendAsync(QByteArray method, QString relativePath,
                                        std::optional<QJsonDocument> jsonBody, QString authorization,
                                        CancellationToken token, qint64 maxBodySize = MaxReplyBodySize);
    // The same with a body of JSON text written by the caller, so that its members keep the caller's
    // order; it goes out as application/json in UTF-8. The reply body is bounded by MaxReplyBodySize.
    QCoro::Task<HttpResponse> SendJsonTextAsync(QByteArray method, QString relativePath, QByteArray jsonText,
                                                QString authorization, CancellationToken token);
    // Sends a GET and hands the reply over once its headers have arrived (under the time-out and the
    // token); the body is then read under the reader's token only.
    QCoro::Task<std::unique_ptr<HttpStream>> GetStreamAsync(QString relativePath, CancellationToken token);

    // The absolute address of a path, or a failure when it lies outside the base address's origin.
    QUrl Resolve(const QString& relativePath) const;
    // True when the text may stand in a header value: no character below U+0020 and no DEL.
    static bool IsSafeHeaderValue(QStringView value);

private:
    QNetworkRequest BuildRequest(const QString& relativePath, const QString& authorization) const;
    QCoro::Task<HttpResponse> ExchangeAsync(QNetworkRequest request, QByteArray method, QByteArray body,
                                            CancellationToken token, qint64 maxBodySize);
    // Sends the request, follows its redirects and hands over the final reply once its headers have arrived.
    QCoro::Task<std::unique_ptr<HttpStream>> OpenAsync(QNetworkRequest request, QByteArray method,
                                                       QByteArray body, CancellationToken token);

    QUrl baseAddress_;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds idleTimeout_;
};

} // namespace Tarnwick::Services
