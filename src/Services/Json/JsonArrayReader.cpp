/*
 * Cuts the elements out of a JSON array file by tracking only strings and bracket depth, without
 * parsing them. The constructor opens the file and steps over the opening bracket; each Next call
 * then scans the buffer from its start, filling it from the file as needed, and removes what it
 * hands out. The buffer begins at file offset consumed_ throughout, which is what makes RestOffset
 * usable.
 */
#include "Services/Json/JsonArrayReader.h"

#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/Json/JsonError.h"

namespace Tarnwick::Services {
namespace {

bool IsWhitespace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

QString NoArrayMessage(const QString& path) {
    return QStringLiteral("%1 does not hold a JSON array.").arg(path);
}

} // namespace

JsonArrayReader::JsonArrayReader(const QString& path)
    : path_(path) {
    if (!FileAccess::OpenRegularFile(path, file_))
        throw IoError(QStringLiteral("Cannot read %1: not a regular file").arg(path));
    if (FirstNonWhitespace() != '[')
        throw JsonError(NoArrayMessage(path));
    Consume(1);
}

// An empty read means either the end of the file or an error, so the file's error state has to
// tell them apart.
bool JsonArrayReader::Fill() {
    const QByteArray piece = file_.read(FileAccess::BufferSize);
    if (piece.isEmpty() && file_.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Cannot read %1: %2").arg(path_, file_.errorString()));
    buffer_ += piece;
    return !piece.isEmpty();
}

// The only place that drops bytes from the buffer; both changes belong together, or RestOffset
// would point to the wrong byte.
void JsonArrayReader::Consume(qsizetype count) {
    buffer_.remove(0, count);
    consumed_ += count;
}

// Leaves the white space in the buffer; NUL at the file's end.
char JsonArrayReader::FirstNonWhitespace() {
    for (qsizetype index = 0;; ++index) {
        if (index == buffer_.size() && !Fill())
            return '\0';
        if (!IsWhitespace(buffer_[index])) {
            Consume(index);
            return buffer_[0];
        }
    }
}

// An element ends at the first comma or closing bracket outside of its strings and brackets.
std::optional<QByteArray> JsonArrayReader::Next(qint64 maxSize) {
    if (atEnd_)
        return std::nullopt;
    // Both kinds of bracket share one counter, so a mismatched pair is left for the caller's
    // parser to find.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype index = 0;; ++index) {
        if (index == buffer_.size() && !Fill())
            throw JsonError(NoArrayMessage(path_));
        // Nothing has been consumed at this point, so a later call with a larger limit scans the
        // same element from its beginning.
        if (index >= maxSize)
            return std::nullopt;
        const char character = buffer_[index];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (character == '\\')
                escaped = true;
            else if (character == '"')
                inString = false;
        } else if (character == '"') {
            inString = true;
        } else if (character == '{' || character == '[') {
            ++depth;
        } else if (depth > 0 && (character == '}' || character == ']')) {
            --depth;
        } else if (depth == 0 && (character == ',' || character == ']')) {
            const QByteArray element = buffer_.left(index).trimmed();
            // Only an empty array has no element before its closing bracket.
            if (element.isEmpty() && (character == ',' || taken_))
                throw JsonError(NoArrayMessage(path_));
            atEnd_ = character == ']';
            // The closing bracket stays unconsumed, so '[' plus the rest is still an array. For
            // [{"a":1}, 2] the first call moves the offset from 1 to 9 and the second to 11, where
            // the ']' stands.
            Consume(atEnd_ ? index : index + 1);
            if (element.isEmpty())
                return std::nullopt;
            taken_ = true;
            return element;
        }
    }
}

} // namespace Tarnwick::Services
