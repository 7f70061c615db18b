#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace Tarnwick::Services {

// Cuts a byte stream into lines ending at LF, CR or CRLF, without the terminators. A line ending in a bare
// CR is handed out at once, so progress redrawn with carriage returns shows as it arrives; an LF right
// after it, even in the next chunk, ends nothing. A backspace ends a line too: progress that is redrawn by
// backing over it (esptool 4.x reading flash) shows as it arrives as well, and the run of backspaces after
// it ends nothing more. A line keeps at most MaxLineLength characters; the rest up to its end is dropped,
// so a child that never ends a line cannot fill the memory.
class OutputLineSplitter {
public:
    static constexpr qsizetype MaxLineLength = 4096;

    QStringList Feed(const QByteArray& bytes);
    // The unterminated rest at the end of the stream, if any.
    QStringList Finish();

private:
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pending_;
    bool lastWasCarriageReturn_ = false;
};

} // namespace Tarnwick::Services
