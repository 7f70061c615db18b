#pragma once

#include "Services/Backend/HttpBodyDecoder.h"
#include "Services/Backend/HttpHeadParser.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QSslSocket>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace Tarnwick::Services {

// One HTTP/1.1 exchange on a connection of its own (TLS for https), closed when the answer has been read,
// made directly or through the desktop's proxy for its address as Qt's system configuration gives it. The
// answer's head is read within HttpHeadParser's bounds and refused at the byte that passes one; its body is
// decoded into a buffer of at most ReadBufferSize bytes, and the socket is read no further while that is
// full, so a reader slower than the server holds the server back instead of the memory growing. Starts at
// once; progressed tells of every step: the head, more body, the end.
class HttpReply : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 ReadBufferSize = 1024 * 1024;
    // Interim answers (100 Continue and the like) that may come before the answer itself.
    static constexpr int MaxInterimHeads = 8;

    enum class Error { None, Connection, HeadTooLarge, Protocol, Aborted };

    // The request's address, raw headers and the method and body given; the client adds Host,
    // Content-Length and Connection itself.
    HttpReply(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body);
    ~HttpReply() override;

    const QUrl& Url() const { return url_; }
    bool HeadArrived() const { return body_.has_value(); }
    bool IsFinished() const { return finished_; }
    Error ErrorKind() const { return error_; }
    QString ErrorString() const { return errorString_; }

    int StatusCode() const { return HeadArrived() ? head_.StatusCode() : 0; }
    // The first value of that header of the answer; empty when there is none.
    QByteArray HeaderValue(const QByteArray& name) const { return head_.Value(name); }
    // The body's length when the head announced it as such.
    std::optional<qint64> ContentLength() const { return contentLength_; }

    // Body bytes decoded and not read yet. Reading never emits progressed itself.
    qint64 BytesAvailable() const { return decoded_.size(); }
    qint64 Read(char* data, qint64 maxSize);
    QByteArray ReadAll();
    // Ends the exchange at once and closes its connection; the reply fails as Aborted unless it had ended.
    void Abort();

signals:
    void progressed();

private:
    void Connect();
    void SendRequest();
    void ProcessInput();
    void ProcessInputLater();
    bool TakeHead();
    bool TakeBody();
    void StartBody();
    bool ChooseFraming(HttpBodyDecoder::Framing& framing);
    void InputEnded();
    void OnSocketError(QAbstractSocket::SocketError error);
    void Finish();
    void Fail(Error error, const QString& text);
    void CloseConnection();

    QUrl url_;
    QByteArray method_;
    QByteArray requestBytes_;
    std::unique_ptr<QSslSocket> socket_;
    HttpHeadParser head_;
    int interimHeads_ = 0;
    std::optional<HttpBodyDecoder> body_;
    std::optional<qint64> contentLength_;
    QByteArray input_;
    QByteArray decoded_;
    bool processingQueued_ = false;
    bool inputEnded_ = false;
    bool finished_ = false;
    Error error_ = Error::None;
    QString errorString_;
};

} // namespace Tarnwick::Services
