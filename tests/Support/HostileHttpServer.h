#pragma once

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <memory>
#include <optional>

namespace Tarnwick::Tests {

// A loopback HTTP server that misbehaves on purpose, for the faults the backend stand-in cannot show: each
// request (once its head and the body its Content-Length announces have arrived) is answered by the first
// answer whose path prefix matches its path, with the answer's head (status line and headers) and then its
// body sent whole, sent again and again without end, or sent once and then nothing while the connection stays
// open. Given a TLS configuration, it speaks HTTPS with that certificate.
class HostileHttpServer : public QObject {
public:
    enum class BodyMode { Whole, Endless, StallAfter };

    struct Answer {
        QByteArray pathPrefix;
        QByteArray head;
        QByteArray body;
        BodyMode mode = BodyMode::Whole;
    };

    explicit HostileHttpServer(const std::optional<QSslConfiguration>& tls = std::nullopt);

    // A head with the status and the headers given, ending in the empty line.
    static QByteArray Head(int status, const QList<QByteArray>& headers);
    // A whole JSON reply with its Content-Length.
    static Answer Json(const QByteArray& pathPrefix, const QByteArray& json);

    void Add(Answer answer) { answers_.append(std::move(answer)); }
    QUrl BaseUrl() const;
    // The raw requests (head and body) in the order they arrived.
    const QList<QByteArray>& Requests() const { return requests_; }
    // Connections that have ended so far; the server itself ends only those it answered whole.
    int ClosedConnections() const { return closedConnections_; }

private:
    void Accept();
    void Serve(QTcpSocket* socket, const QByteArray& request);

    std::unique_ptr<QTcpServer> server_;
    QList<Answer> answers_;
    QList<QByteArray> requests_;
    int closedConnections_ = 0;
};

} // namespace Tarnwick::Tests
