/*
 * Checks a reader that takes a file holding one JSON array and returns its elements one at a time
 * as raw text, without the white space and commas between them. The tests write exact bytes to a
 * temporary file, read it back through Next and compare the pieces. Next takes a size limit and
 * gives no value both at the array's end and for an element over the limit; AtEnd tells the two
 * apart.
 */
#include "Services/Files/IoError.h"
#include "Services/Json/JsonArrayReader.h"
#include "Services/Json/JsonError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick::Services;

namespace {

// Replaces array.json in the given folder. The file is closed, and so flushed, on return, before a
// reader opens the path. A failed write ends the program, because a helper that returns a value
// cannot use QVERIFY.
QString WriteFile(const QTemporaryDir& folder, const QByteArray& content) {
    const QString path = folder.filePath(QStringLiteral("array.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The elements in order, each as its text, up to the array's end.
QByteArrayList ReadAll(JsonArrayReader& reader) {
    QByteArrayList elements;
    // The limit of 1,048,576 bytes is far above the longest element in these tests, 100,008 bytes,
    // so a missing value here means the end of the array.
    while (const auto element = reader.Next(1 << 20))
        elements.append(*element);
    return elements;
}

} // namespace

class TestJsonArrayReader : public QObject {
    Q_OBJECT

private slots:
    void readsElementByElement_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArrayList>("elements");
        QTest::newRow("empty array") << QByteArray(" [ ] ") << QByteArrayList();
        QTest::newRow("objects and white space") << QByteArray("\n[ {\"a\":1} ,\r\n\t{\"b\":[2,3]} ]\n")
                                                 << QByteArrayList{"{\"a\":1}", "{\"b\":[2,3]}"};
        // The first string holds ],}{[ and would end the element too early if brackets were
        // counted inside strings.
        QTest::newRow("brackets and commas inside strings")
            << QByteArray("[{\"a\":\"],}{[\"},{\"b\":\"x\"}]")
            << QByteArrayList{"{\"a\":\"],}{[\"}", "{\"b\":\"x\"}"};
        QTest::newRow("escaped quotes and backslashes")
            << QByteArray("[{\"a\":\"\\\"],\\\\\"},{\"b\":\"\\\\\\\"\"}]")
            << QByteArrayList{"{\"a\":\"\\\"],\\\\\"}", "{\"b\":\"\\\\\\\"\"}"};
        QTest::newRow("scalars") << QByteArray("[1, \"two\", null]")
                                 << QByteArrayList{"1", "\"two\"", "null"};
        // The 200,000 spaces have to be skipped without becoming part of the element that follows
        // them.
        QTest::newRow("longer than one read")
            << '[' + QByteArray(200000, ' ') + "{\"a\":\"" + QByteArray(100000, 'x') + "\"}]"
            << QByteArrayList{"{\"a\":\"" + QByteArray(100000, 'x') + "\"}"};
    }
    void readsElementByElement() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArrayList, elements);
        QTemporaryDir folder;
        JsonArrayReader reader(WriteFile(folder, content));
        QCOMPARE(ReadAll(reader), elements);
        QVERIFY(reader.AtEnd());
    }

    void damagedTextIsAJsonError_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("an object") << QByteArray("{\"a\":1}");
        QTest::newRow("empty file") << QByteArray();
        // The first element is whole, so the error may come only after a successful Next; the test
        // therefore reads on to the end.
        QTest::newRow("cut short") << QByteArray("[{\"a\":1},{\"b\":");
        // The string is never closed, so the comma and bracket belong to it and do not end the
        // array.
        QTest::newRow("string cut short") << QByteArray("[\"a,]");
        QTest::newRow("comma before the end") << QByteArray("[1,]");
        QTest::newRow("two commas") << QByteArray("[1,,2]");
    }
    void damagedTextIsAJsonError() {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = WriteFile(folder, content);
        QVERIFY_THROWS_EXCEPTION(JsonError, {
            JsonArrayReader reader(path);
            ReadAll(reader);
        });
    }

    void notARegularFileIsAnIoError() {
        QTemporaryDir folder;
        // The path exists but is a folder; construction alone has to fail, before any Next.
        QVERIFY_THROWS_EXCEPTION(IoError, JsonArrayReader{folder.path()});
    }

    // An element longer than asked for stays unread, and the rest of the file begins before it.
    void elementOverTheSizeStaysUnread() {
        QTemporaryDir folder;
        const QByteArray content = "[{\"a\":1}, {\"b\":\"long\"},{\"c\":3}]";
        JsonArrayReader reader(WriteFile(folder, content));
        QCOMPARE(reader.Next(100), std::optional<QByteArray>("{\"a\":1}"));
        // The first element fills bytes 1 to 7 and its comma is byte 8, so the rest begins at 9,
        // with the space. Putting a '[' before it gives a complete array again.
        const qint64 rest = reader.RestOffset();
        // The second element is 12 bytes long, over the limit of 5.
        QCOMPARE(reader.Next(5), std::nullopt);
        QVERIFY(!reader.AtEnd());
        QCOMPARE(reader.RestOffset(), rest);
        QCOMPARE('[' + content.mid(rest), QByteArray("[ {\"b\":\"long\"},{\"c\":3}]"));
        // The same reader returns the refused element once the limit allows it, and the offset
        // then moves past its comma to 23.
        QCOMPARE(reader.Next(100), std::optional<QByteArray>("{\"b\":\"long\"}"));
        QCOMPARE('[' + content.mid(reader.RestOffset()), QByteArray("[{\"c\":3}]"));
    }
};

QTEST_GUILESS_MAIN(TestJsonArrayReader)
#include "tst_JsonArrayReader.moc"
