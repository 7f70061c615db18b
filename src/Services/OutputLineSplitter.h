#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace Tarnwick::Services {

// Cuts a byte stream into lines ending at LF, CR or CRLF, without the terminators. A line ending in a bare
// CR is handed out at once, so progress redrawn with carriage returns shows as it arrives; an LF right
// after it, even in the next chunk, ends nothing.
class OutputLineSplitter {
public:
    QStringList Feed(const QByteArray& bytes);
    // The unterminated rest at the end of the stream, if any.
    QStringList Finish();

private:
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pending_;
    bool lastWasCarriageReturn_ = false;
};

} // namespace Tarnwick::Services
