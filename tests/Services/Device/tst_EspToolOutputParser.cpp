/*
 * Checks how finished esptool runs and single output lines are read: failures become error codes,
 * 4.x and 5.x texts yield chip, flash size and MAC address, lines become progress reports, and
 * addresses are masked. Qt Test runs a slot once per row of the slot with the same name plus
 * _data, so the sample texts live in the _data slots and the checks in the short ones. The parser
 * is called through static methods with no set-up, and the tests share just two constant outputs.
 * Where a text fits two codes, its row fixes which one wins.
 */
#include "Services/Device/EspToolOutputParser.h"

#include "Models/ErrorCodes.h"

#include <QTest>
#include <QtConcurrent>

using namespace Tarnwick::Models;
using namespace Tarnwick::Services;
using P = EspToolOutputParser;

namespace {

// Builds a run that ended by itself. The last two arguments are the timed-out and cancelled flags,
// in that order, as the rows that set them show; mixing them up would swap the Timeout and
// Cancelled results.
ProcessRunResult Exited(int exitCode, const QString& output, const QString& error = {}) {
    return ProcessRunResult(exitCode, output, error, false, false);
}

// Chip, MAC address and flash size stand in one text, so the flash and MAC tests must each pick
// out their own line from the same run.
const QString FlashId4x = QStringLiteral("esptool.py v4.8.1\n"
                                         "Serial port /dev/ttyUSB0\n"
                                         "Connecting....\n"
                                         "Chip is ESP32-D0WD-V3 (revision v3.1)\n"
                                         "Features: WiFi, BT, Dual Core, 240MHz, VRef calibration in efuse\n"
                                         "Crystal is 40MHz\n"
                                         "MAC: 24:0a:c4:12:34:56\n"
                                         "Uploading stub...\n"
                                         "Stub running...\n"
                                         "Manufacturer: 20\n"
                                         "Device: 4016\n"
                                         "Detected flash size: 4MB\n"
                                         "Hard resetting via RTS pin...\n");

// The same device as 5.x prints it. The padded "Chip type:" label replaces "Chip is", yet the
// expected values equal those of the 4.x text. "Connected to ESP32" names a chip too, but the full
// name comes from the "Chip type:" line.
const QString FlashId5x = QStringLiteral("esptool v5.1.0\n"
                                         "Serial port /dev/ttyUSB0:\n"
                                         "Connecting....\n"
                                         "Connected to ESP32 on /dev/ttyUSB0:\n"
                                         "Chip type:          ESP32-D0WD-V3 (revision v3.1)\n"
                                         "Features:           Wi-Fi, BT, Dual Core + LP Core, 240MHz\n"
                                         "Crystal frequency:  40MHz\n"
                                         "MAC:                24:0a:c4:12:34:56\n"
                                         "\n"
                                         "Stub flasher running.\n"
                                         "\n"
                                         "Flash Memory Information:\n"
                                         "=========================\n"
                                         "Manufacturer: 20\n"
                                         "Device: 4016\n"
                                         "Detected flash size: 4MB\n"
                                         "\n"
                                         "Hard resetting via RTS pin...\n");

} // namespace

class TestEspToolOutputParser : public QObject {
    Q_OBJECT

private slots:
    void canParse_data() {
        QTest::addColumn<ProcessRunResult>("run");
        QTest::addColumn<QString>("expectedError");
        // Holds both "the port is busy" and "Permission denied", so it fits two codes at once. The
        // rows below use it to fix that the permission error wins.
        const QString permission4x = QStringLiteral(
            "A fatal error occurred: Could not open /dev/ttyUSB0, the port is busy or doesn't exist.\n"
            "([Errno 13] could not open port /dev/ttyUSB0: [Errno 13] Permission denied: "
            "'/dev/ttyUSB0')\nHint: Try to add user into dialout or uucp group.\n");
        // Exit code 0 settles the matter: the failure wording is not held against the run, and the
        // expected error is empty.
        QTest::newRow("exit 0 despite a failure text") << Exited(0, permission4x) << QString();
        // Exit code 0 alone would mean success, but the cancelled flag outranks it.
        QTest::newRow("cancelled wins")
            << ProcessRunResult(0, {}, {}, false, true) << Tarnwick::Models::ErrorCodes::Cancelled;
        QTest::newRow("timed out") << ProcessRunResult(-1, {}, {}, true, false)
                                   << Tarnwick::Models::ErrorCodes::Timeout;
        QTest::newRow("permission before busy (4.x)")
            << Exited(2, permission4x) << Tarnwick::Models::ErrorCodes::PortPermissionDenied;
        // Upper-casing the text and moving it to the second stream shows that matching must ignore
        // case and cover the error output too; the version line on the first stream holds no clue.
        QTest::newRow("permission on stderr (5.x)")
            << Exited(2, QStringLiteral("esptool v5.1.0\n"), permission4x.toUpper())
            << Tarnwick::Models::ErrorCodes::PortPermissionDenied;
        // Has the same "port is busy" sentence as the permission text, but without "Permission
        // denied" the result is PortBusy.
        QTest::newRow("port locked")
            << Exited(2, QStringLiteral(
                             "A fatal error occurred: Could not open /dev/ttyUSB0, the port is busy or "
                             "doesn't exist.\n([Errno 11] Could not exclusively lock port /dev/ttyUSB0: "
                             "[Errno 11] Resource temporarily unavailable)\n"))
            << Tarnwick::Models::ErrorCodes::PortBusy;
        QTest::newRow("device busy (older 4.x)")
            << Exited(1,
                      QStringLiteral("could not open port /dev/ttyUSB0: [Errno 16] Device or resource busy"))
            << Tarnwick::Models::ErrorCodes::PortBusy;
        // "No serial data received" also occurs in the "no more serial data" row below. "Failed to
        // connect" decides between them: with it the code is ConnectionFailed, without it
        // DeviceStoppedAnswering.
        QTest::newRow("no serial data")
            << Exited(2, {},
                      QStringLiteral(
                          "A fatal error occurred: Failed to connect to ESP32: No serial data received."))
            << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        // The chip answered, then stopped answering: esptool's own words when it gives up waiting.
        QTest::newRow("flash chip unverified (4.x)")
            << Exited(2, QStringLiteral("Changing baud rate to 460800\nChanged.\n\nA fatal error occurred: "
                                        "Unable to verify flash chip connection (No serial data received.)."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        // The cause in brackets mentions serial noise, which the "serial noise" row maps to
        // ConnectionFailed, so that wording must not win here.
        QTest::newRow("flash chip unverified (5.x)")
            << Exited(2, QStringLiteral("Changed.\n"),
                      QStringLiteral("\nA fatal error occurred: Unable to verify flash chip connection "
                                     "(Serial data stream stopped: Possible serial noise or corruption.)."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("no more serial data")
            << Exited(2,
                      QStringLiteral("Stub running...\n\nA fatal error occurred: No serial data received."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("chip stopped responding (4.x)")
            << Exited(2,
                      QStringLiteral("StopIteration\nA fatal error occurred: The chip stopped responding."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        // esptool 5.x, the chip falling silent in the middle of a write, a backup or a check. From 5.3.1 on,
        // a read after the serial reader gave up says "No more data to read from the serial port" (before,
        // that ended as 4.x's "The chip stopped responding."); a frame cut off says "Packet content transfer
        // stopped" (without the byte count 4.x adds); a stub that never greets says "There was no response".
        const QString troubleshooting =
            QStringLiteral("https://docs.espressif.com/projects/esptool/en/latest/troubleshooting.html");
        // Kept apart because it occurs in two places: directly after the fatal prefix, and as the
        // cause in brackets after "Unable to verify flash chip connection".
        const QString noMoreData =
            QStringLiteral("No more data to read from the serial port. This can have many "
                           "causes, for troubleshooting steps visit: ") +
            troubleshooting;
        const QString fatal5x = QStringLiteral("\nA fatal error occurred: ");
        // 16384 of 90000 bytes is 18.2 percent, so the device was in the middle of the write when
        // the message on the other stream arrived.
        const QString writing5x = QStringLiteral(
            "Stub flasher running.\nWriting at 0x00010000 [=====>      ] 18.2% 16384/90000 bytes... \n");
        const QString reading5x = QStringLiteral(
            "Stub flasher running.\nReading from 0x00040000 [====>       ]  6.2% 262144/4194304 bytes... \n");
        QTest::newRow("write: no more data (5.x)") << Exited(2, writing5x, fatal5x + noMoreData)
                                                   << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("write: chip stopped responding (5.0 to 5.3.0)")
            << Exited(2, writing5x,
                      QStringLiteral("Traceback (most recent call last):\n  File \"esptool/loader.py\", line "
                                     "408, in read\nStopIteration\n") +
                          fatal5x + QStringLiteral("The chip stopped responding."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("backup: no more data (5.x)") << Exited(2, reading5x, fatal5x + noMoreData)
                                                    << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("backup: frame cut off (5.x)")
            << Exited(2, reading5x, fatal5x + QStringLiteral("Packet content transfer stopped "))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("backup: frame cut off (4.x)")
            << Exited(2,
                      QStringLiteral("Stub running...\n262144 (6 %)\nA fatal error occurred: Packet content "
                                     "transfer stopped (received 2048 bytes)"))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        // Shares "Possible serial noise or corruption" with the "serial noise" row, which expects
        // ConnectionFailed. The words before the colon have to decide: here the stream stopped.
        QTest::newRow("backup: stream stopped between frames (5.x)")
            << Exited(2, reading5x,
                      fatal5x +
                          QStringLiteral("Serial data stream stopped: Possible serial noise or corruption."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("check: flash chip unverified, no more data (5.x)")
            << Exited(2, QStringLiteral("Stub flasher running.\n"),
                      fatal5x + QStringLiteral("Unable to verify flash chip connection (") + noMoreData +
                          QStringLiteral(")."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        QTest::newRow("check: MAC address unread (5.x)")
            << Exited(2, QStringLiteral("Stub flasher running.\n"),
                      fatal5x + QStringLiteral("No serial data received."))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        // "Failed to start" is close to "Failed to connect", but the stub is uploaded after the
        // connection is made, so this must not become ConnectionFailed.
        QTest::newRow("check: stub never answers (5.x)")
            << Exited(2, QStringLiteral("Uploading stub flasher...\nRunning stub flasher...\n"),
                      fatal5x +
                          QStringLiteral("Failed to start stub flasher. There was no response.\nTry "
                                         "increasing timeouts, for more information see: "
                                         "https://docs.espressif.com/projects/esptool/en/latest/esptool/"
                                         "configuration-file.html"))
            << Tarnwick::Models::ErrorCodes::DeviceStoppedAnswering;
        // Not silence: the chip answered that an operation of its own timed out, or the port itself failed.
        QTest::newRow("write: chip's own operation timed out (5.x)")
            << Exited(2, writing5x,
                      fatal5x + QStringLiteral("Failed to write compressed data to flash after seq 3 (result "
                                               "was 0107: Operation timed out)"))
            << Tarnwick::Models::ErrorCodes::ToolFailed;
        // The text speaks of multiple access on the port, yet the result is neither PortBusy nor
        // DeviceStoppedAnswering; it gets the general code.
        QTest::newRow("write: port lost (5.x)")
            << Exited(
                   1, writing5x,
                   QStringLiteral("\nA serial exception error occurred: read failed: device reports "
                                  "readiness to read but returned no data (device disconnected or multiple "
                                  "access on port?)\nNote: This error originates from pySerial."))
            << Tarnwick::Models::ErrorCodes::ToolFailed;
        // A connection that never came about stays a connecting failure, whatever silence ended it.
        QTest::newRow("connect: stream stopped (5.x)")
            << Exited(2, {},
                      fatal5x +
                          QStringLiteral("Failed to connect to ESP32: Serial data stream stopped: Possible "
                                         "serial noise or corruption.\nFor troubleshooting steps visit: ") +
                          troubleshooting)
            << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        // The reply was garbled rather than absent, and it counts as a connection failure although
        // "Failed to connect" does not appear.
        QTest::newRow("serial noise")
            << Exited(2, QStringLiteral(
                             "A fatal error occurred: Invalid head of packet (0xE0): Possible serial noise "
                             "or corruption."))
            << Tarnwick::Models::ErrorCodes::ConnectionFailed;
        QTest::newRow("wrong chip (4.x)")
            << Exited(2,
                      QStringLiteral("A fatal error occurred: This chip is ESP32-S3, not ESP32. Wrong --chip "
                                     "argument?"))
            << Tarnwick::Models::ErrorCodes::UnsupportedChip;
        // 4.x writes "Wrong --chip argument?" and 5.x "Wrong chip argument?", so the match cannot
        // depend on the dashes, nor on the name of the chip that was found.
        QTest::newRow("wrong chip (5.x)")
            << Exited(2, {},
                      QStringLiteral("A fatal error occurred: This chip is ESP32-C3, not ESP32. Wrong chip "
                                     "argument?"))
            << Tarnwick::Models::ErrorCodes::UnsupportedChip;
        // There is no "fatal error" line here: a Python OSError ended the tool with exit code 1,
        // so its own text is the only clue.
        QTest::newRow("full disk") << Exited(1, QStringLiteral("OSError: [Errno 28] No space left on device"))
                                   << Tarnwick::Models::ErrorCodes::StorageError;
        QTest::newRow("file size limit")
            << Exited(1, {}, QStringLiteral("OSError: [Errno 27] File too large: '/tmp/backup.bin'"))
            << Tarnwick::Models::ErrorCodes::StorageError;
        QTest::newRow("written flash differs from the image")
            << Exited(2, QStringLiteral("A fatal error occurred: MD5 of file does not match data in flash!"))
            << Tarnwick::Models::ErrorCodes::VerificationFailed;
        // Contains "Failed to connect" as well, which elsewhere gives ConnectionFailed, so the
        // boot mode has to take precedence over it.
        QTest::newRow("not in download mode")
            << Exited(2, {},
                      QStringLiteral("A fatal error occurred: Failed to connect to ESP32: Wrong boot mode "
                                     "detected (0x13)! The chip needs to be in download mode."))
            << Tarnwick::Models::ErrorCodes::WrongBootMode;
        // Has the usual fatal prefix but none of the phrases with a code of their own, so the
        // prefix by itself must lead to the general code.
        QTest::newRow("other failure")
            << Exited(2, QStringLiteral("A fatal error occurred: Unexpected reply from the stub."))
            << Tarnwick::Models::ErrorCodes::ToolFailed;
    }
    // The out argument starts as "stale" so that a success has to clear it; leaving it untouched
    // would fail the second comparison. Return value and code are tied: true goes with an empty
    // code, false with a filled one.
    void canParse() {
        QFETCH(ProcessRunResult, run);
        QFETCH(QString, expectedError);
        QString error = QStringLiteral("stale");
        QCOMPARE(P::CanParse(run, error), expectedError.isEmpty());
        QCOMPARE(error, expectedError);
    }

    // An empty expectedCode stands for success. The chip and size in rows that expect an error are
    // placeholders, since the check reads them on success only.
    void parseFlashId_data() {
        QTest::addColumn<ProcessRunResult>("run");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<QString>("expectedChip");
        QTest::addColumn<qint64>("expectedSize");
        const QString chip = QStringLiteral("ESP32-D0WD-V3 (revision v3.1)");
        // Builds a successful run from one chip line and one size line. The default chip line lets
        // the rows about sizes vary nothing else.
        const auto flashIdWith = [](const QString& sizeLine,
                                    const QString& chipLine = QStringLiteral("Chip is ESP32")) {
            return Exited(0, chipLine + QStringLiteral("\n") + sizeLine + QStringLiteral("\n"));
        };
        // Units count in steps of 1024: 4 * 1024 * 1024 = 4194304 bytes.
        QTest::newRow("4.x") << Exited(0, FlashId4x) << QString() << chip << qint64(4194304);
        QTest::newRow("5.x") << Exited(0, FlashId5x) << QString() << chip << qint64(4194304);
        // The spaces and the tab after the name belong to the line, not to the value; the chip
        // must come back as "ESP32-PICO" without them.
        QTest::newRow("chip value padded before the line break")
            << flashIdWith(QStringLiteral("Detected flash size: 2MB"),
                           QStringLiteral("Chip is ESP32-PICO   \t"))
            << QString() << "ESP32-PICO" << qint64(2097152);
        // Label and value touch, with no space after the colon, and both are in lower case. The
        // value is returned as written, not upper-cased.
        QTest::newRow("colon form") << flashIdWith(QStringLiteral("Detected flash size: 4MB"),
                                                   QStringLiteral("chip:esp32"))
                                    << QString() << "esp32" << qint64(4194304);
        // 2.5 * 1024 = 2560, so the number must be read as a decimal before it is scaled; cutting
        // it to 2 first would give 2048.
        QTest::newRow("decimal kilobytes") << flashIdWith(QStringLiteral("Detected flash size: 2.5KB"))
                                           << QString() << "ESP32" << qint64(2560);
        // The label may vary in case, and extra spaces before the number and the unit are
        // accepted. The unit b has factor 1, so 512 stays 512.
        QTest::newRow("bare bytes, lower case") << flashIdWith(QStringLiteral("detected FLASH size:  512 b"))
                                                << QString() << "ESP32" << qint64(512);
        QTest::newRow("gigabytes") << flashIdWith(QStringLiteral("Detected flash size: 1gb")) << QString()
                                   << "ESP32" << qint64(1073741824);
        // An absent size line gives FlashIdUnparsed. In these rows FlashSizeUnparsed is kept for a
        // size line that is there but whose number cannot be used.
        QTest::newRow("no size line, unsupported chip")
            << Exited(0, QStringLiteral("Chip is ESP8266EX\n"))
            << Tarnwick::Models::ErrorCodes::FlashIdUnparsed << QString() << qint64(0);
        QTest::newRow("no chip line")
            << Exited(0, QStringLiteral("Detected flash size: 4MB\n"))
            << Tarnwick::Models::ErrorCodes::FlashIdUnparsed << QString() << qint64(0);
        // The size line is readable, so the chip name alone causes the refusal.
        QTest::newRow("another chip family")
            << Exited(0, QStringLiteral("Chip is ESP8266EX\nDetected flash size: 4MB\n"))
            << Tarnwick::Models::ErrorCodes::FlashIdUnparsed << QString() << qint64(0);
        // U+0664 is the Arabic-Indic digit four. Unicode counts it as a digit, so a pattern or
        // conversion that accepts more than 0 to 9 would read 4MB here.
        QTest::newRow("non-ASCII digits")
            << flashIdWith(QStringLiteral("Detected flash size: \u0664MB"))
            << Tarnwick::Models::ErrorCodes::FlashSizeUnparsed << QString() << qint64(0);
        // 99999999999 * 1024^3 is about 1.07e20, above the qint64 limit of about 9.22e18. The
        // result must be an error, not a size that has wrapped around.
        QTest::newRow("size out of range")
            << flashIdWith(QStringLiteral("Detected flash size: 99999999999GB"))
            << Tarnwick::Models::ErrorCodes::FlashSizeUnparsed << QString() << qint64(0);
        // The output holds a valid chip and size, but the exit code is judged first. With no known
        // failure phrase in the text, the code is ToolFailed.
        QTest::newRow("failed run") << Exited(2, FlashId4x) << Tarnwick::Models::ErrorCodes::ToolFailed
                                    << QString() << qint64(0);
    }
    void parseFlashId() {
        QFETCH(ProcessRunResult, run);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedChip);
        QFETCH(qint64, expectedSize);

        const auto result = P::ParseFlashId(run);

        // value_or turns the absent code of a success into an empty string, to match the empty
        // expectedCode. QCOMPARE leaves the method on a mismatch, so the value below is not read
        // after an unexpected error.
        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        // The diagnostic is expected on success and on failure alike, and in redacted form, so a
        // caller can show it without the full MAC address.
        QCOMPARE(result.Diagnostic(), P::Redact(run.CombinedOutput()));
        if (expectedCode.isEmpty()) {
            QCOMPARE(result.Value()->first, expectedChip);
            QCOMPARE(result.Value()->second, expectedSize);
        }
    }

    void parseMac_data() {
        QTest::addColumn<ProcessRunResult>("run");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<QString>("expectedMac");
        QTest::newRow("4.x, upper-cased") << Exited(0, FlashId4x) << QString() << "24:0A:C4:12:34:56";
        QTest::newRow("5.x") << Exited(0, FlashId5x) << QString() << "24:0A:C4:12:34:56";
        // "BASE MAC:" contains "MAC:" too, so taking the last match instead of the first would
        // return 11:22:33:44:55:66.
        QTest::newRow("first one wins")
            << Exited(0, QStringLiteral("MAC: aa:bb:cc:dd:ee:ff\nBASE MAC: 11:22:33:44:55:66\n")) << QString()
            << "AA:BB:CC:DD:EE:FF";
        // Five pairs are no address. The run itself succeeded, so the code is MacUnparsed and not
        // one for a failed run.
        QTest::newRow("none") << Exited(0, QStringLiteral("MAC: 24:0a:c4:12:34\n"))
                              << Tarnwick::Models::ErrorCodes::MacUnparsed << QString();
        // A valid address stands in the output, but the failed run is classified first: "Failed to
        // connect" on the error stream gives ConnectionFailed.
        QTest::newRow("failed run") << Exited(2, FlashId5x, QStringLiteral("Failed to connect"))
                                    << Tarnwick::Models::ErrorCodes::ConnectionFailed << QString();
    }
    void parseMac() {
        QFETCH(ProcessRunResult, run);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedMac);

        const auto result = P::ParseMac(run);

        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        // For a failure both sides are empty, so a result that carried an address along with its
        // error code would be caught here.
        QCOMPARE(result.Value().value_or(QString()), expectedMac);
        QCOMPARE(result.Diagnostic(), P::Redact(run.CombinedOutput()));
    }

    // The forms a MAC address may take in the tool's output, each read as the same colon form.
    void findMac_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("4.x colon form") << "MAC: 24:0a:c4:12:34:56"
                                        << "24:0A:C4:12:34:56";
        QTest::newRow("5.x padded label") << "MAC:                24:0A:C4:12:34:56"
                                          << "24:0A:C4:12:34:56";
        QTest::newRow("dash form") << "MAC: 24-0a-c4-12-34-56"
                                   << "24:0A:C4:12:34:56";
        // Twelve plain digits could be any data, so they count when the MAC label stands before
        // them. The next row has the same digits after "Device:" and expects nothing.
        QTest::newRow("bare digits after the label") << "MAC:                240ac4123456"
                                                     << "24:0A:C4:12:34:56";
        QTest::newRow("bare digits without the label") << "Device: 240ac4123456" << QString();
        // Cutting thirteen digits down to the first twelve would invent an address, so the length
        // has to match exactly.
        QTest::newRow("thirteen bare digits") << "MAC: 240ac41234567" << QString();
        // One separator has to be used throughout; colons and dashes in the same address make it
        // no address.
        QTest::newRow("mixed separators") << "MAC: 24:0a-c4:12-34:56" << QString();
        QTest::newRow("five pairs") << "MAC: 24:0a:c4:12:34" << QString();
        // 0x00001000 has eight hexadecimal digits, no separators and no label, so flash offsets
        // must not be picked up as device addresses.
        QTest::newRow("an address, not a MAC")
            << "Flash will be erased from 0x00001000 to 0x00007fff..." << QString();
    }
    void findMac() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(P::FindMac(text).value_or(QString()), expected);
    }

    // The text here is the address alone, so bare digits need no label: 240AC4123456 is accepted,
    // where FindMac wants "MAC:" before it. The result has the same upper-case colon form in both.
    void normalizedMac_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colon form") << "24:0A:C4:12:34:56"
                                    << "24:0A:C4:12:34:56";
        QTest::newRow("lower case") << "24:0a:c4:12:34:56"
                                    << "24:0A:C4:12:34:56";
        QTest::newRow("dash form") << "24-0a-c4-12-34-56"
                                   << "24:0A:C4:12:34:56";
        QTest::newRow("bare digits") << "240AC4123456"
                                     << "24:0A:C4:12:34:56";
        QTest::newRow("empty") << "" << QString();
        // The g is outside the hexadecimal range, and one bad digit rejects the whole text; the
        // five good pairs before it are not returned.
        QTest::newRow("not hexadecimal") << "24:0a:c4:12:34:5g" << QString();
    }
    void normalizedMac() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(P::NormalizedMac(text).value_or(QString()), expected);
    }

    // Lines of esptool 4.x and 5.x runs: those before the MAC address only name the tool, the port and the
    // chip; every line from the stub on means the tool goes on to work on the device.
    void announcesDeviceWork_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("expected");
        // Several of these share words with the working lines: the deprecation warnings name
        // write_flash and read_flash, and one chip line mentions Secure Download Mode. A loose
        // search for such words would announce device work too early.
        const QStringList naming{
            "esptool.py v4.8.1",
            "esptool v5.1.0",
            "Warning: Deprecated: Command 'write_flash' is deprecated. Use 'write-flash' instead.",
            "Warning: Deprecated: Command 'read_flash' is deprecated. Use 'read-flash' instead.",
            "Serial port /dev/ttyUSB0",
            "Serial port /dev/ttyUSB0:",
            "Connecting....",
            "Detecting chip type... ESP32",
            "Connected to ESP32 on /dev/ttyUSB0:",
            "Chip is ESP32-D0WD-V3 (revision v3.1)",
            "Chip is ESP32 in Secure Download Mode",
            "Chip type:          ESP32-D0WD-V3 (revision v3.1)",
            "Features: WiFi, BT, Dual Core, 240MHz, VRef calibration in efuse, Coding Scheme None",
            "Crystal is 40MHz",
            "Crystal frequency:  40MHz",
            "USB mode:           USB-Serial/JTAG",
            "",
        };
        // The stub upload comes first, but a run that sets --no-stub announces itself through the
        // WARNING line instead. One line begins with a carriage return, so matching cannot expect
        // the word at the very first character.
        const QStringList working{
            "Uploading stub...",
            "Running stub...",
            "Stub running...",
            "Uploading stub flasher...",
            "Stub flasher running.",
            "WARNING: Stub loader is not supported in Secure Download Mode, setting --no-stub",
            "Changing baud rate to 460800",
            "Changing baud rate to 460800...",
            "Enabling default SPI flash mode...",
            "Configuring flash size...",
            "Auto-detected Flash size: 4MB",
            "Detected flash size: 4MB",
            "Flash will be erased from 0x00001000 to 0x00007fff...",
            "Erasing flash (this may take a while)...",
            "Compressed 26384 bytes to 16382...",
            "Writing 'a.bin' at 0x00001000...",
            "\rWriting at 0x00010000... (12 %)",
            "Wrote 26384 bytes (16382 compressed) at 0x00001000 in 0.6 seconds (effective 343.0 kbit/s)...",
            "Reading from 0x00000400 [>           ]   0.0% 1024/4194304 bytes... ",
            "1024 (0 %)",
            "Read 4194304 bytes at 0x00000000 in 38.1 seconds (880.4 kbit/s)...",
        };
        // The prefix puts the expected side into the row name, so a failure tells which list the
        // line came from. It also gives the empty line a name that can be read.
        for (const QString& line : naming)
            QTest::newRow(qPrintable(QStringLiteral("naming: ") + line)) << line << false;
        for (const QString& line : working)
            QTest::newRow(qPrintable(QStringLiteral("working: ") + line)) << line << true;
    }
    void announcesDeviceWork() {
        QFETCH(QString, line);
        QFETCH(bool, expected);
        QCOMPARE(P::AnnouncesDeviceWork(line), expected);
    }

    void parseProgress_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("expectReport");
        QTest::addColumn<FlashStage>("expectedStage");
        QTest::addColumn<double>("expectedFraction");
        // Real fractions run from 0 to 1, so -1 is free to mark a report without a fraction. Rows
        // that expect no report use it as a filler.
        const double none = -1;
        QTest::newRow("connecting") << "Connecting...." << true << FlashStage::Connecting << none;
        QTest::newRow("4.x write") << "Writing at 0x00010000... (12 %)" << true << FlashStage::Writing
                                   << 0.12;
        // 16384/49152 is 0.33333..., yet 0.333 is expected: the fraction is the printed 33.3%
        // divided by 100, not a result of the byte counts.
        QTest::newRow("5.x write") << "Writing at 0x00010000 [=====>      ]  33.3% 16384/49152 bytes... "
                                   << true << FlashStage::Writing << 0.333;
        // A fraction of 0.0 must be present here, which is not the same as having none. Progress
        // at the very start would otherwise look unknown.
        QTest::newRow("5.x read") << "Reading from 0x00000400 [>   ]   0.0% 1024/4194304 bytes... " << true
                                  << FlashStage::Reading << 0.0;
        // No word in the line names a stage. The check passes no run stage either, so this row
        // also fixes Writing as the default.
        QTest::newRow("4.x read, no marker") << "4194304 (100 %)" << true << FlashStage::Writing << 1.0;
        // With no stage word and no usable figure, nothing is left to report. The stage in this
        // row is a filler and is not compared.
        QTest::newRow("above 100 percent is no figure")
            << "done (150 %)" << false << FlashStage::Writing << none;
        // The stage word still counts, so the report stays and just the fraction is dropped. The
        // sign has to be seen: reading the "5 %" behind it would give 0.05.
        QTest::newRow("negative figure")
            << "Writing at 0x00010000... (-5 %)" << true << FlashStage::Writing << none;
        // A search that starts in the middle of a number would find "3 %" here, "50 %" in 0x50 and
        // "5 %" in 5.5.5. The whole token in front of the percent sign must be a plain decimal, or
        // there is no fraction.
        QTest::newRow("exponent") << "Writing at 0x00010000... (1e3 %)" << true << FlashStage::Writing
                                  << none;
        QTest::newRow("hexadecimal") << "Writing at 0x00010000... (0x50 %)" << true << FlashStage::Writing
                                     << none;
        QTest::newRow("second decimal point")
            << "Writing at 0x00010000... (5.5.5 %)" << true << FlashStage::Writing << none;
        QTest::newRow("bare negative figure") << "(-5 %)" << false << FlashStage::Writing << none;
        // The upper bound is inclusive: 100.0 / 100 = 1.0 is a valid fraction, while the 150 above
        // is refused.
        QTest::newRow("exactly 100") << "Writing at 0x00010000 [====] 100.0% 4096/4096 bytes... " << true
                                     << FlashStage::Writing << 1.0;
        QTest::newRow("erase with percentage")
            << "Erasing flash (50 %)" << true << FlashStage::Erasing << 0.5;
        QTest::newRow("4.x erase notice")
            << "Flash will be erased from 0x00001000 to 0x00007fff..." << true << FlashStage::Erasing << none;
        // Words of two stages occur in this line, so the order in which the stages are tried
        // decides, and Writing comes before Verifying.
        QTest::newRow("writing beats verified")
            << "Writing verified data" << true << FlashStage::Writing << none;
        QTest::newRow("verified") << "Hash of data verified." << true << FlashStage::Verifying << none;
        QTest::newRow("5.x verifying")
            << "Verifying written data..." << true << FlashStage::Verifying << none;
        QTest::newRow("upper case reset")
            << "HARD RESETTING VIA RTS PIN..." << true << FlashStage::Resetting << none;
        // U+0665 and U+0660 are the Arabic-Indic digits five and zero, which would read as 50 % if
        // Unicode digits were accepted. With no stage word beside them, nothing is reported.
        QTest::newRow("non-ASCII digits") << "\u0665\u0660 %" << false << FlashStage::Writing << none;
        QTest::newRow("nothing") << "Stub running..." << false << FlashStage::Writing << none;
    }
    void parseProgress() {
        QFETCH(QString, line);
        QFETCH(bool, expectReport);
        QFETCH(FlashStage, expectedStage);
        QFETCH(double, expectedFraction);

        const auto progress = P::ParseProgress(line);

        QCOMPARE(progress.has_value(), expectReport);
        // The comparison above has passed, so an absent report was the expected outcome and there
        // is nothing more to read.
        if (!progress)
            return;
        QCOMPARE(progress->Stage(), expectedStage);
        // The message has to equal the line in full, including the trailing space in some 5.x
        // rows, so trimming it would fail here.
        QCOMPARE(progress->Message(), line);
        if (expectedFraction < 0)
            QVERIFY(!progress->Fraction());
        else
            QCOMPARE(progress->Fraction().value(), expectedFraction);
    }

    // A bare percentage names no stage: it is the stage of the run that prints it (a flash read prints them).
    void percentageOnlyLineTakesTheStageOfTheRun_data() {
        QTest::addColumn<FlashStage>("runStage");
        QTest::newRow("read") << FlashStage::Reading;
        QTest::newRow("write") << FlashStage::Writing;
    }
    void percentageOnlyLineTakesTheStageOfTheRun() {
        QFETCH(FlashStage, runStage);
        QCOMPARE(P::ParseProgress("4096 (25 %)", runStage)->Stage(), runStage);
        // A stage word in the line outranks the stage of the run: even in a Reading run this line
        // is reported as Writing.
        QCOMPARE(P::ParseProgress("Writing at 0x00010000... (12 %)", runStage)->Stage(), FlashStage::Writing);
    }

    void progressMessageIsPlainText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // ESC[2K clears the line, ESC[32m sets a colour and ESC[0m resets it. Each sequence must
        // go as a whole; dropping just the ESC character would leave "[2K" in the message.
        QTest::newRow("5.x with colours") << "\x1b[2KWriting at 0x00010000 \x1b[32m[===>  ]\x1b[0m  33.3%"
                                          << "Writing at 0x00010000 [===>  ]  33.3%";
        // Backspaces are dropped, not carried out: the last one does not take the closing bracket
        // with it.
        QTest::newRow("4.x read with backspaces") << "\b\b\b\b4096 (25 %)\b"
                                                  << "4096 (25 %)";
        QTest::newRow("NUL and DEL") << QStringLiteral("Writing") + QChar(0) + QStringLiteral("\x7f (5 %)")
                                     << "Writing (5 %)";
    }
    void progressMessageIsPlainText() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        // Reading is passed for the row that has no stage word; the stage itself is not compared.
        // The report is dereferenced unchecked, so each line needs a percentage or a stage word.
        QCOMPARE(P::ParseProgress(line, FlashStage::Reading)->Message(), message);
    }

    void maskMac_data() {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("expected");
        // The first two and the last two parts stay, and the middle C4:12 becomes a single
        // ellipsis. Letters keep their case here, whereas the methods that find or normalise an
        // address upper-case it.
        QTest::newRow("six parts keep their case") << "24:0a:C4:12:34:5f"
                                                   << "24:0a:\u2026:34:5f";
        // Five parts, seven parts and an empty text all give the same fixed mask, so a text of
        // unexpected shape is not handed back with its digits showing.
        QTest::newRow("five parts") << "24:0a:c4:12:34" << P::MacMaskFallback;
        QTest::newRow("seven parts") << "24:0a:c4:12:34:56:78" << P::MacMaskFallback;
        QTest::newRow("empty") << "" << P::MacMaskFallback;
    }
    void maskMac() {
        QFETCH(QString, mac);
        QFETCH(QString, expected);
        QCOMPARE(P::MaskMac(mac), expected);
    }

    void redact_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("4.x MAC line") << "MAC: 24:0a:c4:12:34:56\n"
                                      << "MAC: 24:0a:\u2026:34:56\n";
        // The first six pairs are taken as an address and become 11:22:…:55:66; the leftover :77
        // stays as it was.
        QTest::newRow("seven pairs") << "11:22:33:44:55:66:77"
                                     << "11:22:\u2026:55:66:77";
        // Dash and bare-digit forms are replaced whole by the fallback, not masked in parts. The
        // label, its padding and the line break around them remain.
        QTest::newRow("dash form") << "MAC: 24-0a-c4-12-34-56\n"
                                   << "MAC: " + P::MacMaskFallback + "\n";
        QTest::newRow("bare digits") << "MAC:                240ac4123456\n"
                                     << "MAC:                " + P::MacMaskFallback + "\n";
        QTest::newRow("two addresses") << "aa:bb:cc:dd:ee:ff and 01:02:03:04:05:06"
                                       << "aa:bb:\u2026:ee:ff and 01:02:\u2026:05:06";
        // The dot and plus sign before the @ belong to the address, and so does the whole domain:
        // stopping at example.co would leave ".uk" behind.
        QTest::newRow("e-mail") << "user jan.kowalski+esp@example.co.uk registered"
                                << "user " + P::EmailMask + " registered";
        // Letters outside ASCII occur on both sides of the @. A pattern limited to a-z would leave
        // pieces of the name in the text.
        QTest::newRow("non-ASCII e-mail") << "zażółć@przykład.pl" << P::EmailMask;
        QTest::newRow("neither") << "Hash of data verified."
                                 << "Hash of data verified.";
        // The domain has no dot, so the text does not count as an e-mail address and stays
        // unchanged.
        QTest::newRow("no top-level part") << "root@localhost"
                                           << "root@localhost";
        // Besides colours, ESC[1A moves the cursor up a line. All the sequences vanish, but the
        // line feed at the end stays.
        QTest::newRow("colours and cursor moves")
            << "\x1b[1m\x1b[32mHash of data verified.\x1b[0m\x1b[2K\x1b[1A\n"
            << "Hash of data verified.\n";
        // The literal is split after \x07 because D is a hexadecimal digit: joined, \x07D would be
        // read as one escape. The title sequence runs from ESC] to the bell, and the title text
        // goes with it.
        QTest::newRow("window title") << "\x1b]0;esptool\x07"
                                         "Done"
                                      << "Done";
        // On a terminal the seven backspaces would move back over the seven characters of "1 (1
        // %)". Here they are just removed, along with the bell and the carriage return, so both
        // figures remain.
        QTest::newRow("backspaces and bell") << "1 (1 %)\b\b\b\b\b\b\b\a2 (2 %)\r"
                                             << "1 (1 %)2 (2 %)";
        // Tab and line feed are control characters too, but they shape the text, so the filter has
        // to leave them in.
        QTest::newRow("tab and line feed kept") << "a\tb\nc"
                                                << "a\tb\nc";
    }
    void redact() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(P::Redact(text), expected);
    }

    // Parses 2000 lines on several threads at once. State shared between calls and changed by
    // them, such as a cached match, could surface as a wrong fraction or a crash. A race need not
    // show on every run, so one pass is no proof.
    void patternsAreSafeToShare() {
        QList<QString> lines;
        // Index 255 gives "Writing at 0x000000ff... (53 %)": the address is padded to eight
        // hexadecimal digits, and 255 % 101 = 53. The remainder keeps the percentages within 0 to
        // 100, the range that yields a fraction.
        for (int index = 0; index < 2000; ++index)
            lines << QStringLiteral("Writing at 0x%1... (%2 %)")
                         .arg(index, 8, 16, QLatin1Char('0'))
                         .arg(index % 101);
        // blockingMapped waits for all lines and returns the results in input order, which lets
        // the loop below compare them by index. value() throws if a line yields no fraction.
        const auto fractions = QtConcurrent::blockingMapped(
            lines, [](const QString& line) { return P::ParseProgress(line)->Fraction().value(); });
        // The expected figure is worked out again from the index: 150 % 101 = 49, so the result at
        // 150 must be 0.49. A fraction that belongs to another line would show up here.
        for (int index = 0; index < lines.size(); ++index)
            QCOMPARE(fractions[index], (index % 101) / 100.0);
    }
};

// Defines main() with a QCoreApplication, so the tests run without a display. The class with
// Q_OBJECT is declared in a .cpp file, which is why the .moc file has to be included after it.
QTEST_GUILESS_MAIN(TestEspToolOutputParser)
#include "tst_EspToolOutputParser.moc"
