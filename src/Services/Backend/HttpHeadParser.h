#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace Tarnwick::Services {

// Reads the head of an HTTP/1.x answer (status line and header fields up to the empty line) as its bytes
// arrive, within fixed limits: a line, the number of fields and the whole head are bounded, and a head
// found to pass a bound is refused at that byte, without waiting for the rest of it.
class HttpHeadParser {
public:
    static constexpr qsizetype MaxLineSize = 100 * 1024;
    static constexpr qsizetype MaxFieldCount = 100;
    static constexpr qsizetype MaxHeadSize = 256 * 1024;

    enum class State { Reading, Complete, TooLarge, Malformed };

    // Takes the head's bytes from the front of input and leaves whatever follows the head there.
    State Feed(QByteArray& input);
    State CurrentState() const { return state_; }

    int StatusCode() const { return statusCode_; }
    // The value of the first field of that name (compared without case), trimmed; empty when there is none.
    QByteArray Value(const QByteArray& name) const;
    // The trimmed values of every field of that name, in their order.
    QList<QByteArray> Values(const QByteArray& name) const;

private:
    State TakeLine(const QByteArray& line);
    State TakeStatusLine(const QByteArray& line);
    State TakeField(const QByteArray& line);

    State state_ = State::Reading;
    QByteArray line_;
    qsizetype headSize_ = 0;
    int statusCode_ = 0;
    bool statusLineRead_ = false;
    QList<QPair<QByteArray, QByteArray>> fields_;
};

} // namespace Tarnwick::Services
