/*
 * Listens on a loopback port and collects each client's bytes until a blank line completes a
 * request head, which is logged and checked for credentials. Answer then either writes a refusal,
 * closes, or passes the socket to OpenTunnel, which connects it to tunnelPort_ and relays bytes.
 * Everything runs through socket signals, so the thread that owns the proxy must keep its event
 * loop turning.
 */
#include "Support/ConnectProxy.h"

#include <QTcpSocket>

#include <memory>

namespace Tarnwick::Tests {
namespace {

const QByteArray HeadEnd = QByteArrayLiteral("\r\n\r\n");

// Sends what waits on one side to the other.
void Forward(QTcpSocket* from, QTcpSocket* to) {
    to->write(from->readAll());
}

} // namespace

ConnectProxy::ConnectProxy(Behaviour behaviour, quint16 tunnelPort)
    : behaviour_(behaviour)
    , tunnelPort_(tunnelPort) {
    // No port is given, so the system picks a free one; HostAndPort reads it back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &ConnectProxy::Accept);
}

void ConnectProxy::RequireCredentials(const QByteArray& user, const QByteArray& password) {
    // The prefix keeps this from ever being empty, and empty means no check, so even a blank user
    // and password switch the check on.
    requiredAuthorization_ = "basic " + (user + ':' + password).toBase64();
}

QString ConnectProxy::HostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
}

QList<QByteArray> ConnectProxy::RequestLines() const {
    QList<QByteArray> lines;
    for (const QByteArray& head : heads_)
        lines.append(head.left(head.indexOf("\r\n")));
    return lines;
}

void ConnectProxy::Accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        // One buffer per connection, kept alive by the handler that captures it, since a head may
        // be split over several reads.
        auto received = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client, received] {
            *received += client->readAll();
            for (qsizetype end = received->indexOf(HeadEnd); end >= 0; end = received->indexOf(HeadEnd)) {
                // Keeps the last line's CR LF and drops the blank line: for "CONNECT a:1 HTTP/1.1"
                // and its blank line, end is 20, so 22 bytes are kept and 24 removed.
                const QByteArray head = received->left(end + 2);
                received->remove(0, end + HeadEnd.size());
                heads_.append(head);
                if (!(requiredAuthorization_.isEmpty() || HasCredentials(head))) {
                    client->write("HTTP/1.1 407 Credentials Required\r\n"
                                  "Proxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n");
                    // The connection stays open for another try, which may already be in the
                    // buffer.
                    continue;
                }
                Answer(client, head, *received);
                // Answer has closed the socket or given it to the tunnel, so what is left in the
                // buffer must not be parsed as another head.
                return;
            }
        });
    }
}

void ConnectProxy::Answer(QTcpSocket* client, const QByteArray& head, const QByteArray& rest) {
    switch (behaviour_) {
    case Behaviour::Tunnel:
        if (head.startsWith("CONNECT ")) {
            OpenTunnel(client, rest);
            return;
        }
        client->write("HTTP/1.1 405 Only CONNECT\r\nContent-Length: 0\r\n\r\n");
        break;
    case Behaviour::Refuse:
        client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        break;
    case Behaviour::Close:
        break;
    }
    // Closing waits until written bytes are sent, so a refusal still reaches the client; Close
    // arrives here with nothing written.
    client->disconnectFromHost();
}

bool ConnectProxy::HasCredentials(const QByteArray& head) const {
    for (const QByteArray& line : head.split('\n')) {
        // Trimming removes the CR that splitting at LF leaves behind.
        const QByteArray field = line.trimmed().toLower();
        if (field.startsWith("proxy-authorization:") &&
            field.mid(field.indexOf(':') + 1).trimmed() == requiredAuthorization_.toLower())
            return true;
    }
    return false;
}

// The client sends nothing more until it has the 200; from then on bytes pass both ways as they come, and
// either side closing closes the other once what it sent has been passed on.
void ConnectProxy::OpenTunnel(QTcpSocket* client, const QByteArray& rest) {
    // Without this the head parser would go on consuming bytes that belong to the tunnel.
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    auto* target = new QTcpSocket(client);
    // The 200 waits for the target to connect. rest is captured by value because the buffer it
    // refers to belongs to the handler just disconnected.
    connect(target, &QTcpSocket::connected, client, [client, target, rest] {
        client->write("HTTP/1.1 200 Connection Established\r\n\r\n");
        target->write(rest);
        // Picks up bytes that came while no readyRead handler was attached; they follow rest,
        // which keeps the order.
        Forward(client, target);
        connect(client, &QTcpSocket::readyRead, target, [client, target] { Forward(client, target); });
        connect(target, &QTcpSocket::readyRead, client, [client, target] { Forward(target, client); });
    });
    connect(target, &QTcpSocket::disconnected, client, [client, target] {
        Forward(target, client);
        client->disconnectFromHost();
    });
    connect(client, &QTcpSocket::disconnected, target, [client, target] {
        Forward(client, target);
        target->disconnectFromHost();
    });
    // Also covers a target that cannot be reached: connected never fires, so the client is closed
    // without a 200.
    connect(target, &QTcpSocket::errorOccurred, client, [client, target] {
        Forward(target, client);
        client->disconnectFromHost();
    });
    target->connectToHost(QHostAddress::LocalHost, tunnelPort_);
}

} // namespace Tarnwick::Tests
