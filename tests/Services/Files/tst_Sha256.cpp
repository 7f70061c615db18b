/*
 * Checks SHA-256 digests of byte arrays and of files, and the comparison of hex digests, against
 * fixed expected values. Hashing a file is asynchronous, so a test passes the task to
 * TaskWaiter::Wait, which hands back the digest or lets the task's exception reach the test. Tests
 * that need a file make a temporary folder of their own, so no state passes from one test to the
 * next.
 */
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Files/IoError.h"
#include "Services/Files/Sha256.h"
#include "Support/TaskWaiter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;

class TestSha256 : public QObject {
    Q_OBJECT

private slots:
    void knownVectors_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray()
                               << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << QByteArray("abc")
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        // These 56 bytes with the padding byte and the 8-byte length come to 65, one more than a
        // 64-byte block holds, so the padding spills into a second block.
        QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
        QTest::newRow("a million a, more than one file buffer")
            << QByteArray(1000000, 'a') << "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    }
    void knownVectors() {
        QFETCH(QByteArray, content);
        QFETCH(QString, digest);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("content.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what QFile still buffers; hashed before that, the file could be
        // shorter than the content.
        file.close();

        QCOMPARE(Sha256::HashBytes(content), digest);
        QCOMPARE(TaskWaiter::Wait(Sha256::HashFileAsync(path, {})), digest);
    }

    void unreadableFileAndCancellationAreErrors() {
        QTemporaryDir folder;
        QVERIFY_THROWS_EXCEPTION(
            IoError, TaskWaiter::Wait(Sha256::HashFileAsync(folder.filePath(QStringLiteral("absent")), {})));
        const QString path = folder.filePath(QStringLiteral("content.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200000, 'x'));
        file.close();
        CancellationTokenSource cancelled;
        // Cancelled before the hashing starts, so the outcome does not depend on how fast 200000
        // bytes are read.
        cancelled.Cancel();
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(Sha256::HashFileAsync(path, cancelled.Token())));
    }

    void digestsCompareIgnoringCase_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "ab01"
                              << "ab01" << true;
        QTest::newRow("case") << "AB01"
                              << "ab01" << true;
        QTest::newRow("last differs") << "ab01"
                                      << "ab02" << false;
        // The shorter text is a prefix of the longer one, so a comparison that stopped at the end
        // of the shorter would wrongly call them equal.
        QTest::newRow("length") << "ab01"
                                << "ab0" << false;
    }
    void digestsCompareIgnoringCase() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, equal);
        QCOMPARE(Sha256::DigestsEqual(left, right), equal);
    }
};

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_Sha256.moc"
