/*
 * Runs the serial registry dump tool as a separate process and checks its exit code, its printed
 * text and, for refused arguments, its usage message. Tests of the output build a
 * SerialPortFixture, hand its sysfs root and device folder to RunDump and compare the DumpRun that
 * comes back; the test of malformed arguments passes its lists directly. A test with a _data twin
 * runs once per row of that twin. Fixture and process are local to each run, so the tests share no
 * state and need no order.
 */
#include "Services/SerialDeviceDiscovery.h"
#include "Support/SerialPortFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using Tarnwick::Services::SerialDeviceDiscovery;
using Tarnwick::Tests::SerialPortFixture;

namespace {

// The exit code starts at -1, which no test expects, so a run that never finished fails the checks
// made on it.
struct DumpRun {
    int exitCode = -1;
    QString output;
    QString error;
};

// Blocks until the tool exits. If it cannot be started, or still runs after 30000 ms, the result
// is a default DumpRun: exit code -1 and empty texts. Returning then destroys the QProcess, which
// kills a tool that is still running, so a stalled dump fails its test instead of hanging the
// suite.
DumpRun RunDump(const QStringList& arguments) {
    QProcess process;
    process.start(SerialDeviceDiscovery::RegistryDumpPath(QStringLiteral(TARNWICK_RESOURCE_DIR)), arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The width stays text, as on a command line, and its default of 0 leaves descriptions uncut.
DumpRun RunDump(const SerialPortFixture& fixture, const QString& width = QStringLiteral("0")) {
    return RunDump({QStringLiteral("--sysfs-root"), fixture.SysfsRoot(), QStringLiteral("--device-folder"),
                    fixture.DeviceFolder(), QStringLiteral("--width"), width});
}

} // namespace

class TestSerialRegistryDump : public QObject {
    Q_OBJECT

private slots:
    // Ports are added in a different order than they are expected back: the output is sorted by
    // name, and the virtual terminal tty0 gets no block.
    void printsOneBlockPerSerialPort() {
        SerialPortFixture fixture;
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("CP2102 USB to UART Bridge Controller"),
                           QStringLiteral("Silicon Labs"));
        // An empty manufacturer must drop the whole line, so the ttyACM0 block ends at its
        // product.
        fixture.AddUsbPort(QStringLiteral("ttyACM0"), QStringLiteral("303a"), QStringLiteral("1001"),
                           QStringLiteral("USB JTAG/serial debug unit"), QString());
        fixture.AddUartPort(QStringLiteral("ttyS0"), 4);
        // A UART type of 0 does not hide a port: ttyS1 still gets its block.
        fixture.AddUartPort(QStringLiteral("ttyS1"), 0);
        fixture.AddVirtualTerminal(QStringLiteral("tty0"));

        const auto run = RunDump(fixture);

        // Ids are printed with upper-case digits, so 10c4 becomes 0x10C4. One arg call fills all
        // four %1 markers, because it replaces each occurrence of the lowest-numbered marker.
        const QString expected = QStringLiteral("PORT ttyACM0\n"
                                                "    \"DevicePath\" = \"%1/ttyACM0\"\n"
                                                "    \"VendorId\" = 0x303A\n"
                                                "    \"ProductId\" = 0x1001\n"
                                                "    \"Product\" = \"USB JTAG/serial debug unit\"\n"
                                                "PORT ttyS0\n"
                                                "    \"DevicePath\" = \"%1/ttyS0\"\n"
                                                "    \"UartType\" = 4\n"
                                                "PORT ttyS1\n"
                                                "    \"DevicePath\" = \"%1/ttyS1\"\n"
                                                "    \"UartType\" = 0\n"
                                                "PORT ttyUSB0\n"
                                                "    \"DevicePath\" = \"%1/ttyUSB0\"\n"
                                                "    \"VendorId\" = 0x10C4\n"
                                                "    \"ProductId\" = 0xEA60\n"
                                                "    \"Product\" = \"CP2102 USB to UART Bridge Controller\"\n"
                                                "    \"Manufacturer\" = \"Silicon Labs\"\n")
                                     .arg(fixture.DeviceFolder());
        QCOMPARE(run.output, expected);
        QCOMPARE(run.exitCode, 0);
    }

    // The strings come from the USB device: they must not end a value or start a block.
    void replacesQuotesAndControlCharactersOfDeviceStrings() {
        SerialPortFixture fixture;
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("Evil\" = \"x\nPORT fake\tbridge"), QStringLiteral("Maker"));

        const auto run = RunDump(fixture);

        // Each quote becomes an apostrophe, and the line feed and the tab become one space each,
        // so the value stays on one line.
        QVERIFY(run.output.contains(QStringLiteral("\"Product\" = \"Evil' = 'x PORT fake bridge\"\n")));
        // One PORT is the block header and the other is text inside the product value; the next
        // check pins the header to the start of the output.
        QCOMPARE(run.output.count(QStringLiteral("PORT")), 2);
        QVERIFY(run.output.startsWith(QStringLiteral("PORT ttyUSB0\n")));
    }

    // An attribute is one page at most: a huge one is read no further, and a FIFO in its place never stalls
    // the dump.
    void hostileAttributeIsReadBoundedAndRegularOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("one mebibyte") << "huge";
        QTest::newRow("FIFO") << "fifo";
    }
    void hostileAttributeIsReadBoundedAndRegularOnly() {
        QFETCH(QString, kind);
        SerialPortFixture fixture;
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("CP2102"), QStringLiteral("Silicon Labs"));
        // Finds the attribute by file name, wherever the fixture put it; only one USB port was
        // added, so the first hit is the one to replace.
        QDirIterator products(fixture.SysfsRoot(), {QStringLiteral("product")}, QDir::Files,
                              QDirIterator::Subdirectories);
        QVERIFY(products.hasNext());
        const QString product = products.next();
        // The name has to be free first, since mkfifo fails on a path that exists.
        QVERIFY(QFile::remove(product));
        if (kind == QStringLiteral("fifo")) {
            // Nothing opens this FIFO for writing, so a blocking open for reading would wait until
            // RunDump gives up, and exit code -1 would fail the test.
            QCOMPARE(::mkfifo(QFile::encodeName(product).constData(), 0600), 0);
        } else {
            QFile file(product);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 1048576 bytes, or 256 pages of 4096. The file closes at the end of this block, so
            // its content is written out before the dump starts.
            file.write(QByteArray(1024 * 1024, 'P'));
        }

        const auto run = RunDump(fixture);

        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.output.startsWith(QStringLiteral("PORT ttyUSB0\n")));
        // Leaves room for one page of product text, at one character per byte, and 300 characters
        // for the rest of the block.
        QVERIFY2(run.output.size() < 4096 + 300, qPrintable(QString::number(run.output.size())));
        // The attribute printed after the replaced one must survive, so the dump may not give up
        // halfway through a block.
        QVERIFY(run.output.contains(QStringLiteral("\"Manufacturer\" = \"Silicon Labs\"")));
    }

    // Ü takes two bytes in UTF-8: a cut after three bytes would give Üb, while three characters
    // give Übe. Width 0 means no limit, and 40 exceeds the ten characters of the text.
    void widthCutsDescriptionsBetweenCharacters_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("product");
        QTest::newRow("no limit") << "0" << QStringLiteral("Überbrücke");
        QTest::newRow("three characters") << "3" << QStringLiteral("Übe");
        QTest::newRow("longer than the text") << "40" << QStringLiteral("Überbrücke");
    }
    void widthCutsDescriptionsBetweenCharacters() {
        QFETCH(QString, width);
        QFETCH(QString, product);
        SerialPortFixture fixture;
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("Überbrücke"), QString());

        const auto run = RunDump(fixture, width);

        QVERIFY2(run.output.contains(QStringLiteral("\"Product\" = \"%1\"\n").arg(product)),
                 qPrintable(run.output));
        // The path is longer than three characters and must still be whole, as the width applies
        // to descriptions only.
        QVERIFY(
            run.output.contains(QStringLiteral("\"DevicePath\" = \"%1\"").arg(fixture.PortPath("ttyUSB0"))));
    }

    // An absent tree counts as having no ports, not as an error.
    void missingSysfsTreePrintsNothing() {
        SerialPortFixture fixture;
        const auto run =
            RunDump({QStringLiteral("--sysfs-root"), fixture.SysfsRoot() + QStringLiteral("/absent"),
                     QStringLiteral("--device-folder"), fixture.DeviceFolder(), QStringLiteral("--width"),
                     QStringLiteral("0")});

        QCOMPARE(run.exitCode, 0);
        // A null QString compares equal to an empty one, so this checks for no text at all.
        QCOMPARE(run.output, QString());
    }

    // The rows with an unknown and a repeated option hold six arguments, as many as a complete
    // command line, so counting arguments would not be enough to refuse them.
    void refusesMalformedArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("option without value")
            << QStringList{"--sysfs-root", "/sys", "--device-folder", "/dev", "--width"};
        QTest::newRow("missing option") << QStringList{"--sysfs-root", "/sys", "--device-folder", "/dev"};
        QTest::newRow("unknown option")
            << QStringList{"--sysfs-root", "/sys", "--device-folder", "/dev", "--depth", "0"};
        QTest::newRow("repeated option")
            << QStringList{"--sysfs-root", "/sys", "--sysfs-root", "/sys", "--width", "0"};
        QTest::newRow("width not a number")
            << QStringList{"--sysfs-root", "/sys", "--device-folder", "/dev", "--width", "x1"};
        QTest::newRow("negative width")
            << QStringList{"--sysfs-root", "/sys", "--device-folder", "/dev", "--width", "-1"};
    }
    void refusesMalformedArguments() {
        QFETCH(QStringList, arguments);

        const auto run = RunDump(arguments);

        // Code 2 tells a refusal by the tool apart from the -1 of a run that never finished.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.output, QString());
        QVERIFY(run.error.startsWith(QStringLiteral("usage: serial-registry-dump")));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included
// afterwards because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSerialRegistryDump)
#include "tst_SerialRegistryDump.moc"
