#pragma once

#include <QByteArray>

namespace Tarnwick::Services {

// Takes the body of an HTTP/1.1 answer out of the bytes that follow its head, in the framing the head
// announced: a known length, chunks (with their sizes and trailer fields taken out), or everything until the
// server closes the connection. A chunk's size line and the trailer are bounded like a head's lines.
class HttpBodyDecoder {
public:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class State { Reading, Complete, Malformed };

    static constexpr qsizetype MaxLineSize = 4 * 1024;
    static constexpr qsizetype MaxTrailerSize = 64 * 1024;

    explicit HttpBodyDecoder(Framing framing, qint64 length = 0);

    // Moves body bytes from the front of input to the end of output, at most room of them, and leaves what
    // it could not take yet in input.
    State Decode(QByteArray& input, QByteArray& output, qint64 room);
    // What the end of the connection means: the end of a body read until then, a cut-off body otherwise.
    State InputEnded();
    State CurrentState() const { return state_; }

private:
    enum class ChunkStep { SizeLine, Data, DataEnd, Trailer };

    void TakeData(QByteArray& input, QByteArray& output, qint64 room);
    void DecodeChunked(QByteArray& input, QByteArray& output, qint64 room);
    // Takes one whole line from input into line_; false while the line has not ended yet.
    bool TakeLine(QByteArray& input, qsizetype maxSize);
    void TakeSizeLine();
    void TakeDataEnd();
    void TakeTrailerLine();

    Framing framing_;
    State state_ = State::Reading;
    qint64 remaining_ = 0;
    ChunkStep step_ = ChunkStep::SizeLine;
    QByteArray line_;
    qsizetype trailerSize_ = 0;
};

} // namespace Tarnwick::Services
