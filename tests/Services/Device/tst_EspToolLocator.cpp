/*
 * Checks how a locator turns a root folder and an architecture name into the path of the esptool
 * executable. One test creates an empty file in a temporary root and expects its path back; the
 * two others leave the root empty and expect a typed exception. Each test makes its own
 * QTemporaryDir, which is removed when the test ends, so no state passes between them.
 */
#include "Services/Device/EspToolLocator.h"
#include "Services/Files/FileNotFoundError.h"
#include "Services/NotSupportedError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick::Services;

class TestEspToolLocator : public QObject {
    Q_OBJECT

private slots:
    void findsTheToolForEachSupportedArchitecture_data() {
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("folder");
        QTest::newRow("x64") << "x86_64"
                             << "x64";
        QTest::newRow("arm64") << "arm64"
                               << "arm64";
    }
    void findsTheToolForEachSupportedArchitecture() {
        QFETCH(QString, architecture);
        QFETCH(QString, folder);
        QTemporaryDir root;
        const QString toolFolder = EspToolLocator::ToolFolder(root.path(), folder);
        QVERIFY(QDir().mkpath(toolFolder));
        const QString expected = toolFolder + QStringLiteral("/esptool");
        QFile tool(expected);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.close();

        QCOMPARE(EspToolLocator(root.path(), architecture).GetExecutablePath(), expected);
        // ToolFolder helped to build the expected path, so this line pins the layout
        // independently: for x86_64 it must end in /esptool/linux/x64/esptool.
        QVERIFY(expected.endsWith(QStringLiteral("/esptool/linux/") + folder + QStringLiteral("/esptool")));
    }

    void missingToolNamesThePath() {
        QTemporaryDir root;
        try {
            EspToolLocator(root.path(), QStringLiteral("x86_64")).GetExecutablePath();
            QFAIL("expected FileNotFoundError");
        } catch (const FileNotFoundError& error) {
            QCOMPARE(error.FileName(), EspToolLocator::ToolFolder(root.path(), QStringLiteral("x64")) +
                                           QStringLiteral("/esptool"));
        }
    }

    void unsupportedArchitectureFailsBeforeLooking() {
        QTemporaryDir root;
        try {
            EspToolLocator(root.path(), QStringLiteral("riscv64")).GetExecutablePath();
            QFAIL("expected NotSupportedError");
        } catch (const NotSupportedError& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY(message.contains(QStringLiteral("riscv64")));
            // The fixed part of the message must be 34 characters, which with the 7 of riscv64
            // makes 41; rewording it means changing this number.
            QCOMPARE(message.size() - QStringLiteral("riscv64").size(), 34);
        }
    }
};

QTEST_GUILESS_MAIN(TestEspToolLocator)
#include "tst_EspToolLocator.moc"
