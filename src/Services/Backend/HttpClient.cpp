/*
 * Sends requests to one origin and follows redirects within it. Both sending methods and
 * GetStreamAsync build a checked request first and pass it on to OpenAsync, which opens a new
 * reply per hop until one names no redirect target. ExchangeAsync then reads the body under the
 * same deadline, whereas GetStreamAsync returns with the body unread. The coroutines use the base
 * address and the time-outs through the client itself, so it must outlive the tasks it has
 * started.
 */
#include "Services/Backend/HttpClient.h"

#include "Services/Async/CancellationTokenSource.h"
#include "Services/Backend/HttpRequestError.h"

#include <algorithm>

namespace Tarnwick::Services {
namespace {

const QByteArray AuthorizationHeader = QByteArrayLiteral("Authorization");
const QByteArray JsonContentType = QByteArrayLiteral("application/json");
const QByteArray JsonTextContentType = QByteArrayLiteral("application/json; charset=utf-8");

bool SameOrigin(const QUrl& left, const QUrl& right) {
    // An address with port 443 written out matches an https one without a port; one default serves
    // both sides because the schemes must be equal anyway.
    const int defaultPort = left.scheme() == QLatin1String("https") ? 443 : 80;
    return left.scheme() == right.scheme() && left.host() == right.host() &&
           left.port(defaultPort) == right.port(defaultPort);
}

// 307 and 308 ask for the same request at the new address; the older redirects are followed with a GET.
bool RepeatsTheRequest(int redirectStatus) {
    return redirectStatus == 307 || redirectStatus == 308;
}

} // namespace

HttpClient::HttpClient(QUrl baseAddress, std::chrono::milliseconds timeout,
                       std::chrono::milliseconds idleTimeout)
    : baseAddress_(std::move(baseAddress))
    , timeout_(timeout)
    , idleTimeout_(idleTimeout) {}

HttpClient::~HttpClient() = default;

QUrl HttpClient::Resolve(const QString& relativePath) const {
    // With the base path /api/, v1/x resolves to /api/v1/x and /x to /x, while //other/x names
    // another host and is refused.
    const QUrl resolved = baseAddress_.resolved(QUrl(relativePath, QUrl::StrictMode));
    if (!resolved.isValid() || !SameOrigin(resolved, baseAddress_))
        throw HttpRequestError(QStringLiteral("The address %1 lies outside %2.")
                                   .arg(resolved.toDisplayString(), baseAddress_.toDisplayString()));
    return resolved;
}

bool HttpClient::IsSafeHeaderValue(QStringView value) {
    // A tab is refused as well, while characters above U+007F pass and are encoded as UTF-8 by
    // BuildRequest.
    return std::ranges::none_of(value, [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

QNetworkRequest HttpClient::BuildRequest(const QString& relativePath, const QString& authorization) const {
    if (!IsSafeHeaderValue(authorization))
        throw HttpRequestError(QStringLiteral("The Authorization header would hold a control character."));
    QNetworkRequest request(Resolve(relativePath));
    if (!authorization.isEmpty())
        request.setRawHeader(AuthorizationHeader, authorization.toUtf8());
    return request;
}

// The arguments are taken by value since the coroutine frame has to own them across suspensions,
// when a caller's temporaries may be gone.
QCoro::Task<HttpResponse> HttpClient::SendAsync(QByteArray method, QString relativePath,
                                                std::optional<QJsonDocument> jsonBody, QString authorization,
                                                CancellationToken token, qint64 maxBodySize) {
    token.ThrowIfCancellationRequested();
    QNetworkRequest request = BuildRequest(relativePath, authorization);
    QByteArray body;
    if (jsonBody) {
        body = jsonBody->toJson(QJsonDocument::Compact);
        request.setHeader(QNetworkRequest::ContentTypeHeader, JsonContentType);
    }
    co_return co_await ExchangeAsync(std::move(request), std::move(method), std::move(body), token,
                                     maxBodySize);
}

QCoro::Task<HttpResponse> HttpClient::SendJsonTextAsync(QByteArray method, QString relativePath,
                                                        QByteArray jsonText, QString authorization,
                                                        CancellationToken token) {
    token.ThrowIfCancellationRequested();
    QNetworkRequest request = BuildRequest(relativePath, authorization);
    request.setHeader(QNetworkRequest::ContentTypeHeader, JsonTextContentType);
    co_return co_await ExchangeAsync(std::move(request), std::move(method), std::move(jsonText), token,
                                     MaxReplyBodySize);
}

QCoro::Task<HttpResponse> HttpClient::ExchangeAsync(QNetworkRequest request, QByteArray method,
                                                    QByteArray body, CancellationToken token,
                                                    qint64 maxBodySize) {
    // One linked source covers every redirect hop and the whole body, so these share timeout_
    // instead of each getting it anew.
    const auto timeout = CancellationTokenSource::CreateLinked({token});
    timeout->CancelAfter(timeout_);
    const CancellationToken bounded = timeout->Token();
    const auto reply = co_await OpenAsync(std::move(request), std::move(method), std::move(body), bounded);
    QByteArray content = co_await reply->ReadAllAsync(bounded, maxBodySize);
    co_return HttpResponse(reply->StatusCode(), std::move(content));
}

QCoro::Task<std::unique_ptr<HttpStream>> HttpClient::GetStreamAsync(QString relativePath,
                                                                    CancellationToken token) {
    token.ThrowIfCancellationRequested();
    const auto timeout = CancellationTokenSource::CreateLinked({token});
    timeout->CancelAfter(timeout_);
    const CancellationToken bounded = timeout->Token();
    co_return co_await OpenAsync(BuildRequest(relativePath, QString()), QByteArrayLiteral("GET"), {},
                                 bounded);
}

QCoro::Task<std::unique_ptr<HttpStream>> HttpClient::OpenAsync(QNetworkRequest request, QByteArray method,
                                                               QByteArray body, CancellationToken token) {
    for (int redirects = 0;; ++redirects) {
        // Method and body are not moved into the reply, because a later hop may have to send them
        // again.
        auto reply = std::make_unique<HttpStream>(new HttpReply(request, method, body), idleTimeout_);
        co_await reply->WaitForHeadersAsync(token);
        const QUrl target = reply->RedirectTarget();
        if (target.isEmpty())
            co_return reply;
        // The request still carries its Authorization header, so the target's origin is checked
        // before the next hop is opened.
        if (!target.isValid() || !SameOrigin(target, baseAddress_))
            throw HttpRequestError(QStringLiteral("The redirect to %1 leaves %2.")
                                       .arg(target.toDisplayString(), baseAddress_.toDisplayString()));
        // The count is of redirects already followed: with MaxRedirects at 5, the sixth redirect
        // throws.
        if (redirects == MaxRedirects)
            throw HttpRequestError(QStringLiteral("More than %1 redirects.").arg(MaxRedirects));
        // The change lasts for the later hops: a POST answered by 303 and then 307 goes on as a
        // GET without a body. The invalid QVariant removes the content type, which would describe
        // a body no longer sent.
        if (!RepeatsTheRequest(reply->StatusCode())) {
            method = QByteArrayLiteral("GET");
            body.clear();
            request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        }
        request.setUrl(target);
    }
}

} // namespace Tarnwick::Services
