#pragma once

#include <QFile>
#include <QHttpServerResponder>
#include <QObject>

namespace Tarnwick::Tools {

// Streams one image file to a client in pieces as the socket drains, optionally misbehaving: one byte more
// or less than the file, a changed first byte, a stall after the first piece, or a connection that breaks
// off halfway while the announced length is the file's. Deletes itself when done.
class ImageSender : public QObject {
    Q_OBJECT

public:
    enum class Fault { None, ExtraByte, MissingByte, WrongDigest, StallBody, BreakBody };

    static void Start(const QString& path, Fault fault, QHttpServerResponder&& responder);

private:
    ImageSender(const QString& path, Fault fault, QHttpServerResponder&& responder);

    void SendHeaders();
    void SendMore();
    QByteArray NextPiece();

    QFile file_;
    Fault fault_;
    QHttpServerResponder responder_;
    qint64 bodyLength_ = 0;
    qint64 sent_ = 0;
};

} // namespace Tarnwick::Tools
