#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace Tarnwick::Tests {

// A loopback HTTP proxy standing in for the desktop's: it records the head of every request it receives and
// answers CONNECT as the test chose. Tunnel joins every CONNECT, whatever host it names, to one loopback
// port, so that a host only the proxy knows can be reached through it; Refuse answers 403 and closes; Close
// closes unanswered. With credentials required, a request without them is answered 407 with a Basic
// challenge on the same connection, as real proxies ask for them.
class ConnectProxy : public QObject {
public:
    enum class Behaviour { Tunnel, Refuse, Close };

    explicit ConnectProxy(Behaviour behaviour, quint16 tunnelPort = 0);

    // Tunnels only requests whose Proxy-Authorization carries this user and password.
    void RequireCredentials(const QByteArray& user, const QByteArray& password);
    // 127.0.0.1 and the port it listens on, for a proxy URL.
    QString HostAndPort() const;
    // The request heads in the order they arrived, each line ending in CR LF, and their first lines.
    const QList<QByteArray>& Heads() const { return heads_; }
    QList<QByteArray> RequestLines() const;

private:
    void Accept();
    void Answer(QTcpSocket* client, const QByteArray& head, const QByteArray& rest);
    bool HasCredentials(const QByteArray& head) const;
    void OpenTunnel(QTcpSocket* client, const QByteArray& rest);

    QTcpServer server_;
    Behaviour behaviour_;
    quint16 tunnelPort_;
    QByteArray requiredAuthorization_;
    QList<QByteArray> heads_;
};

} // namespace Tarnwick::Tests
