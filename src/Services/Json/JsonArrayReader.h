#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// Reads a file that holds one JSON array element by element and never further than the elements taken:
// the head of a long file costs no more memory or time than that head. Each element comes as its own JSON
// text, to be parsed by the caller. IoError when the file cannot be read (or is no regular file), JsonError
// when it holds no array or an element does not end. The calls block: run them on the thread pool.
class JsonArrayReader {
public:
    // Opens the file and reads past the array's opening bracket.
    explicit JsonArrayReader(const QString& path);

    // The next element's text; none at the array's end, or when the element (with the white space before
    // it) is longer than maxSize bytes: it then stays unread.
    std::optional<QByteArray> Next(qint64 maxSize);
    // True once the array's closing bracket was reached.
    bool AtEnd() const { return atEnd_; }
    // Where the elements not taken begin in the file: a '[' followed by the file from here on is an array
    // of them.
    qint64 RestOffset() const { return consumed_; }

private:
    // Reads one more piece of the file into the buffer; false at the file's end.
    bool Fill();
    void Consume(qsizetype count);
    char FirstNonWhitespace();

    QString path_;
    QFile file_;
    QByteArray buffer_;
    qint64 consumed_ = 0;
    bool atEnd_ = false;
    bool taken_ = false;
};

} // namespace Tarnwick::Services
