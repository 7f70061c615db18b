/*
 * Turns the progressed signal of an HttpReply into coroutines that wait for the head, hand out the
 * body piece by piece or collect it whole. The signal does not say which step happened, so the
 * loops look at the reply's state again after each wait. Cancelling the token or staying silent
 * for the idle limit aborts the reply, and the checks after the wait turn that into an exception.
 * ReadAllAsync and ReadAsync drain the same buffer, so bytes taken by one are gone for the other.
 */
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
    // Comparing with the room left refuses a piece before it is copied: with maxSize 10 and 8
    // bytes held, 2 more fit and 3 throw.
    if (piece.size() > maxSize - body.size())
        throw SizeOverflowError();
    body += piece;
}

} // namespace

HttpStream::HttpStream(HttpReply* reply, std::chrono::milliseconds idleTimeout)
    : reply_(reply)
    , idleTimeout_(idleTimeout) {}

HttpStream::~HttpStream() = default;

// A reader may be resumed by the reply's own signal, so the reply goes later; its connection ends now.
void HttpStream::ReplyDeleter::operator()(HttpReply* reply) const {
    reply->Abort();
    reply->deleteLater();
}

int HttpStream::StatusCode() const {
    return reply_->StatusCode();
}

bool HttpStream::IsSuccessStatus() const {
    // The status is 0 until the head has arrived, so the answer is false before then.
    const int status = StatusCode();
    return status >= 200 && status <= 299;
}

std::optional<qint64> HttpStream::ContentLength() const {
    return reply_->ContentLength();
}

QUrl HttpStream::RedirectTarget() const {
    static constexpr std::array RedirectStatuses{301, 302, 303, 307, 308};
    const QByteArray location = reply_->HeaderValue(QByteArrayLiteral("Location"));
    if (location.isEmpty() || std::ranges::find(RedirectStatuses, StatusCode()) == RedirectStatuses.end())
        return {};
    // A Location may be relative: "/new" keeps the reply's scheme and host and replaces its path.
    return reply_->Url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
}

bool HttpStream::IsTransportFailure() const {
    return reply_->ErrorKind() != HttpReply::Error::None;
}

void HttpStream::ThrowIfRequestFailed(const CancellationToken& token) const {
    // Cancellation is asked first because it aborts the reply, which would otherwise surface below
    // as a failed request.
    token.ThrowIfCancellationRequested();
    // HeadTooLarge also counts as a transport failure, so it has to be picked out before the
    // general test.
    if (reply_->ErrorKind() == HttpReply::Error::HeadTooLarge)
        throw SizeOverflowError();
    if (IsTransportFailure())
        throw HttpRequestError(reply_->ErrorString());
}

QCoro::Task<void> HttpStream::WaitForHeadersAsync(CancellationToken token) {
    CancellationWatcher watcher(token);
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &HttpReply::Abort);
    // The state is tested before waiting, since a head that has already arrived may bring no
    // further signal.
    while (!reply_->IsFinished() && !reply_->HeadArrived() && !token.IsCancellationRequested())
        co_await NextSignal(reply_.get(), &HttpReply::progressed);
    ThrowIfRequestFailed(token);
}

QCoro::Task<void> HttpStream::WaitForMoreAsync(CancellationToken token) {
    const auto idle = CancellationTokenSource::CreateLinked({token});
    // Each wait starts its own timer, so the limit bounds the silence between two steps and not
    // the whole transfer.
    idle->CancelAfter(idleTimeout_);
    CancellationWatcher watcher(idle->Token());
    QObject::connect(&watcher, &CancellationWatcher::cancelled, reply_.get(), &HttpReply::Abort);
    co_await NextSignal(reply_.get(), &HttpReply::progressed);
    // The linked source is cancelled by the caller's token too. A caller tells a time-out from its
    // own cancellation by asking its token.
    token.ThrowIfCancellationRequested();
    if (idle->IsCancellationRequested())
        throw OperationCanceledError();
}

QCoro::Task<QByteArray> HttpStream::ReadAllAsync(CancellationToken token, qint64 maxSize) {
    // Draining as the body comes keeps the bounded read buffer from stalling the transfer.
    QByteArray body;
    while (!reply_->IsFinished()) {
        AppendBounded(body, reply_->ReadAll(), maxSize);
        co_await WaitForMoreAsync(token);
    }
    // Checked before the body is returned, so a transfer that broke off throws instead of passing
    // for a shorter body.
    ThrowIfRequestFailed(token);
    // The last bytes can arrive together with the end, after the loop's last drain.
    AppendBounded(body, reply_->ReadAll(), maxSize);
    co_return body;
}

QCoro::Task<qint64> HttpStream::ReadAsync(char* buffer, qint64 maxSize, CancellationToken token) {
    for (;;) {
        token.ThrowIfCancellationRequested();
        // Buffered bytes go out before the end is looked at, so what arrived ahead of a failure is
        // still delivered.
        if (reply_->BytesAvailable() > 0)
            co_return reply_->Read(buffer, maxSize);
        if (reply_->IsFinished()) {
            if (IsTransportFailure())
                throw IoError(reply_->ErrorString());
            co_return 0;
        }
        co_await WaitForMoreAsync(token);
    }
}

} // namespace Tarnwick::Services
