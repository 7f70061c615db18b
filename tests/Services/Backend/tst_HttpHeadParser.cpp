/*
 * Checks how HttpHeadParser separates the head of an HTTP answer from what follows it, and where
 * it gives up. One table of heads drives one test; each head comes in three times, cut into
 * different parts, and must end the same way. The helpers build heads whose sizes lie exactly on
 * the parser's bounds or just past them. FeedInParts plays the network: it appends a part to a
 * buffer, calls Feed and stops at the first state other than Reading. What is left over then shows
 * whether the parser took too much.
 */
#include "Services/Backend/HttpHeadParser.h"

#include <QMap>
#include <QTest>

#include <algorithm>

using namespace Tarnwick::Services;
using State = HttpHeadParser::State;

namespace {

using FieldValues = QMap<QByteArray, QByteArrayList>;

const QByteArray StatusLine = "HTTP/1.1 200 OK\r\n";

// "X-Fill: aaa…\r\n", size bytes long with its line end.
QByteArray FieldLine(qsizetype size) {
    // These are 8 bytes and the line end takes 2 more, so FieldLine(100) holds 90 times 'a'. The
    // size must be at least 10.
    const QByteArray start = "X-Fill: ";
    return start + QByteArray(size - start.size() - 2, 'a') + "\r\n";
}

// A status line, fields of at most MaxLineSize bytes and the empty line, size bytes in all.
QByteArray HeadOfSize(qsizetype size) {
    QByteArray head = StatusLine;
    // The 2 bytes held back are for the empty line. HeadOfSize(100) adds one field line of 100 - 2
    // - 17 = 81 bytes after the 17 of the status line, which gives 98, and the empty line makes it
    // 100. The last field line needs at least 10 bytes, so the size must not leave it fewer.
    while (head.size() + 2 < size)
        head += FieldLine(std::min(HttpHeadParser::MaxLineSize, size - 2 - head.size()));
    return head + "\r\n";
}

QByteArray HeadWithFields(qsizetype count) {
    QByteArray head = StatusLine;
    for (qsizetype i = 0; i < count; ++i)
        head += "X-Field: " + QByteArray::number(i) + "\r\n";
    return head + "\r\n";
}

QByteArrayList NumbersUpTo(qsizetype count) {
    QByteArrayList numbers;
    for (qsizetype i = 0; i < count; ++i)
        numbers.append(QByteArray::number(i));
    return numbers;
}

struct Outcome {
    State state = State::Reading;
    // How many bytes had been given when the state stopped being Reading; -1 when it never did.
    qsizetype decidedAt = -1;
    // The bytes given and not taken, followed by those never given.
    QByteArray left;
};

// Gives the parser the bytes in parts of partSize, stopping once it has decided.
Outcome FeedInParts(HttpHeadParser& parser, const QByteArray& bytes, qsizetype partSize) {
    Outcome outcome;
    QByteArray input;
    qsizetype given = 0;
    while (outcome.state == State::Reading && given < bytes.size()) {
        // Bytes the parser left in the buffer stay in front of the next part. 20 bytes in parts of
        // 7 are given up to 7, 14 and 20: mid() stops at the end by itself, and given is capped to
        // match.
        input += bytes.mid(given, partSize);
        given = std::min(given + partSize, bytes.size());
        outcome.state = parser.Feed(input);
        if (outcome.state != State::Reading)
            outcome.decidedAt = given;
    }
    outcome.left = input + bytes.mid(given);
    return outcome;
}

} // namespace

class TestHttpHeadParser : public QObject {
    Q_OBJECT

private slots:
    // Each head is read whole, one byte at a time and in parts of a few bytes, with the same outcome: the
    // parser keeps its place across parts. A head is decided at its last byte (a head too large at the
    // byte that passes the bound, not at a line end that may never come); what follows stays in the input.
    void headsAreReadAlikeInAnyParts_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<qsizetype>("partSize");
        QTest::addColumn<State>("expected");
        QTest::addColumn<int>("statusCode");
        QTest::addColumn<FieldValues>("fields");
        const auto addRows = [](const char* name, const QByteArray& head, const QByteArray& after,
                                State expected, int statusCode = 0, const FieldValues& fields = {}) {
            const qsizetype whole = head.size() + after.size();
            // Parts of one byte put a cut at every place, also between carriage return and line
            // feed.
            for (const qsizetype partSize : {whole, qsizetype(1), qsizetype(7)}) {
                const QByteArray way = partSize == whole ? "whole" : "by " + QByteArray::number(partSize);
                QTest::addRow("%s, %s", name, way.constData())
                    << head << after << partSize << expected << statusCode << fields;
            }
        };

        addRows("plain answer with fields",
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n", "hello",
                State::Complete, 200,
                {{"content-TYPE", {"text/plain"}}, {"Content-Length", {"5"}}, {"Missing", {}}});
        addRows("line ends without carriage return", "HTTP/1.0 404 Not Found\nServer: test\n\n", "body",
                State::Complete, 404, {{"server", {"test"}}});
        addRows("status without reason", "HTTP/1.1 204\r\n\r\n", "", State::Complete, 204);
        // The interim head is complete by itself. The next head must stay in the input unread, so
        // its Content-Length must not show up among the values.
        addRows("interim answer before the answer", "HTTP/1.1 100 Continue\r\n\r\n",
                "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", State::Complete, 100,
                {{"Content-Length", {}}});
        addRows("repeated fields in their order",
                "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nVia: proxy\r\nset-cookie: b=2\r\n\r\n", "",
                State::Complete, 200, {{"SET-COOKIE", {"a=1", "b=2"}}});
        // A list holding one empty value differs from the empty list of a field that never came,
        // as with "Missing" above.
        addRows("values trimmed, an empty one kept",
                "HTTP/1.1 200 OK\r\nX-Spaced: \t spaced out \t\r\nX-Empty:\r\n\r\n", "", State::Complete, 200,
                {{"x-spaced", {"spaced out"}}, {"X-Empty", {""}}});
        // Each line end with the white space after it becomes one space. X-Next shows that the
        // folding stops at the next field.
        addRows("continuation lines folded into the value before",
                "HTTP/1.1 200 OK\r\nX-Folded: first\r\n  second\r\n\tthird\r\nX-Next: n\r\n\r\n", "",
                State::Complete, 200, {{"X-Folded", {"first second third"}}, {"X-Next", {"n"}}});

        addRows("version 2", "HTTP/2 200\r\n", "\r\n", State::Malformed);
        addRows("not HTTP", "ICY 200 OK\r\n", "\r\n", State::Malformed);
        addRows("status with a letter", "HTTP/1.1 2O0 OK\r\n", "\r\n", State::Malformed);
        addRows("status of two digits", "HTTP/1.1 20 OK\r\n", "\r\n", State::Malformed);
        addRows("no status", "HTTP/1.1\r\n", "\r\n", State::Malformed);
        addRows("empty first line", "\r\n", "HTTP/1.1 200 OK\r\n\r\n", State::Malformed);
        addRows("field without colon", StatusLine + "NoColon\r\n", "\r\n", State::Malformed);
        addRows("space in field name", StatusLine + "Bad Name: x\r\n", "\r\n", State::Malformed);
        addRows("space before colon", StatusLine + "Name : x\r\n", "\r\n", State::Malformed);
        addRows("continuation before any field", StatusLine + " folded\r\n", "\r\n", State::Malformed);

        using P = HttpHeadParser;
        addRows("line of the largest size", StatusLine + FieldLine(P::MaxLineSize) + "\r\n", "",
                State::Complete, 200, {{"X-Fill", {QByteArray(P::MaxLineSize - 10, 'a')}}});
        addRows("line one byte larger", StatusLine + FieldLine(P::MaxLineSize + 1), "\r\n", State::TooLarge);
        // Without its line end this line has MaxLineSize + 1 bytes, so the last byte of the head
        // is the one that passes the bound.
        addRows("line that never ends", StatusLine + FieldLine(P::MaxLineSize + 3).chopped(2), "aaaa",
                State::TooLarge);
        addRows("status line that never ends", "HTTP/1.1 200 " + QByteArray(P::MaxLineSize + 1 - 13, 'r'),
                "\r\n\r\n", State::TooLarge);
        addRows("largest number of fields", HeadWithFields(P::MaxFieldCount), "", State::Complete, 200,
                {{"x-field", NumbersUpTo(P::MaxFieldCount)}});
        // Chopping the empty line makes the end of the surplus field the place where the parser
        // must decide.
        addRows("one field more", HeadWithFields(P::MaxFieldCount + 1).chopped(2), "\r\n", State::TooLarge);
        addRows("head of the largest size", HeadOfSize(P::MaxHeadSize), "body", State::Complete, 200);
        addRows("head one byte larger", HeadOfSize(P::MaxHeadSize + 1), "body", State::TooLarge);
        // MaxHeadSize + 3 - 4 + 2 gives MaxHeadSize + 1 bytes, and the last of them lies inside an
        // unfinished field line.
        addRows("head larger within its last line", HeadOfSize(P::MaxHeadSize + 3).chopped(4) + "aa",
                "\r\n\r\n", State::TooLarge);
    }
    void headsAreReadAlikeInAnyParts() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, after);
        QFETCH(qsizetype, partSize);
        QFETCH(State, expected);
        QFETCH(int, statusCode);
        // QFETCH is a macro, so the map type needs its alias: the comma between its arguments
        // would split it.
        QFETCH(FieldValues, fields);

        HttpHeadParser parser;
        const Outcome outcome = FeedInParts(parser, head + after, partSize);
        QCOMPARE(outcome.state, expected);
        QCOMPARE(parser.CurrentState(), expected);
        // A malformed line may be found out before it ends.
        if (partSize == 1 && expected != State::Malformed)
            QCOMPARE(outcome.decidedAt, head.size());
        if (expected != State::Complete)
            return;
        QCOMPARE(outcome.left, after);
        QCOMPARE(parser.StatusCode(), statusCode);
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            QCOMPARE(parser.Values(field.key()), field.value());
            // Value gives the first of the values, "a=1" for the repeated cookie field, and an
            // empty one when the list is empty.
            QCOMPARE(parser.Value(field.key()), field.value().value(0));
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpHeadParser)
#include "tst_HttpHeadParser.moc"
