/*
 * Decodes a UTF-8 stream piece by piece and cuts it into lines; the decoder, the unfinished line
 * and the carriage return flag carry over between calls, so a chunk may end anywhere, even inside
 * a character.
 */
#include "Services/OutputLineSplitter.h"

#include <utility>

namespace Tarnwick::Services {

QStringList OutputLineSplitter::Feed(const QByteArray& bytes) {
    QStringList lines;
    const QString text = decoder_.decode(bytes);
    for (const QChar character : text) {
        const bool isLineFeed = character == QLatin1Char('\n');
        const bool isCarriageReturn = character == QLatin1Char('\r');
        const bool isBackspace = character == QLatin1Char('\b');
        // For "ab\r\ncd" the CR has already handed out "ab"; without this skip the LF would add an
        // empty line.
        if (isLineFeed && lastWasCarriageReturn_) {
            lastWasCarriageReturn_ = false;
            continue;
        }
        lastWasCarriageReturn_ = isCarriageReturn;
        if (isBackspace) {
            if (!pending_.isEmpty())
                lines.append(std::exchange(pending_, QString()));
        } else if (isLineFeed || isCarriageReturn) {
            lines.append(std::exchange(pending_, QString()));
        } else if (pending_.size() < MaxLineLength) {
            pending_.append(character);
        }
    }
    return lines;
}

// An empty rest gives no line here, whereas a line feed in Feed does.
QStringList OutputLineSplitter::Finish() {
    pending_.append(decoder_.decode(QByteArray()));
    if (pending_.isEmpty())
        return {};
    QStringList rest{pending_};
    pending_.clear();
    return rest;
}

} // namespace Tarnwick::Services
