/*
 * Turns the signals of one QNetworkReply into awaitable steps: waiting for the final headers, then
 * reading the body whole or in pieces. Each wait loops over the state of the reply and sleeps on
 * one signal between checks, while a watcher turns cancellation into an abort of the reply.
 * Whether the request failed is judged after the wait, and cancellation is reported ahead of a
 * failed transport.
 */
#include "Services/HttpStream.h"

#include "Services/CancellationWatcher.h"
#include "Services/HttpRequestException.h"
#include "Services/IoException.h"
#include "Services/NextSignal.h"
#include "Services/OperationCanceledException.h"

namespace Tarnwick::Services {

HttpStream::HttpStream(QNetworkReply* reply)
    : reply_(reply) {
    reply_->setReadBufferSize(ReadBufferSize);
    // The waits below listen to one signal each; the end of the reply must wake them too.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QNetworkReply::readyRead);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QNetworkReply::metaDataChanged);
}

HttpStream::~HttpStream() = default;

// Listeners are cut off first, so the signals raised by abort() no longer reach them. Deletion is
// left to the event loop, because the reply may still be on the call stack.
void HttpStream::ReplyDeleter::operator()(QNetworkReply* reply) const {
    reply->disconnect();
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

// A 3xx status counts as final only once the reply has finished: a running 302 may still be
// followed by the headers of its target, while a finished 304 is itself the answer.
bool HttpStream::HeadersArrived() const {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    const int code = status.toInt();
    const bool redirectPending = code >= 300 && code <= 399 && !reply_->isFinished();
    return !redirectPending;
}

// Statuses outside the success range also set an error on the reply; those are answers. Failures of the
// connection, the proxy or the protocol are not.
bool HttpStream::IsTransportFailure() const {
    const auto error = reply_->error();
    if (error == QNetworkReply::NoError)
        return false;
    if (!reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    // Codes below ContentAccessDenied are Qt's connection and proxy errors. A 404 sets
    // ContentNotFoundError, which lies above that bound, and so passes as an answer.
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

void HttpStream::ThrowIfRequestFailed(const CancellationToken& token) const {
    // Aborting on cancellation also leaves an error on the reply, so the token is asked first;
    // otherwise a cancelled request would surface as HttpRequestException.
    token.ThrowIfCancellationRequested();
    if (reply_->isFinished() && IsTransportFailure())
        throw HttpRequestException(reply_->errorString());
}

QCoro::Task<void> HttpStream::WaitForHeadersAsync(CancellationToken token) {
    CancellationWatcher watcher(token);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &QNetworkReply::abort);
    while (!reply_->isFinished() && !HeadersArrived() && !token.IsCancellationRequested())
        co_await NextSignal(reply_.get(), &QNetworkReply::metaDataChanged);
    ThrowIfRequestFailed(token);
}

QCoro::Task<QByteArray> HttpStream::ReadAllAsync(CancellationToken token) {
    CancellationWatcher watcher(token);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &QNetworkReply::abort);
    // Draining as the body comes keeps the bounded read buffer from stalling the transfer.
    QByteArray body;
    while (!reply_->isFinished() && !token.IsCancellationRequested()) {
        body += reply_->readAll();
        co_await NextSignal(reply_.get(), &QNetworkReply::readyRead);
    }
    ThrowIfRequestFailed(token);
    // Picks up the bytes that arrived after the last drain inside the loop.
    body += reply_->readAll();
    co_return body;
}

QCoro::Task<qint64> HttpStream::ReadAsync(char* buffer, qint64 maxSize, CancellationToken token) {
    CancellationWatcher watcher(token);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &QNetworkReply::abort);
    for (;;) {
        token.ThrowIfCancellationRequested();
        // Buffered bytes go out before the end is examined, so data received ahead of a failure is
        // still delivered.
        if (reply_->bytesAvailable() > 0)
            co_return reply_->read(buffer, maxSize);
        if (reply_->isFinished()) {
            if (IsTransportFailure())
                throw IoException(reply_->errorString());
            co_return 0;
        }
        co_await NextSignal(reply_.get(), &QNetworkReply::readyRead);
    }
}

} // namespace Tarnwick::Services
