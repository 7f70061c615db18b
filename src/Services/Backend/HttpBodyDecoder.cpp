/*
 * Turns the raw bytes after a reply's head into body bytes, resumable at any byte boundary. Decode
 * hands plain framings straight to TakeData, while DecodeChunked runs a cycle of size line, data
 * and line end until a chunk of size zero leads to the trailer. The step, the bytes still due and
 * a half-received line are kept between calls, so a piece may stop anywhere. Once the state is no
 * longer Reading, further calls leave input and output alone.
 */
#include "Services/Backend/HttpBodyDecoder.h"

#include <algorithm>

namespace Tarnwick::Services {
namespace {

QByteArray WithoutLineEnd(QByteArray line) {
    // The line must end with a line feed, which TakeLine has seen to before its callers get here;
    // a carriage return before it is optional.
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool IsHexDigits(const QByteArray& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Sixteen hex digits already pass any length a body could have.
constexpr qsizetype MaxChunkSizeDigits = 15;

} // namespace

HttpBodyDecoder::HttpBodyDecoder(Framing framing, qint64 length)
    : framing_(framing)
    , remaining_(length) {
    if (framing_ == Framing::None || (framing_ == Framing::Length && remaining_ == 0))
        state_ = State::Complete;
}

HttpBodyDecoder::State HttpBodyDecoder::Decode(QByteArray& input, QByteArray& output, qint64 room) {
    if (state_ != State::Reading)
        return state_;
    if (framing_ == Framing::Chunked)
        DecodeChunked(input, output, room);
    else
        TakeData(input, output, room);
    return state_;
}

HttpBodyDecoder::State HttpBodyDecoder::InputEnded() {
    if (state_ == State::Reading)
        state_ = framing_ == Framing::UntilClose ? State::Complete : State::Malformed;
    return state_;
}

void HttpBodyDecoder::TakeData(QByteArray& input, QByteArray& output, qint64 room) {
    qint64 size = std::min<qint64>(input.size(), room);
    if (framing_ != Framing::UntilClose)
        size = std::min(size, remaining_);
    output.append(input.constData(), size);
    input.remove(0, size);
    if (framing_ == Framing::UntilClose)
        return;
    remaining_ -= size;
    if (remaining_ > 0)
        return;
    if (framing_ == Framing::Length)
        state_ = State::Complete;
    else
        step_ = ChunkStep::DataEnd;
}

void HttpBodyDecoder::DecodeChunked(QByteArray& input, QByteArray& output, qint64 room) {
    while (state_ == State::Reading && !input.isEmpty()) {
        if (step_ == ChunkStep::Data) {
            const qsizetype outputBefore = output.size();
            TakeData(input, output, room);
            // Chunks decoded in one call share the same room: with room 10, a chunk of 6 leaves 4
            // for the next.
            room -= output.size() - outputBefore;
            if (step_ == ChunkStep::Data)
                return;
            continue;
        }
        const qsizetype maxSize = step_ == ChunkStep::Trailer ? MaxTrailerSize - trailerSize_ : MaxLineSize;
        if (!TakeLine(input, maxSize))
            return;
        if (step_ == ChunkStep::SizeLine)
            TakeSizeLine();
        else if (step_ == ChunkStep::DataEnd)
            TakeDataEnd();
        else
            TakeTrailerLine();
        line_.clear();
    }
}

bool HttpBodyDecoder::TakeLine(QByteArray& input, qsizetype maxSize) {
    const qsizetype lineEnd = input.indexOf('\n');
    const qsizetype pieceSize = lineEnd < 0 ? input.size() : lineEnd + 1;
    // Checked before appending, so an endless line is refused without being stored past the limit.
    if (line_.size() + pieceSize > maxSize) {
        state_ = State::Malformed;
        return false;
    }
    line_.append(input.constData(), pieceSize);
    input.remove(0, pieceSize);
    return lineEnd >= 0;
}

// "1a3f" or "1a3f;name=value": the extensions after the semicolon carry nothing this client uses.
void HttpBodyDecoder::TakeSizeLine() {
    const QByteArray line = WithoutLineEnd(line_);
    const qsizetype extensions = line.indexOf(';');
    const QByteArray digits = (extensions < 0 ? line : line.left(extensions)).trimmed();
    // The value of 1a3f is 6719; fifteen digits give at most 2^60 - 1, which fits a qint64, and
    // leading zeros count towards the limit.
    if (!IsHexDigits(digits) || digits.size() > MaxChunkSizeDigits) {
        state_ = State::Malformed;
        return;
    }
    remaining_ = digits.toLongLong(nullptr, 16);
    step_ = remaining_ == 0 ? ChunkStep::Trailer : ChunkStep::Data;
}

void HttpBodyDecoder::TakeDataEnd() {
    if (!WithoutLineEnd(line_).isEmpty())
        state_ = State::Malformed;
    step_ = ChunkStep::SizeLine;
}

void HttpBodyDecoder::TakeTrailerLine() {
    // The line ends count too, and DecodeChunked takes this sum off the allowance for the next
    // trailer line.
    trailerSize_ += line_.size();
    if (WithoutLineEnd(line_).isEmpty())
        state_ = State::Complete;
}

} // namespace Tarnwick::Services
