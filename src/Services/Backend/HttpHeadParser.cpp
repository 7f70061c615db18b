/*
 * Collects a reply's head line by line from input that may be cut at any byte. Feed gathers pieces
 * in line_ until a line feed arrives, then TakeLine sends the first line to TakeStatusLine and
 * later ones to TakeField, and an empty line completes the head. The state they return decides
 * whether Feed goes on; once it is no longer Reading, further calls take nothing, so another head
 * needs a new parser.
 */
#include "Services/Backend/HttpHeadParser.h"

#include <algorithm>

namespace Tarnwick::Services {
namespace {

bool IsDigits(const QByteArray& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Field names are tokens: no space, no control character, no separator of the field syntax.
bool IsFieldName(const QByteArray& name) {
    return !name.isEmpty() && std::ranges::none_of(name, [](char c) {
        // The cast keeps bytes above 0x7F, negative where char is signed, from passing as control
        // characters.
        return static_cast<unsigned char>(c) <= ' ' || c == ':' || c == 0x7F;
    });
}

} // namespace

HttpHeadParser::State HttpHeadParser::Feed(QByteArray& input) {
    // Taken bytes are cut from input once at the end instead of after each line.
    qsizetype taken = 0;
    while (state_ == State::Reading && taken < input.size()) {
        const qsizetype lineEnd = input.indexOf('\n', taken);
        const qsizetype pieceEnd = lineEnd < 0 ? input.size() : lineEnd + 1;
        const qsizetype pieceSize = pieceEnd - taken;
        // Counted before the check, so the piece that passes a limit is neither stored nor removed
        // from input.
        headSize_ += pieceSize;
        if (line_.size() + pieceSize > MaxLineSize || headSize_ > MaxHeadSize) {
            state_ = State::TooLarge;
            break;
        }
        line_.append(input.constData() + taken, pieceSize);
        taken = pieceEnd;
        if (lineEnd >= 0) {
            state_ = TakeLine(line_);
            line_.clear();
        }
    }
    input.remove(0, taken);
    return state_;
}

HttpHeadParser::State HttpHeadParser::TakeLine(const QByteArray& line) {
    QByteArray content = line.chopped(1);
    if (content.endsWith('\r'))
        content.chop(1);
    if (!statusLineRead_)
        return TakeStatusLine(content);
    if (content.isEmpty())
        return State::Complete;
    return TakeField(content);
}

// "HTTP/1.1 200 OK": the version, a three-digit status and a reason that may be empty.
HttpHeadParser::State HttpHeadParser::TakeStatusLine(const QByteArray& line) {
    statusLineRead_ = true;
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 2 || !words[0].startsWith("HTTP/1.") || words[1].size() != 3 || !IsDigits(words[1]))
        return State::Malformed;
    statusCode_ = words[1].toInt();
    return State::Reading;
}

// A line starting with a space or tab continues the field before it, an old form servers may still send.
HttpHeadParser::State HttpHeadParser::TakeField(const QByteArray& line) {
    if (line.startsWith(' ') || line.startsWith('\t')) {
        if (fields_.isEmpty())
            return State::Malformed;
        // The outer trim drops the joining space when either part is empty.
        fields_.last().second = (fields_.last().second + ' ' + line.trimmed()).trimmed();
        return State::Reading;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    // A space before the colon stays in the name, so such a line is refused here.
    if (colon < 0 || !IsFieldName(name))
        return State::Malformed;
    // The hundred and first field ends the parse; repeated names each count, continuation lines do
    // not.
    if (fields_.size() == MaxFieldCount)
        return State::TooLarge;
    fields_.append({name.toLower(), line.mid(colon + 1).trimmed()});
    return State::Reading;
}

QByteArray HttpHeadParser::Value(const QByteArray& name) const {
    const QList<QByteArray> values = Values(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

QList<QByteArray> HttpHeadParser::Values(const QByteArray& name) const {
    const QByteArray key = name.toLower();
    QList<QByteArray> values;
    for (const auto& [fieldName, value] : fields_) {
        if (fieldName == key)
            values.append(value);
    }
    return values;
}

} // namespace Tarnwick::Services
