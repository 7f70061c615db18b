/*
 * Writes a file to the client's socket through the responder, keeping the announced length and the
 * bytes sent apart so that they can disagree. Start creates the object on the heap, and
 * SendHeaders sends the headers and the first piece. From then on the socket's bytesWritten signal
 * drives SendMore until sent_ reaches bodyLength_. The object owns itself and goes through
 * deleteLater, so nothing else may delete it.
 */
#include "ImageSender.h"

#include <QTcpSocket>

namespace Tarnwick::Tools {
namespace {

constexpr qint64 PieceSize = 64 * 1024;
// Caps what waits in the socket at 256 KiB, so a large image is not buffered whole.
constexpr qint64 MaxPendingBytes = 4 * PieceSize;

qint64 BodyLength(qint64 fileSize, ImageSender::Fault fault) {
    switch (fault) {
    case ImageSender::Fault::ExtraByte:
        return fileSize + 1;
    case ImageSender::Fault::MissingByte:
        return fileSize - 1;
    default:
        return fileSize;
    }
}

} // namespace

void ImageSender::Start(const QString& path, Fault fault, QHttpServerResponder&& responder) {
    auto* sender = new ImageSender(path, fault, std::move(responder));
    sender->SendHeaders();
}

ImageSender::ImageSender(const QString& path, Fault fault, QHttpServerResponder&& responder)
    : file_(path)
    , fault_(fault)
    , responder_(std::move(responder)) {
    QTcpSocket* socket = responder_.socket();
    connect(socket, &QTcpSocket::bytesWritten, this, &ImageSender::SendMore);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void ImageSender::SendHeaders() {
    if (!file_.open(QIODevice::ReadOnly)) {
        responder_.write(QHttpServerResponder::StatusCode::NotFound);
        deleteLater();
        return;
    }
    // For a file of 1000 bytes, BreakBody announces 1000 and sends 500, while MissingByte
    // announces and sends 999.
    const qint64 announced = fault_ == Fault::BreakBody ? file_.size() : BodyLength(file_.size(), fault_);
    bodyLength_ = fault_ == Fault::BreakBody ? file_.size() / 2 : announced;
    responder_.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder_.writeHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream"));
    responder_.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(announced));
    responder_.writeBody(NextPiece());
    SendMore();
}

void ImageSender::SendMore() {
    QTcpSocket* socket = responder_.socket();
    if (fault_ == Fault::StallBody)
        return;
    while (sent_ < bodyLength_ && socket->bytesToWrite() < MaxPendingBytes)
        socket->write(NextPiece());
    // Finishing waits for an empty socket buffer too, because the last piece may be queued but not
    // yet sent.
    if (sent_ < bodyLength_ || socket->bytesToWrite() > 0)
        return;
    // The disconnected signal then deletes the object.
    if (fault_ == Fault::BreakBody)
        socket->disconnectFromHost();
    else
        deleteLater();
}

QByteArray ImageSender::NextPiece() {
    QByteArray piece = file_.read(qMin(PieceSize, bodyLength_ - sent_));
    // XOR with a non-zero value is sure to change the byte; sent_ is zero for the first piece
    // alone.
    if (fault_ == Fault::WrongDigest && sent_ == 0 && !piece.isEmpty())
        piece[0] = char(piece[0] ^ 0x5a);
    // Adds the surplus byte once the file is used up, which brings sent_ up to bodyLength_ and
    // lets SendMore finish.
    if (fault_ == Fault::ExtraByte && file_.atEnd() && sent_ + piece.size() < bodyLength_)
        piece.append('\0');
    sent_ += piece.size();
    return piece;
}

} // namespace Tarnwick::Tools
