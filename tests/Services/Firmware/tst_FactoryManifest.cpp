/*
 * Checks the two readers of a factory manifest side by side: both are given the same JSON and must
 * agree on what is read, what counts as no manifest and what is an error. The outcomes are kept
 * apart: a JSON null gives no manifest, a missing member gives an absent value or a zero size, and
 * malformed text or a wrongly typed member raises JsonError. The last test covers equality,
 * hashing and the text form of the fuller reader's result.
 */
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FactorySupportManifest.h"
#include "Services/Json/JsonError.h"

#include <QTest>

using namespace Tarnwick::Services;

class TestFactoryManifest : public QObject {
    Q_OBJECT

private slots:
    // The rows carry the same values and differ in the letter case of the member names, so one set
    // of expectations serves them all. The last row adds members at both levels that neither
    // reader knows and that must be skipped.
    void bothViewsReadMemberNamesInAnyCase_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("declared") << QByteArray(R"({"Id":"factory","DisplayName":"Factory","Version":"1.2",
            "Chip":"ESP32","Images":[{"File":"boot.bin","Offset":"0x1000","Size":17,"Sha256":"ab"}]})");
        QTest::newRow("lower") << QByteArray(R"({"id":"factory","displayname":"Factory","version":"1.2",
            "chip":"ESP32","images":[{"file":"boot.bin","offset":"0x1000","size":17,"sha256":"ab"}]})");
        QTest::newRow("upper and extra members") << QByteArray(R"({"ID":"factory","DISPLAYNAME":"Factory",
            "VERSION":"1.2","CHIP":"ESP32","Extra":{"a":[1,2]},"IMAGES":[{"FILE":"boot.bin","OFFSET":"0x1000",
            "SIZE":17,"SHA256":"ab","Note":"x"}]})");
    }
    void bothViewsReadMemberNamesInAnyCase() {
        QFETCH(QByteArray, json);

        const auto manifest = FactoryManifest::FromJson(json);
        const auto support = FactorySupportManifest::FromJson(json);

        QVERIFY(manifest && support);
        QCOMPARE(manifest->Id(), QStringLiteral("factory"));
        QCOMPARE(manifest->DisplayName(), QStringLiteral("Factory"));
        QCOMPARE(manifest->Version(), QStringLiteral("1.2"));
        QCOMPARE(manifest->Chip(), QStringLiteral("ESP32"));
        QCOMPARE(manifest->Images()->size(), 1);
        QCOMPARE(
            manifest->Images()->first(),
            FactoryImage(QStringLiteral("boot.bin"), QStringLiteral("0x1000"), 17, QStringLiteral("ab")));
        QCOMPARE(support->Version(), QStringLiteral("1.2"));
        QCOMPARE(support->Images()->first(),
                 FactorySupportImage(QStringLiteral("boot.bin"), QStringLiteral("0x1000"), 17,
                                     QStringLiteral("ab")));
    }

    void missingMembersAreAbsentOrZero() {
        const QByteArray json(R"({"Images":[{}]})");

        const auto manifest = FactoryManifest::FromJson(json);
        const auto support = FactorySupportManifest::FromJson(R"({"Chip":"ESP32"})");

        QVERIFY(manifest && support);
        QVERIFY(!manifest->Id() && !manifest->DisplayName() && !manifest->Version() && !manifest->Chip());
        // Size is a plain number and falls back to 0, while the three texts of the empty image
        // object stay absent.
        QCOMPARE(manifest->Images()->first(), FactoryImage(std::nullopt, std::nullopt, 0, std::nullopt));
        QVERIFY(!support->Version());
        // A missing list is absent, which callers can tell from a list that is present but empty.
        QVERIFY(!support->Images());
    }

    void nullDocumentGivesNoManifest_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("null") << QByteArray("null");
        // The three leading bytes are the UTF-8 byte order mark, which has to be skipped before
        // the white space and the null.
        QTest::newRow("null with white space and byte order mark") << QByteArray("\xEF\xBB\xBF  null \n");
    }
    void nullDocumentGivesNoManifest() {
        QFETCH(QByteArray, json);
        QVERIFY(!FactoryManifest::FromJson(json));
        QVERIFY(!FactorySupportManifest::FromJson(json));
    }

    void unreadableTextIsAnError_data() {
        QTest::addColumn<QByteArray>("json");
        // Values are not converted between types: a size in quotes is refused although its digits
        // would make a number.
        QTest::newRow("quoted size") << QByteArray(R"({"Version":"1","Images":[{"File":"a","Size":"17"}]})");
        QTest::newRow("fractional size") << QByteArray(R"({"Images":[{"Size":1.5}]})");
        QTest::newRow("trailing comma") << QByteArray(R"({"Version":"1",})");
        QTest::newRow("comment") << QByteArray("{\"Version\":\"1\"} // shipped");
        QTest::newRow("two documents") << QByteArray(R"({"Version":"1"} {})");
        // Empty text is an error, unlike the text null, which gives no manifest without one.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array root") << QByteArray("[]");
        QTest::newRow("number version") << QByteArray(R"({"Version":1})");
        QTest::newRow("images not a list") << QByteArray(R"({"Images":{}})");
        QTest::newRow("image not an object") << QByteArray(R"({"Images":["a.bin"]})");
    }
    void unreadableTextIsAnError() {
        QFETCH(QByteArray, json);
        // Both readers must refuse every row, so each row breaks the syntax or a member that both
        // of them read.
        QVERIFY_THROWS_EXCEPTION(JsonError, FactoryManifest::FromJson(json));
        QVERIFY_THROWS_EXCEPTION(JsonError, FactorySupportManifest::FromJson(json));
    }

    void imageListsCompareByIdentity() {
        const QByteArray json(R"({"Version":"1","Images":[]})");
        const auto first = FactoryManifest::FromJson(json);
        const auto second = FactoryManifest::FromJson(json);

        // Two readings of one text hold separate list objects and are therefore unequal, even with
        // both lists empty. A copy shares the list of its original, so it is equal and must hash
        // alike.
        QVERIFY(*first != *second);
        QCOMPARE(*first, FactoryManifest(*first));
        QCOMPARE(qHash(*first), qHash(FactoryManifest(*first)));
        QVERIFY(first->ToString().contains(QStringLiteral("Version = 1")));
    }
};

QTEST_GUILESS_MAIN(TestFactoryManifest)
#include "tst_FactoryManifest.moc"
