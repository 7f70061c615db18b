#include "Services/Backend/HttpStream.h"

#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/CancellationWatcher.h"
#include "Services/Async/NextSignal.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/HttpRequestError.h"
#include "Services/Files/IoError.h"
#include "Services/Files/SizeOverflowError.h"

#include <algorithm>
#include <array>

namespace Tarnwick::Services {

namespace {

void AppendBounded(QByteArray& body, const QByteArray& piece, qint64 maxSize) {
    if (piece.size() > maxSize - body.size())
        throw SizeOverflowError();
    body += piece;
}

} // namespace

HttpStream::HttpStream(QNetworkReply* reply, std::chrono::milliseconds idleTimeout)
    : reply_(reply)
    , idleTimeout_(idleTimeout) {
    // Qt hands the bound to its network thread only while the request runs there. A request with a body
    // starts on a call Qt has queued, after this line, and would then read without bound; the same bound
    // set again from a call queued behind that start reaches it.
    reply_->setReadBufferSize(ReadBufferSize);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(ReadBufferSize); }, Qt::QueuedConnection);
    // The waits below listen to one signal each; the end of the reply must wake them too.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QNetworkReply::readyRead);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QNetworkReply::metaDataChanged);
}

HttpStream::~HttpStream() = default;

// Only the signals the waits listen to are cut: the network stack's own connections carry the abort to
// its worker thread, and without them an aborted connection would go on downloading an endless body.
void HttpStream::ReplyDeleter::operator()(QNetworkReply* reply) const {
    QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::metaDataChanged, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
}

int HttpStream::StatusCode() const {
    return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool HttpStream::IsSuccessStatus() const {
    const int status = StatusCode();
    return status >= 200 && status <= 299;
}

std::optional<qint64> HttpStream::ContentLength() const {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return std::nullopt;
    return length.toLongLong();
}

QUrl HttpStream::RedirectTarget() const {
    static constexpr std::array RedirectStatuses{301, 302, 303, 307, 308};
    const QByteArray location = reply_->rawHeader(QByteArrayLiteral("Location"));
    if (location.isEmpty() || std::ranges::find(RedirectStatuses, StatusCode()) == RedirectStatuses.end())
        return {};
    return reply_->url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
}

bool HttpStream::HeadersArrived() const {
    return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Qt drops every header of a head beyond its limits (more than 100 fields, or a field too long) and keeps
// only the status; the body's length went with them, so such a reply would be read until the server closes
// the connection. Every real server sends at least one header, so a status without any is such a head.
bool HttpStream::HeadWasDropped() const {
    return HeadersArrived() && reply_->rawHeaderPairs().isEmpty();
}

// Statuses outside the success range also set an error on the reply; those are answers. Failures of the
// connection, the proxy or the protocol are not.
bool HttpStream::IsTransportFailure() const {
    const auto error = reply_->error();
    if (error == QNetworkReply::NoError)
        return false;
    if (!reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

void HttpStream::ThrowIfRequestFailed(const CancellationToken& token) const {
    token.ThrowIfCancellationRequested();
    if (reply_->isFinished() && IsTransportFailure())
        throw HttpRequestError(reply_->errorString());
}

QCoro::Task<void> HttpStream::WaitForHeadersAsync(CancellationToken token) {
    CancellationWatcher watcher(token);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &QNetworkReply::abort);
    while (!reply_->isFinished() && !HeadersArrived() && !token.IsCancellationRequested())
        co_await NextSignal(reply_.get(), &QNetworkReply::metaDataChanged);
    ThrowIfRequestFailed(token);
    if (HeadWasDropped())
        throw SizeOverflowError();
}

QCoro::Task<void> HttpStream::WaitForMoreAsync(CancellationToken token) {
    const auto idle = CancellationTokenSource::CreateLinked({token});
    idle->CancelAfter(idleTimeout_);
    CancellationWatcher watcher(idle->Token());
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &QNetworkReply::abort);
    co_await NextSignal(reply_.get(), &QNetworkReply::readyRead);
    token.ThrowIfCancellationRequested();
    if (idle->IsCancellationRequested())
        throw OperationCanceledError();
}

QCoro::Task<QByteArray> HttpStream::ReadAllAsync(CancellationToken token, qint64 maxSize) {
    // Draining as the body comes keeps the bounded read buffer from stalling the transfer.
    QByteArray body;
    while (!reply_->isFinished()) {
        AppendBounded(body, reply_->readAll(), maxSize);
        co_await WaitForMoreAsync(token);
    }
    ThrowIfRequestFailed(token);
    AppendBounded(body, reply_->readAll(), maxSize);
    co_return body;
}

QCoro::Task<qint64> HttpStream::ReadAsync(char* buffer, qint64 maxSize, CancellationToken token) {
    for (;;) {
        token.ThrowIfCancellationRequested();
        if (reply_->bytesAvailable() > 0)
            co_return reply_->read(buffer, maxSize);
        if (reply_->isFinished()) {
            if (IsTransportFailure())
                throw IoError(reply_->errorString());
            co_return 0;
        }
        co_await WaitForMoreAsync(token);
    }
}

} // namespace Tarnwick::Services
