#include "Services/Backend/HttpReply.h"

#include <QCoreApplication>
#include <QNetworkProxy>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tarnwick::Services {
namespace {

// How much is taken from the socket at a time.
constexpr qint64 InputPieceSize = 64 * 1024;
// More digits could pass what a qint64 holds; no body comes near it.
constexpr qsizetype MaxLengthDigits = 18;

QByteArray HostField(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
}

QByteArray UserAgent() {
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    return (version.isEmpty() ? name : name + QLatin1Char('/') + version).toUtf8();
}

// GET and HEAD carry no body; every other method says how long its body is, an empty one included.
bool AnnouncesBodyLength(const QByteArray& method, const QByteArray& body) {
    return !body.isEmpty() || (method != "GET" && method != "HEAD");
}

QByteArray RequestBytes(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body) {
    const QUrl& url = request.url();
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: " + HostField(url) + "\r\n";
    for (const QByteArray& name : request.rawHeaderList())
        head += name + ": " + request.rawHeader(name) + "\r\n";
    if (AnnouncesBodyLength(method, body))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "User-Agent: " + UserAgent() + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    return head + body;
}

// The desktop's proxy for this address as Qt's system configuration gives it (https_proxy for https,
// http_proxy otherwise and as the fallback, no_proxy obeyed, credentials from the proxy's URL, loopback
// direct): the first one a socket can speak. Asking with the whole address is what finds https_proxy; a
// socket left to look up its own proxy asks without the scheme and gets http_proxy alone.
QNetworkProxy ProxyFor(const QUrl& url) {
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    const auto spoken = std::ranges::find_if(proxies, [](const QNetworkProxy& proxy) {
        return proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::HttpProxy ||
               proxy.type() == QNetworkProxy::Socks5Proxy;
    });
    return spoken == proxies.end() ? QNetworkProxy(QNetworkProxy::NoProxy) : *spoken;
}

bool IsDigits(const QByteArray& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

HttpReply::HttpReply(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body)
    : url_(request.url())
    , method_(method)
    , requestBytes_(RequestBytes(request, method, body))
    , socket_(std::make_unique<QSslSocket>()) {
    socket_->setReadBufferSize(ReadBufferSize);
    connect(socket_.get(), &QAbstractSocket::readyRead, this, &HttpReply::ProcessInput);
    connect(socket_.get(), &QAbstractSocket::disconnected, this, &HttpReply::InputEnded);
    connect(socket_.get(), &QAbstractSocket::errorOccurred, this, &HttpReply::OnSocketError);
    Connect();
}

HttpReply::~HttpReply() {
    CloseConnection();
}

// A proxy that fails (refuses or closes the connection, refuses the tunnel, cannot be found) fails the
// exchange through OnSocketError like an unreachable server.
void HttpReply::Connect() {
    const QString host = url_.host();
    socket_->setProxy(ProxyFor(url_));
    if (url_.scheme() == QLatin1String("https")) {
        connect(socket_.get(), &QSslSocket::encrypted, this, &HttpReply::SendRequest);
        socket_->connectToHostEncrypted(host, quint16(url_.port(443)));
    } else if (url_.scheme() == QLatin1String("http")) {
        connect(socket_.get(), &QAbstractSocket::connected, this, &HttpReply::SendRequest);
        socket_->connectToHost(host, quint16(url_.port(80)));
    } else {
        QMetaObject::invokeMethod(
            this,
            [this] {
                Fail(Error::Connection, QStringLiteral("The scheme %1 is not spoken.").arg(url_.scheme()));
            },
            Qt::QueuedConnection);
    }
}

void HttpReply::SendRequest() {
    socket_->write(requestBytes_);
    requestBytes_.clear();
}

qint64 HttpReply::Read(char* data, qint64 maxSize) {
    const qint64 size = std::min<qint64>(maxSize, decoded_.size());
    std::memcpy(data, decoded_.constData(), size_t(size));
    decoded_.remove(0, size);
    if (size > 0)
        ProcessInputLater();
    return size;
}

QByteArray HttpReply::ReadAll() {
    QByteArray all = std::exchange(decoded_, QByteArray());
    if (!all.isEmpty())
        ProcessInputLater();
    return all;
}

// Room in the buffer again: what waits in the socket can now be taken. That happens from the event loop,
// so that progressed never comes inside a reader's own call, before it could wait for it.
void HttpReply::ProcessInputLater() {
    if (std::exchange(processingQueued_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            processingQueued_ = false;
            ProcessInput();
        },
        Qt::QueuedConnection);
}

void HttpReply::Abort() {
    Fail(Error::Aborted, QStringLiteral("The request was ended before its answer."));
}

void HttpReply::ProcessInput() {
    const bool headBefore = HeadArrived();
    const qint64 decodedBefore = decoded_.size();
    while (!finished_ && (HeadArrived() ? TakeBody() : TakeHead())) {
    }
    if (!finished_ && inputEnded_ && input_.isEmpty() && socket_->bytesAvailable() == 0) {
        if (!HeadArrived())
            Fail(Error::Connection, QStringLiteral("The server closed the connection without an answer."));
        else if (body_->InputEnded() == HttpBodyDecoder::State::Complete)
            Finish();
        else
            Fail(Error::Connection, QStringLiteral("The connection closed before the whole answer arrived."));
    }
    if (!finished_ && (HeadArrived() != headBefore || decoded_.size() != decodedBefore))
        emit progressed();
}

// Feeds the head parser what has arrived; false when nothing more can be done until more arrives.
bool HttpReply::TakeHead() {
    if (input_.isEmpty())
        input_ = socket_->read(InputPieceSize);
    if (input_.isEmpty())
        return false;
    switch (head_.Feed(input_)) {
    case HttpHeadParser::State::Reading:
        return true;
    case HttpHeadParser::State::TooLarge:
        Fail(Error::HeadTooLarge, QStringLiteral("The answer's head passes the size a head may have."));
        return false;
    case HttpHeadParser::State::Malformed:
        Fail(Error::Protocol, QStringLiteral("The answer's head is not HTTP/1.1."));
        return false;
    case HttpHeadParser::State::Complete:
        StartBody();
        return !finished_;
    }
    return false;
}

// Decodes what has arrived into the buffer while it has room; false when nothing more can be done now.
bool HttpReply::TakeBody() {
    const qint64 room = ReadBufferSize - decoded_.size();
    if (room <= 0)
        return false;
    if (input_.isEmpty())
        input_ = socket_->read(std::min(room, InputPieceSize));
    if (input_.isEmpty())
        return false;
    switch (body_->Decode(input_, decoded_, room)) {
    case HttpBodyDecoder::State::Reading:
        return true;
    case HttpBodyDecoder::State::Complete:
        Finish();
        return false;
    case HttpBodyDecoder::State::Malformed:
        Fail(Error::Protocol, QStringLiteral("The answer's body does not keep to its framing."));
        return false;
    }
    return false;
}

void HttpReply::StartBody() {
    const int status = head_.StatusCode();
    if (status < 200) {
        if (++interimHeads_ > MaxInterimHeads)
            Fail(Error::Protocol,
                 QStringLiteral("The server sent no answer after %1 interim ones.").arg(MaxInterimHeads));
        head_ = HttpHeadParser();
        return;
    }
    HttpBodyDecoder::Framing framing = HttpBodyDecoder::Framing::UntilClose;
    if (!ChooseFraming(framing)) {
        Fail(Error::Protocol, QStringLiteral("The answer's head gives no usable length."));
        return;
    }
    body_.emplace(framing, contentLength_.value_or(0));
    if (body_->CurrentState() == HttpBodyDecoder::State::Complete)
        Finish();
}

// The length rules of HTTP/1.1: no body for HEAD, 204 and 304; a transfer coding ending in chunked before
// any length; one Content-Length (repeated alike at most); else all until the connection closes.
bool HttpReply::ChooseFraming(HttpBodyDecoder::Framing& framing) {
    using Framing = HttpBodyDecoder::Framing;
    const int status = head_.StatusCode();
    if (method_ == "HEAD" || status == 204 || status == 304) {
        framing = Framing::None;
        return true;
    }
    const QByteArray codings = head_.Values("Transfer-Encoding").join(',').toLower();
    if (!codings.isEmpty()) {
        framing = codings.split(',').last().trimmed() == "chunked" ? Framing::Chunked : Framing::UntilClose;
        return true;
    }
    QList<QByteArray> lengths;
    for (const QByteArray& value : head_.Values("Content-Length"))
        for (const QByteArray& length : value.split(','))
            lengths.append(length.trimmed());
    if (lengths.isEmpty())
        return true;
    if (!IsDigits(lengths.first()) || lengths.first().size() > MaxLengthDigits ||
        lengths.count(lengths.first()) != lengths.size())
        return false;
    contentLength_ = lengths.first().toLongLong();
    framing = Framing::Length;
    return true;
}

void HttpReply::InputEnded() {
    inputEnded_ = true;
    ProcessInput();
}

// The server closing its side is the end of the input, not a failure in itself.
void HttpReply::OnSocketError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
        InputEnded();
    else
        Fail(Error::Connection, socket_->errorString());
}

void HttpReply::Finish() {
    if (finished_)
        return;
    finished_ = true;
    CloseConnection();
    emit progressed();
}

void HttpReply::Fail(Error error, const QString& text) {
    if (finished_)
        return;
    error_ = error;
    errorString_ = text;
    Finish();
}

void HttpReply::CloseConnection() {
    socket_->disconnect(this);
    socket_->abort();
}

} // namespace Tarnwick::Services
