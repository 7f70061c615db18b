#include "Services/Backend/HttpBodyDecoder.h"

#include <QTest>

#include <algorithm>
#include <limits>

using namespace Tarnwick::Services;
using Framing = HttpBodyDecoder::Framing;
using State = HttpBodyDecoder::State;

namespace {

constexpr qint64 NoBound = std::numeric_limits<qint64>::max();

// "X-Fill: aaa…\r\n", size bytes long with its line end.
QByteArray FieldLine(qsizetype size) {
    const QByteArray start = "X-Fill: ";
    return start + QByteArray(size - start.size() - 2, 'a') + "\r\n";
}

// The last chunk and a trailer of size bytes, its empty last line included.
QByteArray LastChunkWithTrailer(qsizetype size) {
    return "0\r\n" + FieldLine(size - 2) + "\r\n";
}

struct Outcome {
    State state = State::Reading;
    State stateAfterClose = State::Reading;
    // How many bytes had been given when the state stopped being Reading; -1 when it never did.
    qsizetype decidedAt = -1;
    QByteArray decoded;
    // The bytes given and not taken, followed by those never given.
    QByteArray left;
    bool roomKept = true;
};

// Gives the decoder the bytes in parts of partSize, decoding into an output emptied after every call,
// then ends the input.
Outcome DecodeInParts(HttpBodyDecoder& decoder, const QByteArray& bytes, qsizetype partSize, qint64 room) {
    Outcome outcome;
    QByteArray input;
    qsizetype given = 0;
    if (decoder.CurrentState() != State::Reading)
        outcome.decidedAt = 0;
    while (decoder.CurrentState() == State::Reading) {
        const qsizetype inputBefore = input.size();
        QByteArray output;
        decoder.Decode(input, output, room);
        outcome.roomKept = outcome.roomKept && output.size() <= room;
        outcome.decoded += output;
        if (decoder.CurrentState() != State::Reading) {
            outcome.decidedAt = given;
        } else if (input.size() == inputBefore && output.isEmpty()) {
            if (given == bytes.size())
                break;
            input += bytes.mid(given, partSize);
            given = std::min(given + partSize, bytes.size());
        }
    }
    outcome.state = decoder.CurrentState();
    outcome.left = input + bytes.mid(given);
    outcome.stateAfterClose = decoder.InputEnded();
    return outcome;
}

} // namespace

class TestHttpBodyDecoder : public QObject {
    Q_OBJECT

private slots:
    // Each body is decoded whole and in small parts, with room for everything and for three bytes at a time,
    // with the same outcome: the decoder keeps its place across parts and calls. A body of known end is
    // decided at its last byte and what follows stays in the input; the end of the input decides the rest.
    void bodiesAreDecodedAlikeInAnyParts_data() {
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<qsizetype>("partSize");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<State>("atEnd");
        QTest::addColumn<State>("afterClose");
        QTest::addColumn<QByteArray>("decoded");
        const auto addRows = [](const char* name, Framing framing, qint64 length, const QByteArray& body,
                                const QByteArray& after, State atEnd, State afterClose,
                                const QByteArray& decoded) {
            const qsizetype whole = body.size() + after.size() + 1;
            const struct {
                const char* way;
                qsizetype partSize;
                qint64 room;
            } ways[] = {{"whole", whole, NoBound},
                        {"by 1", 1, NoBound},
                        {"whole, room 3", whole, 3},
                        {"by 7, room 3", 7, 3}};
            for (const auto& way : ways) {
                QTest::addRow("%s, %s", name, way.way) << framing << length << body << after << way.partSize
                                                       << way.room << atEnd << afterClose << decoded;
            }
        };
        using D = HttpBodyDecoder;

        addRows("length", Framing::Length, 11, "hello world", "", State::Complete, State::Complete,
                "hello world");
        addRows("length, next bytes after", Framing::Length, 5, "hello", "HTTP/1.1 200 OK\r\n",
                State::Complete, State::Complete, "hello");
        addRows("length cut short", Framing::Length, 11, "hello w", "", State::Reading, State::Malformed,
                "hello w");
        addRows("length zero", Framing::Length, 0, "", "stray", State::Complete, State::Complete, "");
        addRows("no body", Framing::None, 0, "", "stray", State::Complete, State::Complete, "");
        addRows("until close", Framing::UntilClose, 0, "all of it\r\n0\r\n\r\n", "", State::Reading,
                State::Complete, "all of it\r\n0\r\n\r\n");
        addRows("until close, nothing", Framing::UntilClose, 0, "", "", State::Reading, State::Complete, "");

        addRows("chunks", Framing::Chunked, 0, "5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n", "next",
                State::Complete, State::Complete, "hello, world");
        addRows("chunk extensions", Framing::Chunked, 0,
                "5;name=value\r\nhello\r\n1 ; quoted=\"a;b\"\r\n!\r\n0;last\r\n\r\n", "", State::Complete,
                State::Complete, "hello!");
        addRows("upper-case hex sizes", Framing::Chunked, 0,
                "1A\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nA\r\n0123456789\r\n0\r\n\r\n", "", State::Complete,
                State::Complete, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        addRows("trailer fields", Framing::Chunked, 0,
                "3\r\nabc\r\n0\r\nX-Checksum: 1234\r\nX-Other: y\r\n\r\n", "next", State::Complete,
                State::Complete, "abc");
        addRows("size line of the largest size", Framing::Chunked, 0,
                "5;" + QByteArray(D::MaxLineSize - 4, 'x') + "\r\nhello\r\n0\r\n\r\n", "", State::Complete,
                State::Complete, "hello");
        addRows("trailer of the largest size", Framing::Chunked, 0,
                "2\r\nok\r\n" + LastChunkWithTrailer(D::MaxTrailerSize), "next", State::Complete,
                State::Complete, "ok");

        addRows("chunk data without its line end", Framing::Chunked, 0, "5\r\nhelloXX\r\n", "0\r\n\r\n",
                State::Malformed, State::Malformed, "hello");
        addRows("size not hex", Framing::Chunked, 0, "5\r\nhello\r\nG\r\n", "G\r\n0\r\n\r\n",
                State::Malformed, State::Malformed, "hello");
        addRows("size with a prefix", Framing::Chunked, 0, "0x5\r\n", "hello\r\n0\r\n\r\n", State::Malformed,
                State::Malformed, "");
        addRows("empty size line", Framing::Chunked, 0, "\r\n", "0\r\n\r\n", State::Malformed,
                State::Malformed, "");
        addRows("size past any length", Framing::Chunked, 0, "ffffffffffffffffff\r\n", "hello\r\n0\r\n\r\n",
                State::Malformed, State::Malformed, "");
        addRows("size line that never ends", Framing::Chunked, 0,
                "2\r\nok\r\n5;" + QByteArray(D::MaxLineSize - 1, 'x'), "xxxx", State::Malformed,
                State::Malformed, "ok");
        addRows("trailer one byte larger", Framing::Chunked, 0, LastChunkWithTrailer(D::MaxTrailerSize + 1),
                "next", State::Malformed, State::Malformed, "");
        addRows("trailer line that never ends", Framing::Chunked, 0,
                "0\r\n" + QByteArray(D::MaxTrailerSize + 1, 'a'), "aaaa", State::Malformed, State::Malformed,
                "");
        addRows("chunks cut short in data", Framing::Chunked, 0, "5\r\nhello\r\n5\r\nwor", "", State::Reading,
                State::Malformed, "hellowor");
        addRows("chunks cut short before the empty last line", Framing::Chunked, 0, "5\r\nhello\r\n0\r\n", "",
                State::Reading, State::Malformed, "hello");
    }
    void bodiesAreDecodedAlikeInAnyParts() {
        QFETCH(Framing, framing);
        QFETCH(qint64, length);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, after);
        QFETCH(qsizetype, partSize);
        QFETCH(qint64, room);
        QFETCH(State, atEnd);
        QFETCH(State, afterClose);
        QFETCH(QByteArray, decoded);

        HttpBodyDecoder decoder(framing, length);
        const Outcome outcome = DecodeInParts(decoder, body + after, partSize, room);
        QCOMPARE(outcome.state, atEnd);
        QCOMPARE(outcome.stateAfterClose, afterClose);
        QCOMPARE(outcome.decoded, decoded);
        QVERIFY(outcome.roomKept);
        if (atEnd == State::Reading)
            QCOMPARE(outcome.left, QByteArray());
        if (atEnd == State::Complete)
            QCOMPARE(outcome.left, after);
        // A broken framing may be found out before its line ends.
        if (partSize == 1 && atEnd == State::Complete)
            QCOMPARE(outcome.decidedAt, body.size());
        if (partSize == 1 && atEnd == State::Malformed)
            QVERIFY(outcome.decidedAt <= body.size());
    }
};

QTEST_GUILESS_MAIN(TestHttpBodyDecoder)
#include "tst_HttpBodyDecoder.moc"
