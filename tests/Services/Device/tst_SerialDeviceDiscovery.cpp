/*
 * Runs SerialDeviceDiscovery against fixture folder trees and compares the changes it streams, in
 * order, with expected text lines. A streaming test fills a SerialPortFixture, takes its Sources,
 * opens WatchAsync with a cancellation token and reads through a StreamReader, whose blocking Next
 * and Take drive the stream. Ports seen by the first pass arrive as Existing, so a test that wants
 * Added or Removed alters the tree only after that pass. CannedWatch replaces the dump program
 * where a case needs exact dump text. The last tests cover failing dump programs and the two ways
 * a cancelled stream ends.
 */
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Device/SerialDeviceDiscovery.h"
#include "Support/ChildProcesses.h"
#include "Support/SerialPortFixture.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Tarnwick::Services;
using Tarnwick::Models::SerialDevice;
using Tarnwick::Tests::SerialPortFixture;
using Tarnwick::Tests::TaskWaiter;
using Tarnwick::Tests::UnreapedChildren;
using namespace std::chrono_literals;

namespace {

// The build has to define TARNWICK_RESOURCE_DIR as a string literal, because QStringLiteral
// accepts nothing else.
const QString ResourceFolder = QStringLiteral(TARNWICK_RESOURCE_DIR);
// Short against the 200 ms and 300 ms timers used below, so that several passes can run before
// such a timer alters the tree.
constexpr auto ShortPass = 20ms;
// Keeps a second pass from starting during a test, so a cancellation after the first pass meets
// the stream in its wait.
constexpr auto LongPass = std::chrono::hours(1);
// Ends a stream that a fault leaves waiting, so that the test fails instead of hanging.
constexpr auto Watchdog = 30s;

// Reads a change stream one change at a time; none once it has ended.
class StreamReader {
public:
    explicit StreamReader(QCoro::AsyncGenerator<SerialDeviceChange> stream)
        : stream_(std::move(stream)) {}

    // Blocks until the stream yields, ends or throws. OperationCanceledError passes through to the
    // caller, which the cancellation tests rely on.
    std::optional<SerialDeviceChange> Next() { return TaskWaiter::Wait(NextAsync()); }

    // Up to count changes; fewer when the stream ends or its watchdog cancels it first.
    QList<SerialDeviceChange> Take(int count) {
        // Declared outside the try block so that the changes read before a cancellation are still
        // returned. The caller's comparison then fails showing what did arrive.
        QList<SerialDeviceChange> changes;
        try {
            // Stops right after the last change asked for. Further changes stay in the stream for
            // the next Take or Next, so one reader can follow a test through several stages.
            while (changes.size() < count) {
                auto change = Next();
                if (!change)
                    break;
                changes.append(*change);
            }
        } catch (const OperationCanceledError&) {
        }
        return changes;
    }

private:
    // The generator runs only while a read is pending and stays suspended at its last change in
    // between. What a test does to the tree between two reads is therefore done before the
    // generator goes on.
    QCoro::Task<std::optional<SerialDeviceChange>> NextAsync() {
        // An iterator at the end must not be advanced, so further reads after the end keep giving
        // none.
        if (iterator_ && *iterator_ == stream_.end())
            co_return std::nullopt;
        // begin() starts the generator and belongs to the first read only; later reads advance the
        // iterator it gave.
        if (iterator_)
            co_await ++*iterator_;
        else
            iterator_.emplace(co_await stream_.begin());
        // Needed after begin() as well as after an advance, since a stream can end without
        // yielding anything, as with a token cancelled beforehand.
        if (*iterator_ == stream_.end())
            co_return std::nullopt;
        // The first star opens the optional, the second reads the iterator. The change is copied
        // out, because the next advance replaces the generator's current value.
        co_return **iterator_;
    }

    // Declared before the iterator so that it is destroyed after it: the iterator refers to the
    // generator's coroutine.
    QCoro::AsyncGenerator<SerialDeviceChange> stream_;
    // Empty until the first read, which is how NextAsync tells a start from an advance.
    std::optional<QCoro::AsyncGeneratorIterator<SerialDeviceChange>> iterator_;
};

// The watch over a fixture folder, with a stand-in dump program that prints a prepared text.
struct CannedWatch {
    // Has to stay the first member: dumpFile and sources are initialised from it.
    SerialPortFixture fixture;
    QString dumpFile = fixture.SysfsRoot() + QStringLiteral("/dump.txt");
    SerialDeviceDiscovery::Sources sources = fixture.Sources(ResourceFolder, ShortPass);

    // Replaces only the program and its arguments; the other sources stay the fixture's. Since cat
    // reads the file anew at each run, a test can change the dump between passes with SetDump. The
    // file is only named here, so SetDump comes before the first read.
    CannedWatch() {
        sources.registryDumpCommand = QStandardPaths::findExecutable(QStringLiteral("cat"));
        sources.registryDumpArguments = {dumpFile};
    }

    // %1 in the text stands for the device folder.
    void SetDump(const QString& text) const {
        QFile file(dumpFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // arg() replaces all occurrences of %1, so a text of several blocks needs one call. The
        // file is closed on return, before a later dump run reads it.
        file.write(text.arg(fixture.DeviceFolder()).toUtf8());
    }
};

// The cast to unsigned shows a negative value as its bit pattern: -5 becomes 0xFFFFFFFB. Padding
// fills up to four digits and never cuts longer values. Upper case is applied before the prefix is
// joined, so the x stays small.
QString Hex(const std::optional<int>& value) {
    if (!value)
        return QStringLiteral("-");
    return QStringLiteral("0x") +
           QString::number(static_cast<uint>(*value), 16).toUpper().rightJustified(4, u'0');
}

// "name|vendor|product|description", the port named by its file name.
QString Describe(const SerialDevice& device) {
    return QStringList{device.PortName().section(QLatin1Char('/'), -1), Hex(device.VendorId()),
                       Hex(device.ProductId()), device.Description()}
        .join(QLatin1Char('|'));
}

// Keeps the stream's order, so comparing the lines also checks the order of the changes.
QStringList Describe(const QList<SerialDeviceChange>& changes) {
    QStringList lines;
    for (const auto& change : changes)
        lines.append(SerialDeviceChangeKindName(change.Kind()) + QLatin1Char(' ') +
                     Describe(change.Device()));
    return lines;
}

// A device block of the port; %1 in it stands for the device folder.
QString Block(const QString& name, const QString& properties) {
    // The %1 is left in place for SetDump to fill. With empty properties the block holds a path
    // alone.
    return QStringLiteral("PORT ") + name + QStringLiteral("\n    \"DevicePath\" = \"%1/") + name +
           QStringLiteral("\"\n") + properties;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestSerialDeviceDiscovery : public QObject {
    Q_OBJECT

private slots:
    void productionSourcesUseDevAndSys() {
        const auto sources =
            SerialDeviceDiscovery::SourcesFor(QStringLiteral("/opt/tarnwick/share/tarnwick"));

        QCOMPARE(sources.deviceFolder, SerialDeviceDiscovery::DeviceFolder);
        // Names such as tty0 and ttyprintk begin with this prefix too, so the prefix alone cannot
        // tell console devices from serial ports.
        QCOMPARE(sources.portPathPrefix, QStringLiteral("/dev/tty"));
        QCOMPARE(sources.registryDumpArguments, SerialDeviceDiscovery::RegistryDumpArguments);
        QCOMPARE(SerialDeviceDiscovery::RegistryDumpArguments.size(), 6);
        QCOMPARE(SerialDeviceDiscovery::RegistryDumpArguments.last(), QStringLiteral("0"));
        QCOMPARE(
            sources.registryDumpCommand,
            QStringLiteral("/opt/tarnwick/share/tarnwick/tools/serial-registry-dump/serial-registry-dump"));
        QCOMPARE(sources.passInterval, 1000ms);
    }

    // The real dump program over a fixture tree: the CP210x bridge is recognised, the ports that only
    // the folder lists keep their friendly names, the console devices stay out.
    void firstPassOverFixtureTreeRecognisesCp210x() {
        SerialPortFixture fixture;
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("CP2102 USB to UART Bridge Controller"),
                           QStringLiteral("Silicon Labs"));
        // The product text is empty here, so the expected description falls back to the
        // manufacturer, Espressif.
        fixture.AddUsbPort(QStringLiteral("ttyACM0"), QStringLiteral("303a"), QStringLiteral("1001"),
                           QString(), QStringLiteral("Espressif"));
        // A type other than 0 marks a UART with hardware behind it; placeholderUartsAreLeftOut
        // covers type 0.
        fixture.AddUartPort(QStringLiteral("ttyS1"), 4);
        fixture.AddDeviceEntry(QStringLiteral("ttyAMA0"));
        for (const char* console : {"tty", "tty0", "tty63", "ttyprintk", "console", "ptmx"})
            fixture.AddVirtualTerminal(QLatin1String(console));
        CancellationTokenSource watchdog;
        watchdog.CancelAfter(Watchdog);
        SerialDeviceDiscovery discovery(fixture.Sources(ResourceFolder, ShortPass));
        StreamReader reader(discovery.WatchAsync(watchdog.Token()));

        // The four ports are expected in name order, not in the order they were added. A console
        // device reported among them would push one out and fail the comparison.
        const auto changes = reader.Take(4);

        QCOMPARE(Describe(changes),
                 (QStringList{"Existing ttyACM0|0x303A|0x1001|Espressif", "Existing ttyAMA0|-|-|ttyAMA0",
                              "Existing ttyS1|-|-|ttyS1",
                              "Existing ttyUSB0|0x10C4|0xEA60|CP2102 USB to UART Bridge Controller"}));
        // Describe shows only the file name, so the full path is checked separately. Index 3 is
        // valid because a failed comparison above would already have left the test.
        QCOMPARE(changes[3].Device().PortName(), fixture.PortPath(QStringLiteral("ttyUSB0")));
        QVERIFY(changes[3].Device().IsCp210x());
        QVERIFY(!changes[0].Device().IsCp210x());
    }

    // The 8250 driver's placeholders (type 0) would bury the thermometer's port among dozens of ttyS
    // entries; an on-board UART with hardware behind it stays.
    void placeholderUartsAreLeftOut() {
        SerialPortFixture fixture;
        fixture.AddUartPort(QStringLiteral("ttyS0"), 4);
        // Adds ttyS1 to ttyS31 as placeholders beside the real ttyS0.
        for (int number = 1; number < 32; ++number)
            fixture.AddUartPort(QStringLiteral("ttyS%1").arg(number), 0);
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("CP2102"), QString());
        CancellationTokenSource watchdog;
        watchdog.CancelAfter(Watchdog);
        SerialDeviceDiscovery discovery(fixture.Sources(ResourceFolder, ShortPass));
        StreamReader reader(discovery.WatchAsync(watchdog.Token()));

        QCOMPARE(Describe(reader.Take(2)),
                 (QStringList{"Existing ttyS0|-|-|ttyS0", "Existing ttyUSB0|0x10C4|0xEA60|CP2102"}));
        // A later pass has to leave the placeholders out as well, so the new entry must be the
        // very next change. Without USB details a ttyUSB name gets the text "USB serial" in front,
        // while ttyS and ttyAMA names stand alone.
        fixture.AddDeviceEntry(QStringLiteral("ttyUSB1"));
        QCOMPARE(Describe(reader.Take(1)), QStringList{"Added ttyUSB1|-|-|USB serial ttyUSB1"});
    }

    void laterPassesYieldAddedBeforeRemoved() {
        SerialPortFixture fixture;
        fixture.AddUsbPort(QStringLiteral("ttyUSB0"), QStringLiteral("10c4"), QStringLiteral("ea60"),
                           QStringLiteral("CP2102"), QString());
        fixture.AddDeviceEntry(QStringLiteral("ttyS0"));
        CancellationTokenSource watchdog;
        watchdog.CancelAfter(Watchdog);
        SerialDeviceDiscovery discovery(fixture.Sources(ResourceFolder, ShortPass));
        StreamReader reader(discovery.WatchAsync(watchdog.Token()));
        // Both Existing changes are read off first, so that the next reads return only what the
        // edits below cause.
        QCOMPARE(reader.Take(2).size(), 2);

        // The removal is made first but expected last. Both edits happen while the generator is
        // suspended, so the order in the stream comes from the discovery and not from the order of
        // the edits.
        fixture.RemovePort(QStringLiteral("ttyUSB0"));
        fixture.AddUsbPort(QStringLiteral("ttyACM0"), QStringLiteral("303a"), QStringLiteral("1001"),
                           QStringLiteral("JTAG"), QString());

        // The Removed change still carries the identifiers and description of a port whose files
        // are already gone.
        QCOMPARE(Describe(reader.Take(2)),
                 (QStringList{"Added ttyACM0|0x303A|0x1001|JTAG", "Removed ttyUSB0|0x10C4|0xEA60|CP2102"}));
    }

    void emptyFirstPassYieldsNothingThenAdded() {
        SerialPortFixture fixture;
        CancellationTokenSource watchdog;
        watchdog.CancelAfter(Watchdog);
        SerialDeviceDiscovery discovery(fixture.Sources(ResourceFolder, ShortPass));
        StreamReader reader(discovery.WatchAsync(watchdog.Token()));
        // The timer fires inside the event loop that Take runs, while the fixture is still alive.
        // The delay gives the first pass time to find an empty folder; a port added before that
        // pass would arrive as Existing.
        QTimer::singleShot(200ms, [&fixture] { fixture.AddDeviceEntry(QStringLiteral("ttyUSB3")); });

        QCOMPARE(Describe(reader.Take(1)), QStringList{"Added ttyUSB3|-|-|USB serial ttyUSB3"});
    }

    void descriptionChangeYieldsNothing() {
        CannedWatch watch;
        watch.fixture.AddDeviceEntry(QStringLiteral("ttyUSB0"));
        watch.SetDump(Block(QStringLiteral("ttyUSB0"), QStringLiteral("    \"Product\" = \"Old\"\n")));
        CancellationTokenSource watchdog;
        watchdog.CancelAfter(Watchdog);
        // The discovery object is a temporary, gone before the first read starts the generator, so
        // the stream has to work without it.
        StreamReader reader(SerialDeviceDiscovery(watch.sources).WatchAsync(watchdog.Token()));
        QCOMPARE(Describe(reader.Take(1)), QStringList{"Existing ttyUSB0|-|-|Old"});

        watch.SetDump(Block(QStringLiteral("ttyUSB0"), QStringLiteral("    \"Product\" = \"New\"\n")));
        // The delay lets passes read the new description first. If that counted as a change, it
        // would arrive ahead of ttyUSB1 and fail the comparison.
        QTimer::singleShot(300ms, [&watch] { watch.fixture.AddDeviceEntry(QStringLiteral("ttyUSB1")); });

        QCOMPARE(Describe(reader.Take(1)), QStringList{"Added ttyUSB1|-|-|USB serial ttyUSB1"});
    }

    void firstPassCombinesFolderAndDump_data() {
        QTest::addColumn<QStringList>("folder");
        QTest::addColumn<QString>("dump");
        // Lines in the form Describe gives a device, without the kind, which the test puts in
        // front.
        QTest::addColumn<QStringList>("expected");

        // The dump lists the ports the other way round, yet the folder's order wins. The decimal
        // values are the same numbers in another notation: 12346 is 0x303A and 4097 is 0x1001.
        QTest::newRow("both sources once, in the folder's order")
            << QStringList{"ttyACM0", "ttyUSB0"}
            << Block(
                   "ttyUSB0",
                   "    \"VendorId\" = 0x10C4\n    \"ProductId\" = 0xEA60\n    \"Product\" = \"CP2102\"\n") +
                   Block("ttyACM0",
                         "    \"VendorId\" = 12346\n    \"ProductId\" = 4097\n    \"Product\" = \"JTAG\"\n")
            << QStringList{"ttyACM0|0x303A|0x1001|JTAG", "ttyUSB0|0x10C4|0xEA60|CP2102"};
        // The folder's ports come first, sorted by name, and the port known only to the dump
        // follows them.
        QTest::newRow("dump-only port appended")
            << QStringList{"ttyUSB0", "ttyS0"} << Block("ttyUSB7", "    \"Product\" = \"Late\"\n")
            << QStringList{"ttyS0|-|-|ttyS0", "ttyUSB0|-|-|USB serial ttyUSB0", "ttyUSB7|-|-|Late"};
        // The exclusion holds for both sources: ttyprintk comes from the folder, ttyPrintK from
        // the dump, and neither is reported.
        QTest::newRow("excluded markers in any case")
            << QStringList{"ttyNULL", "ttyprintk", "ttyUSB0"}
            << Block("ttyPrintK", "") + Block("ttyRPMSG0", "") + Block("ttyNull", "")
            << QStringList{"ttyUSB0|-|-|USB serial ttyUSB0"};
        // 4292 is 0x10C4. The spellings differ in the case of prefix and digits and in leading
        // zeros, and all give the same identifier; the absent product shows as a dash.
        QTest::newRow("decimal and hex identifiers equal")
            << QStringList{}
            << Block("ttyUSB0", "    \"VendorId\" = 4292\n") +
                   Block("ttyUSB1", "    \"VendorId\" = 0x10c4\n") +
                   Block("ttyUSB2", "    \"VendorId\" = 0X10C4\n") +
                   Block("ttyUSB3", "    \"VendorId\" = 0x000010C4\n")
            << QStringList{"ttyUSB0|0x10C4|-|USB serial ttyUSB0", "ttyUSB1|0x10C4|-|USB serial ttyUSB1",
                           "ttyUSB2|0x10C4|-|USB serial ttyUSB2", "ttyUSB3|0x10C4|-|USB serial ttyUSB3"};
        // 0xFFFFFFFF fills all 32 bits and is accepted as such, although it exceeds the largest
        // int. The negative decimal -5 is accepted too and is shown as 0xFFFFFFFB.
        QTest::newRow("eight hex digits give the bit pattern")
            << QStringList{} << Block("ttyUSB0", "    \"VendorId\" = 0xFFFFFFFF\n    \"ProductId\" = -5\n")
            << QStringList{"ttyUSB0|0xFFFFFFFF|0xFFFFFFFB|USB serial ttyUSB0"};
        // In turn: no digits, no hex digits, one more than 32 bits can hold, one above the largest
        // int and one below the smallest.
        for (const char* malformed : {"0x", "0xZZ", "0x100000000", "2147483648", "-2147483649"}) {
            // The block before the malformed one keeps its description A. The malformed block and
            // the well-formed one after it are lost, so ttyUSB1 and ttyUSB2 fall back to folder
            // names, and ttyUSB3, known only to the dump, is missing. The value is filled in
            // before Block adds its own %1, which has to survive until SetDump.
            QTest::addRow("malformed %s drops the block and later ones", malformed)
                << QStringList{"ttyUSB0", "ttyUSB1", "ttyUSB2"}
                << Block("ttyUSB0", "    \"Product\" = \"A\"\n") +
                       Block("ttyUSB1", QStringLiteral("    \"Product\" = \"B\"\n    \"ProductId\" = %1\n")
                                            .arg(malformed)) +
                       Block("ttyUSB2", "    \"Product\" = \"C\"\n") + Block("ttyUSB3", "")
                << QStringList{"ttyUSB0|-|-|A", "ttyUSB1|-|-|USB serial ttyUSB1",
                               "ttyUSB2|-|-|USB serial ttyUSB2"};
        }
        // Not reported are a path ahead of any PORT line, a block without a path, a path outside
        // the device folder and the path after an indented PORT line, which starts no block. An
        // empty product is kept as an empty description; the manufacturer serves only when no
        // product is given, and the product wins even when listed second. Ports known only to the
        // dump keep the dump's order, so ttyUSB0 precedes ttyS0.
        QTest::newRow("skipped blocks and description fallbacks")
            << QStringList{"ttyACM0"}
            << QStringLiteral(
                   "    \"DevicePath\" = \"%1/ttyUSB5\"\nPORT without path\n    \"Product\" = \"X\"\n"
                   "PORT elsewhere\n    \"DevicePath\" = \"/elsewhere/ttyUSB9\"\n"
                   " PORT indented\n    \"DevicePath\" = \"%1/ttyUSB8\"\n") +
                   Block("ttyUSB0", "    \"Manufacturer\" = \"Maker\"\n") +
                   Block("ttyACM0", "    \"Product\" = \"\"\n") +
                   Block("ttyS0", "    \"Manufacturer\" = \"M\"\n    \"Product\" = \"P\"\n")
            << QStringList{"ttyACM0|-|-|", "ttyUSB0|-|-|Maker", "ttyS0|-|-|P"};
    }
    void firstPassCombinesFolderAndDump() {
        QFETCH(QStringList, folder);
        QFETCH(QString, dump);
        QFETCH(QStringList, expected);
        CannedWatch watch;
        for (const auto& name : folder)
            watch.fixture.AddDeviceEntry(name);
        watch.SetDump(dump);
        CancellationTokenSource source;
        source.CancelAfter(Watchdog);
        StreamReader reader(SerialDeviceDiscovery(watch.sources).WatchAsync(source.Token()));

        const auto changes = reader.Take(expected.size());
        // The stream is suspended at the last expected change. Cancelling now makes the next read
        // end with the error; a surplus change returned instead would fail the final check.
        source.Cancel();

        QStringList existing;
        for (const auto& line : expected)
            existing.append(QStringLiteral("Existing ") + line);
        QCOMPARE(Describe(changes), existing);
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, reader.Next());
    }

    void dumpFailuresLeaveTheFolderPorts_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("description");
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
        const QString block =
            QStringLiteral("PORT x\n  \"DevicePath\" = \"%1/ttyUSB0\"\n  \"Product\" = \"Parsed\"\n");
        QTest::newRow("missing program")
            << "/nonexistent/serial-registry-dump" << QStringList{} << "USB serial ttyUSB0";
        // The shell takes the first argument after the script as $0, so the block arrives without
        // any quoting, and the %s format prints it unchanged. The text counts in spite of exit
        // status 3.
        QTest::newRow("failure status still parsed")
            << shell << QStringList{"-c", "printf '%s' \"$0\"; exit 3", block} << "Parsed";
        // Sleeps far beyond the 300 ms dump time-out set below, so the port can only arrive if the
        // pass gives up on the program.
        QTest::newRow("hanging program") << QStandardPaths::findExecutable(QStringLiteral("sleep"))
                                         << QStringList{"30"} << "USB serial ttyUSB0";
    }
    void dumpFailuresLeaveTheFolderPorts() {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, description);
        SerialPortFixture fixture;
        fixture.AddDeviceEntry(QStringLiteral("ttyUSB0"));
        auto sources = fixture.Sources(ResourceFolder, ShortPass);
        sources.registryDumpCommand = command;
        // The data function has no fixture, so the device folder is filled in here, once it
        // exists.
        sources.registryDumpArguments =
            arguments.replaceInStrings(QStringLiteral("%1"), fixture.DeviceFolder());
        sources.registryDumpTimeout = 300ms;
        CancellationTokenSource watchdog;
        watchdog.CancelAfter(Watchdog);
        StreamReader reader(SerialDeviceDiscovery(sources).WatchAsync(watchdog.Token()));

        const auto changes = reader.Take(1);

        // Checked first, because indexing an empty list in the next comparison would be invalid.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0], SerialDeviceChange(SerialDeviceChangeKind::Existing,
                                                SerialDevice(fixture.PortPath(QStringLiteral("ttyUSB0")),
                                                             std::nullopt, std::nullopt, description)));
    }

    void cancellationDuringTheWaitEndsWithCancelledError() {
        SerialPortFixture fixture;
        fixture.AddDeviceEntry(QStringLiteral("ttyUSB0"));
        CancellationTokenSource source;
        StreamReader reader(
            SerialDeviceDiscovery(fixture.Sources(ResourceFolder, LongPass)).WatchAsync(source.Token()));
        // Once this change is read, the next read takes the stream into its hour-long wait.
        QCOMPARE(reader.Take(1).size(), 1);

        source.CancelAfter(100ms);

        // Uses Next, since Take would swallow the very error expected here.
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, reader.Next());
    }

    void cancellationWhileTheDumpRunsEndsWithCancelledError() {
        SerialPortFixture fixture;
        // The snapshot is abandoned, so its port is never reported.
        fixture.AddDeviceEntry(QStringLiteral("ttyUSB0"));
        auto sources = fixture.Sources(ResourceFolder, ShortPass);
        sources.registryDumpCommand = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        // Left to end on its own once the snapshot lets go of it.
        sources.registryDumpArguments = {QStringLiteral("2")};
        CancellationTokenSource source;
        StreamReader reader(SerialDeviceDiscovery(sources).WatchAsync(source.Token()));

        // The dump program starts only with the read below, as the generator does not run before
        // it. The cancellation then falls within the program's two seconds.
        source.CancelAfter(100ms);

        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, reader.Next());
        // The program runs to its own end, and its handle goes with it.
        QTRY_COMPARE_WITH_TIMEOUT(UnreapedChildren(QStringLiteral("sleep")), 0, 10000);
        // Objects given to deleteLater are otherwise destroyed only when control returns to an
        // event loop. This call destroys those still pending before the test ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void tokenCancelledBeforeTheFirstReadEndsTheStream() {
        SerialPortFixture fixture;
        fixture.AddDeviceEntry(QStringLiteral("ttyUSB0"));
        CancellationTokenSource source;
        source.Cancel();
        StreamReader reader(
            SerialDeviceDiscovery(fixture.Sources(ResourceFolder, ShortPass)).WatchAsync(source.Token()));

        // A token cancelled before the start gives a plain end of the stream, unlike a
        // cancellation under way. Were the error thrown here, it would leave Next and fail the
        // test.
        QCOMPARE(reader.Next(), std::nullopt);
    }
};

// Provides a QCoreApplication, whose event loop the timers and awaited tasks need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestSerialDeviceDiscovery)
#include "tst_SerialDeviceDiscovery.moc"
