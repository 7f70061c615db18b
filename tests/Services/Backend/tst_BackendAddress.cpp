#include "Services/Backend/BackendAddress.h"
#include "Services/InvalidOperationError.h"

#include <QTest>

using namespace Tarnwick::Services;

class TestBackendAddress : public QObject {
    Q_OBJECT

private slots:
    void defaultIsTheMakersHttpsBackend() {
        qunsetenv(BackendAddress::OverrideVariable);
        QCOMPARE(BackendAddress::FromEnvironment(), BackendAddress::BackendBaseAddress);
        QCOMPARE(BackendAddress::BackendBaseAddress.scheme(), QStringLiteral("https"));
    }

    void overrideIsUsed() {
        qputenv(BackendAddress::OverrideVariable, "http://127.0.0.1:8080");
        QCOMPARE(BackendAddress::FromEnvironment(), QUrl(QStringLiteral("http://127.0.0.1:8080/")));
        qunsetenv(BackendAddress::OverrideVariable);
    }

    void acceptedOverrides_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("https anywhere")
            << "https://staging.example.com/tarnwick" << QUrl("https://staging.example.com/tarnwick/");
        QTest::newRow("http on localhost") << "http://localhost:5000/" << QUrl("http://localhost:5000/");
        QTest::newRow("http on IPv6 loopback") << "http://[::1]:5000" << QUrl("http://[::1]:5000/");
    }
    void acceptedOverrides() {
        QFETCH(QString, text);
        QFETCH(QUrl, expected);
        QCOMPARE(BackendAddress::ParseOverride(text), expected);
    }

    void refusedOverrides_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("http over the network") << "http://backend.example.com/";
        QTest::newRow("relative") << "api/";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/";
        QTest::newRow("empty") << "";
        QTest::newRow("user info") << "https://user:secret@example.com/";
    }
    void refusedOverrides() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(InvalidOperationError, BackendAddress::ParseOverride(text));
    }
};

QTEST_GUILESS_MAIN(TestBackendAddress)
#include "tst_BackendAddress.moc"
