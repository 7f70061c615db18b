#include "Services/OutputLineSplitter.h"

namespace Tarnwick::Services {

QStringList OutputLineSplitter::Feed(const QByteArray& bytes) {
    QStringList lines;
    const QString text = decoder_.decode(bytes);
    for (const QChar character : text) {
        const bool isLineFeed = character == QLatin1Char('\n');
        const bool isCarriageReturn = character == QLatin1Char('\r');
        if (isLineFeed && lastWasCarriageReturn_) {
            lastWasCarriageReturn_ = false;
            continue;
        }
        lastWasCarriageReturn_ = isCarriageReturn;
        if (isLineFeed || isCarriageReturn) {
            lines.append(pending_);
            pending_.clear();
        } else {
            pending_.append(character);
        }
    }
    return lines;
}

QStringList OutputLineSplitter::Finish() {
    pending_.append(decoder_.decode(QByteArray()));
    if (pending_.isEmpty())
        return {};
    QStringList rest{pending_};
    pending_.clear();
    return rest;
}

} // namespace Tarnwick::Services
