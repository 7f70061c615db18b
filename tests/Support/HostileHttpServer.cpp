/*
 * Plays scripted HTTP answers over loopback, driven by socket signals, so the owning thread's
 * event loop has to run. Each accepted connection collects its bytes in a buffer of its own until
 * one request is complete. That request is recorded and compared with the answers in the order
 * they were added; the first matching prefix wins, and a 404 goes out when none fits. An answer
 * has to be added before the request it is meant for arrives.
 */
#include "Support/HostileHttpServer.h"

#include <QSslServer>
#include <QTcpSocket>

namespace Tarnwick::Tests {
namespace {

// Counted in copies of the answer's body, not in bytes: a 1000-byte body is topped up until about
// 16000 bytes wait in the socket.
constexpr qint64 EndlessPieceCount = 16;

QByteArray RequestPath(const QByteArray& request) {
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    return words.value(1);
}

// True once the head and as many body bytes as its Content-Length announces have arrived.
bool IsWhole(const QByteArray& request) {
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // Stays 0 when the header is absent or its value is no number, so such a request counts as
    // whole at the end of its head.
    qint64 bodyLength = 0;
    for (const QByteArray& line : request.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            bodyLength = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    // The 4 is the blank line "\r\n\r\n" itself: with the head ending at 60 and a Content-Length
    // of 10, the request is whole from 74 bytes on.
    return request.size() >= headEnd + 4 + bodyLength;
}

std::unique_ptr<QTcpServer> NewServer(const std::optional<QSslConfiguration>& tls) {
    if (!tls)
        return std::make_unique<QTcpServer>();
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(*tls);
    return server;
}

} // namespace

// A TLS connection becomes pending once its handshake is done, so both kinds are taken from there.
HostileHttpServer::HostileHttpServer(const std::optional<QSslConfiguration>& tls)
    : server_(NewServer(tls)) {
    // No port is given, so the system picks a free one; BaseUrl reads it back from the server.
    server_->listen(QHostAddress::LocalHost);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &HostileHttpServer::Accept);
}

QByteArray HostileHttpServer::Head(int status, const QList<QByteArray>& headers) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
    for (const QByteArray& header : headers)
        head += header + "\r\n";
    return head + "\r\n";
}

HostileHttpServer::Answer HostileHttpServer::Json(const QByteArray& pathPrefix, const QByteArray& json) {
    return {
        pathPrefix,
        Head(200, {"Content-Type: application/json", "Content-Length: " + QByteArray::number(json.size())}),
        json, BodyMode::Whole};
}

QUrl HostileHttpServer::BaseUrl() const {
    const bool tls = dynamic_cast<QSslServer*>(server_.get()) != nullptr;
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                    .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort()));
}

void HostileHttpServer::Accept() {
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++closedConnections_; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            // Comparing before and after the append serves a connection once only: bytes that
            // follow a whole request are stored but bring no second answer.
            const bool wasWhole = IsWhole(*received);
            *received += socket->readAll();
            if (!wasWhole && IsWhole(*received))
                Serve(socket, *received);
        });
    }
}

void HostileHttpServer::Serve(QTcpSocket* socket, const QByteArray& request) {
    requests_.append(request);
    const QByteArray path = RequestPath(request);
    for (const Answer& answer : std::as_const(answers_)) {
        if (!path.startsWith(answer.pathPrefix))
            continue;
        socket->write(answer.head);
        socket->write(answer.body);
        // The close waits until the queued bytes are written, so the body is not cut short.
        // StallAfter takes neither branch and leaves the socket open.
        if (answer.mode == BodyMode::Whole)
            socket->disconnectFromHost();
        if (answer.mode == BodyMode::Endless) {
            // A few pieces stay queued, so the sender never runs ahead of the reader by much.
            const QByteArray piece = answer.body;
            // The head and first body written above set off the first bytesWritten; each later one
            // refills the queue. An empty body makes the limit 0, so the loop ends at once.
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket, piece] {
                while (socket->bytesToWrite() < EndlessPieceCount * piece.size())
                    socket->write(piece);
            });
        }
        return;
    }
    socket->write(Head(404, {"Content-Length: 0"}));
    socket->disconnectFromHost();
}

} // namespace Tarnwick::Tests
