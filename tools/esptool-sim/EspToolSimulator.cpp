/*
 * Plays an esptool run against a simulated device, with the output of either the 4.x or the 5.x
 * series. Run parses the command line, opens the device, takes one fault for the command,
 * connects, and then carries out one of four commands. Steps that can end the run return an
 * optional exit code: a value means stop with it, none means go on. Most steps charge their time
 * to the console through Spend, and the durations and rates printed come from its device clock.
 * The fault name is compared at the step where that failure would show.
 */
#include "EspToolSimulator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace Tarnwick::EspToolSim {
namespace {

// A run at this rate skips the baud change messages and their delay in StartStub.
constexpr int RomBaudRate = 115200;
constexpr int FatalExitCode = 2;
constexpr int UncaughtErrorExitCode = 1;
// Counts compressed bytes, and so sets how many progress steps a write shows.
constexpr qint64 WriteBlockSize = 0x4000;
constexpr qint64 ReadBlockSize4x = 0x1000;
constexpr qint64 ReadBlockSize5x = 0x400;
constexpr qint64 SectorSize = 0x1000;
constexpr int ProgressBarWidth = 30;
// Device time of the steps of a run, in seconds.
constexpr double ConnectTrySeconds = 0.1;
constexpr double StubSeconds = 0.3;
constexpr double BaudChangeSeconds = 0.05;
constexpr double SectorEraseSeconds = 0.01;
constexpr double VerifySecondsPerMegabyte = 0.3;
constexpr double LinkEfficiency = 0.8;

const QString Version4 = QStringLiteral("esptool.py v4.8.1");
const QString Version5 = QStringLiteral("esptool v5.1.0");
const QString TroubleshootingUrl =
    QStringLiteral("https://docs.espressif.com/projects/esptool/en/latest/troubleshooting.html");
// 5.x (from 5.3.1) when a read finds the serial reader given up after a silence.
const QString NoMoreDataMessage =
    QStringLiteral(
        "No more data to read from the serial port. This can have many causes, for troubleshooting "
        "steps visit: ") +
    TroubleshootingUrl;
const QString Usage = QStringLiteral("usage: esptool [-h] [--chip CHIP] [--port PORT] [--baud BAUD] "
                                     "{flash_id,read_mac,read_flash,write_flash} ...");

// A number as Python's int(text, 0) reads it.
std::optional<qint64> ParseNumber(const QString& text) {
    // Base 0 lets the prefix choose the base: "0x1000" and "4096" both give 4096. Negative numbers
    // and other text give none.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 0);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

QString Hex8(qint64 value) {
    // Pads to at least eight digits: 4096 becomes 0x00001000.
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString Fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString SizeText(qint64 bytes) {
    // Divides without rounding: 4194304 bytes read 4MB and 524288 read 512KB.
    const qint64 megabyte = 1024 * 1024;
    return bytes >= megabyte ? QStringLiteral("%1MB").arg(bytes / megabyte)
                             : QStringLiteral("%1KB").arg(bytes / 1024);
}

QString ProgressBar(double fraction) {
    // Expects a fraction from 0 to 1. At 0.5 the bar has 15 equals signs, the arrow and 14 blanks;
    // at 1 it has 30 equals signs and no arrow.
    const int filled = int(fraction * ProgressBarWidth);
    QString bar = QString(filled, QLatin1Char('='));
    if (filled < ProgressBarWidth)
        bar += QLatin1Char('>') + QString(ProgressBarWidth - filled - 1, QLatin1Char(' '));
    return QLatin1Char('[') + bar + QLatin1Char(']');
}

QString CanonicalCommand(const QString& command) {
    // Turns the dashed spelling into the one the rest of the code compares with, so "read-flash"
    // and "read_flash" run the same command.
    QString canonical = command;
    return canonical.replace(QLatin1Char('-'), QLatin1Char('_'));
}

bool TakesValue(const QString& option) {
    // LoadImages skips the word after these options. An option with a value that is absent from
    // this list would have its value taken for an address or a file name.
    static const QStringList withValue{
        QStringLiteral("--flash_mode"), QStringLiteral("--flash-mode"), QStringLiteral("-fm"),
        QStringLiteral("--flash_freq"), QStringLiteral("--flash-freq"), QStringLiteral("-ff"),
        QStringLiteral("--flash_size"), QStringLiteral("--flash-size"), QStringLiteral("-fs")};
    return withValue.contains(option);
}

} // namespace

EspToolSimulator::EspToolSimulator(QStringList arguments)
    : arguments_(std::move(arguments)) {}

int EspToolSimulator::Run() {
    // A usage error ends the run before a device is opened, so it is neither logged there nor
    // takes a fault.
    if (const QString error = ParseCommandLine(); !error.isEmpty())
        return UsageError(error);
    // Without a device the console still has to exist for the error text, so it falls back to
    // series 5 and a speedup of 0.
    device_ = SimulatedDevice::Open(port_);
    console_ =
        std::make_unique<ToolConsole>(device_ ? device_->Series() : 5, device_ ? device_->Speedup() : 0);
    if (!device_)
        return NotSimulated();

    // Logged before the fault and the connection, so runs that fail later are in the log too.
    device_->LogCall(arguments_);
    fault_ = device_->TakeFault(command_);
    if (const auto failure = Connect())
        return *failure;
    if (command_ == QLatin1String("flash_id"))
        return FlashId();
    if (command_ == QLatin1String("read_mac"))
        return ReadMac();
    if (command_ == QLatin1String("read_flash"))
        return ReadFlash();
    // ParseCommandLine lets four commands through, so write_flash is what remains here.
    return WriteFlash();
}

QString EspToolSimulator::ParseCommandLine() {
    // Options are read up to the first word without a dash, which is the command; what follows is
    // kept unparsed for it. "--baud 460800 read_flash 0 ALL dump.bin" leaves three command
    // arguments.
    for (qsizetype index = 0; index < arguments_.size(); ++index) {
        const QString& argument = arguments_[index];
        // An option that ends the line has no value, matches none of the cases below and is
        // reported as unrecognized.
        const bool hasValue = index + 1 < arguments_.size();
        if ((argument == QLatin1String("--chip") || argument == QLatin1String("-c")) && hasValue) {
            chip_ = arguments_[++index].toLower();
        } else if ((argument == QLatin1String("--port") || argument == QLatin1String("-p")) && hasValue) {
            port_ = arguments_[++index];
        } else if ((argument == QLatin1String("--baud") || argument == QLatin1String("-b")) && hasValue) {
            bool ok = false;
            baudRate_ = arguments_[++index].toInt(&ok);
            if (!ok || baudRate_ <= 0)
                return QStringLiteral("argument --baud/-b: invalid arg_auto_int value: '%1'")
                    .arg(arguments_[index]);
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unrecognized arguments: %1").arg(argument);
        } else {
            // The typed spelling is kept beside the canonical one, because Connect warns about the
            // older form.
            givenCommand_ = argument;
            command_ = CanonicalCommand(argument);
            commandArguments_ = arguments_.mid(index + 1);
            break;
        }
    }
    static const QStringList commands{QStringLiteral("flash_id"), QStringLiteral("read_mac"),
                                      QStringLiteral("read_flash"), QStringLiteral("write_flash")};
    // The command is still empty when the line held options alone, which gets a message of its
    // own.
    if (!commands.contains(command_))
        return command_.isEmpty() ? QStringLiteral("the following arguments are required: operation")
                                  : QStringLiteral("argument operation: invalid choice: '%1'").arg(command_);
    if (port_.isEmpty())
        return QStringLiteral("the simulator needs --port with a simulated port name");
    return {};
}

// Writes to stderr directly, since the console does not exist yet when parsing fails.
int EspToolSimulator::UsageError(const QString& message) const {
    const QByteArray text =
        (Usage + QStringLiteral("\nesptool: error: ") + message + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return FatalExitCode;
}

// The real tool does not catch a failure of the local file it writes: Python ends with the OSError.
int EspToolSimulator::LocalFileError(const QFile& file) const {
    // Saved first, because later calls may overwrite errno.
    const int errorNumber = errno;
    console_->ErrorLine(QStringLiteral("OSError: [Errno %1] %2: '%3'")
                            .arg(errorNumber)
                            .arg(file.errorString(), file.fileName()));
    return UncaughtErrorExitCode;
}

int EspToolSimulator::Fatal(const QString& message) const {
    console_->ErrorLine(QStringLiteral("\nA fatal error occurred: ") + message);
    return FatalExitCode;
}

int EspToolSimulator::NotSimulated() const {
    console_->Line(Version5);
    console_->Line(QStringLiteral("Serial port %1:").arg(port_));
    // Tells two cases apart: a simulated port name whose device was not created, and a name that
    // is no simulated port at all.
    const QString hint =
        SimulatedDevice::FolderOf(port_)
            ? QStringLiteral("no simulated device was created for it (esptool sim-create %1).").arg(port_)
            : QStringLiteral(
                  "it is not a simulated port. This is the esptool simulator: it "
                  "answers only on %1<n> (or ttySIM<n> in its own folder) and never talks to real hardware.")
                  .arg(SimulatedDevice::PortPrefix);
    return Fatal(QStringLiteral("Failed to connect to ESP32: %1 cannot be reached: %2").arg(port_, hint));
}

// Prints the opening lines and runs the three connection steps in order; the first that returns an
// exit code ends the run. The commands rely on this having passed.
std::optional<int> EspToolSimulator::Connect() {
    const bool series5 = console_->IsSeries5();
    console_->Line(series5 ? Version5 : Version4);
    // Tests the spelling as typed, since command_ has underscores either way. On 5.x "read_flash"
    // draws the warning and "read-flash" does not.
    if (series5 && givenCommand_.contains(QLatin1Char('_'))) {
        QString dashed = command_;
        console_->ErrorLine(
            QStringLiteral("Warning: Deprecated: Command '%1' is deprecated. Use '%2' instead.")
                .arg(command_, dashed.replace(QLatin1Char('_'), QLatin1Char('-'))));
    }
    console_->Line(series5 ? QStringLiteral("Serial port %1:").arg(port_)
                           : QStringLiteral("Serial port %1").arg(port_));
    if (const auto failure = OpenPort())
        return failure;
    if (const auto failure = Handshake())
        return failure;
    return StartStub();
}

// Fails for two faults alone; with another one the port counts as open and the fault shows at a
// later step.
std::optional<int> EspToolSimulator::OpenPort() const {
    if (fault_ == QLatin1String("busy") || fault_ == QLatin1String("permission")) {
        const bool busy = fault_ == QLatin1String("busy");
        const QString reason = busy ? QStringLiteral("[Errno 16] Device or resource busy")
                                    : QStringLiteral("[Errno 13] Permission denied");
        const int errorNumber = busy ? 16 : 13;
        // The port name belongs in three places of this text, and the first arg fills them
        // together.
        QString message = QStringLiteral("Could not open %1, the port is busy or doesn't exist.\n"
                                         "([Errno %2] could not open port %1: %3: '%1')")
                              .arg(port_)
                              .arg(errorNumber)
                              .arg(reason);
        if (!busy)
            message += QStringLiteral("\n\nHint: Try to add user into dialout or uucp group.");
        return Fatal(message);
    }
    return std::nullopt;
}

std::optional<int> EspToolSimulator::Handshake() {
    const bool noAnswer = fault_ == QLatin1String("no_answer") || fault_ == QLatin1String("wrong_boot");
    console_->Text(QStringLiteral("Connecting"));
    // A silent chip is tried 28 times, which is 2.8 seconds of device time; otherwise four tries
    // take 0.4 seconds.
    for (int attempt = 0; attempt < (noAnswer ? 28 : 4); ++attempt) {
        console_->Spend(ConnectTrySeconds);
        console_->Text(QStringLiteral("."));
    }
    console_->Line();
    if (fault_ == QLatin1String("no_answer"))
        return Fatal(
            QStringLiteral("Failed to connect to ESP32: No serial data received.\nFor troubleshooting "
                           "steps visit: ") +
            TroubleshootingUrl);
    if (fault_ == QLatin1String("wrong_boot"))
        return Fatal(
            QStringLiteral("Failed to connect to ESP32: Wrong boot mode detected (0x13)! The chip needs "
                           "to be in download mode."));
    // With "auto" the tool expects an ESP32, so the wrong_chip fault is noticed even when no
    // particular chip was asked for.
    const QString expected = chip_ == QLatin1String("auto") ? QStringLiteral("esp32") : chip_;
    const QString actual =
        fault_ == QLatin1String("wrong_chip") ? QStringLiteral("ESP32-S3") : QStringLiteral("ESP32");
    if (expected.toUpper() != actual)
        return Fatal(
            QStringLiteral("This chip is %1, not %2. Wrong %3chip argument?")
                .arg(actual, expected.toUpper(), console_->IsSeries5() ? QString() : QStringLiteral("--")));
    return std::nullopt;
}

// Brings the connection to the point where a command can start. The order of the steps matters for
// the output: the chip facts and the baud change are already printed when a rate or a fault ends
// the run.
std::optional<int> EspToolSimulator::StartStub() {
    const bool series5 = console_->IsSeries5();
    PrintChipFacts();
    // A device set to work without the stub skips both its lines and its delay.
    if (device_->UsesStub()) {
        console_->Line(series5 ? QStringLiteral("Uploading stub flasher...")
                               : QStringLiteral("Uploading stub..."));
        console_->Line(series5 ? QStringLiteral("Running stub flasher...")
                               : QStringLiteral("Running stub..."));
        console_->Spend(StubSeconds);
        console_->Line(series5 ? QStringLiteral("Stub flasher running.") : QStringLiteral("Stub running..."));
    }
    if (baudRate_ != RomBaudRate) {
        console_->Line(QStringLiteral("Changing baud rate to %1%2")
                           .arg(baudRate_)
                           .arg(series5 ? QStringLiteral("...") : QString()));
        console_->Spend(BaudChangeSeconds);
        console_->Line(QStringLiteral("Changed."));
    }
    // Tested after the change was announced, so the failure shows as noise on the line once the
    // new rate is in use.
    if (!device_->AcceptsBaudRate(baudRate_))
        return Fatal(QStringLiteral("Invalid head of packet (0xE0): Possible serial noise or corruption."));
    // A check fails where the real tool first asks the flash chip; a backup or a write fails in its midst.
    if (fault_ == QLatin1String("stops_answering") && IsCheck())
        return Fatal(QStringLiteral("Unable to verify flash chip connection (%1).")
                         .arg(series5 ? NoMoreDataMessage : QStringLiteral("No serial data received.")));
    if (fault_ == QLatin1String("hang") && IsCheck())
        console_->HangForever();
    return std::nullopt;
}

// These two commands transfer no flash contents, so "hang" and "stops_answering" strike them while
// connecting, not in a transfer loop.
bool EspToolSimulator::IsCheck() const {
    return command_ == QLatin1String("flash_id") || command_ == QLatin1String("read_mac");
}

// What the real tool ends with when the chip falls silent in the middle of a backup or a write: 5.x finds its
// serial reader given up either way; 4.x tells a read's silence as it is, and a write retries its block on
// the given-up reader until Python's StopIteration ends the run.
int EspToolSimulator::StoppedAnswering() const {
    if (console_->IsSeries5())
        return Fatal(NoMoreDataMessage);
    // IsCheck commands have failed earlier, in StartStub, so what comes here is a read or a write.
    if (command_ == QLatin1String("read_flash"))
        return Fatal(QStringLiteral("Serial data stream stopped: Possible serial noise or corruption."));
    console_->ErrorLine(
        QStringLiteral("Traceback (most recent call last):\n  File \"esptool/loader.py\", line "
                       "308, in read\n    return next(self._slip_reader)\nStopIteration"));
    return Fatal(QStringLiteral("The chip stopped responding."));
}

void EspToolSimulator::PrintChipFacts() const {
    if (console_->IsSeries5()) {
        console_->Line(QStringLiteral("Connected to ESP32 on %1:").arg(port_));
        console_->Line(QStringLiteral("Chip type:          ") + device_->Chip());
        console_->Line(
            QStringLiteral("Features:           Wi-Fi, BT, Dual Core + LP Core, 240MHz, Vref calibration "
                           "in eFuse, Coding Scheme None"));
        console_->Line(QStringLiteral("Crystal frequency:  40MHz"));
        // The line is left out altogether when the device is set to show no address.
        if (const auto mac = ShownMac())
            console_->Line(QStringLiteral("MAC:                ") + *mac);
        console_->Line();
        return;
    }
    console_->Line(QStringLiteral("Chip is ") + device_->Chip());
    console_->Line(QStringLiteral(
        "Features: WiFi, BT, Dual Core, 240MHz, VRef calibration in efuse, Coding Scheme None"));
    console_->Line(QStringLiteral("Crystal is 40MHz"));
    if (const auto mac = ShownMac())
        console_->Line(QStringLiteral("MAC: ") + *mac);
}

std::optional<QString> EspToolSimulator::ShownMac() const {
    // Lets a device show its address in other forms: "dash" turns AA:BB into AA-BB, "bare" into
    // AABB, and a form not named here leaves it as it is.
    const QString form = device_->MacForm();
    QString mac = device_->Mac();
    if (form == QLatin1String("none"))
        return std::nullopt;
    if (form == QLatin1String("dash"))
        return mac.replace(QLatin1Char(':'), QLatin1Char('-'));
    if (form == QLatin1String("bare"))
        return mac.remove(QLatin1Char(':'));
    return mac;
}

// A write passes true and the other commands false; the flag matters on 4.x alone, which then
// prints one more line.
void EspToolSimulator::Reset(bool leaving) const {
    console_->Line();
    if (leaving && !console_->IsSeries5())
        console_->Line(QStringLiteral("Leaving..."));
    console_->Line(QStringLiteral("Hard resetting via RTS pin..."));
}

int EspToolSimulator::FlashId() {
    const qint64 size = device_->FlashSize();
    if (console_->IsSeries5()) {
        console_->Line();
        console_->Line(QStringLiteral("Flash Memory Information:"));
        console_->Line(QStringLiteral("========================="));
    }
    console_->Line(QStringLiteral("Manufacturer: 20"));
    // The last two digits are the base-2 logarithm of the size in hex: 4 MiB is 2 to the 22nd, and
    // 22 is 0x16, so this prints 4016.
    console_->Line(QStringLiteral("Device: 40%1").arg(int(std::log2(double(size))), 2, 16, QLatin1Char('0')));
    console_->Line(QStringLiteral("Detected flash size: ") + SizeText(size));
    Reset(false);
    return 0;
}

int EspToolSimulator::ReadMac() {
    // Prints the address as the device holds it; MacForm affects the chip facts but not this line.
    console_->Line(
        (console_->IsSeries5() ? QStringLiteral("MAC:                ") : QStringLiteral("MAC: ")) +
        device_->Mac());
    Reset(false);
    return 0;
}

double EspToolSimulator::LinkBytesPerSecond() const {
    // A byte takes ten bits on the line, counting start and stop bit. At 460800 baud that is 46080
    // bytes a second, of which 0.8 leaves 36864.
    return baudRate_ / 10.0 * LinkEfficiency;
}

// Checks the arguments and the range, copies the flash to the file block by block while charging
// the link time, and then prints the summary. The blocks are small so that progress lines and
// faults come in the middle of a transfer.
int EspToolSimulator::ReadFlash() {
    if (commandArguments_.size() != 3)
        return UsageError(QStringLiteral("read_flash needs <address> <size> <filename>"));
    const auto address = ParseNumber(commandArguments_[0]);
    const bool all = commandArguments_[1].compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
    // "ALL" runs from the address to the end of flash: on 4 MiB, address 0x10000 leaves 4128768
    // bytes. An unreadable address counts as 0 here and is refused just below.
    const auto size = all ? std::optional<qint64>(device_->FlashSize() - address.value_or(0))
                          : ParseNumber(commandArguments_[1]);
    if (!address || !size)
        return UsageError(QStringLiteral("argument address/size: must be numbers"));
    // A read that ends exactly at the end of flash is allowed.
    if (*address + *size > device_->FlashSize())
        return Fatal(QStringLiteral("Reading %1 bytes at %2 would go past the end of flash (%3 bytes).")
                         .arg(*size)
                         .arg(Hex8(*address))
                         .arg(device_->FlashSize()));

    // Opened after the checks, because opening truncates: a refused read leaves an existing file
    // as it was.
    QFile output(commandArguments_[2]);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return LocalFileError(output);
    if (!console_->IsSeries5())
        console_->Line(QStringLiteral("Configuring flash size..."));
    // With "short" the file lacks its last byte, while progress and summary still report the full
    // size.
    const qint64 length = fault_ == QLatin1String("short") ? *size - 1 : *size;
    const qint64 block = console_->IsSeries5() ? ReadBlockSize5x : ReadBlockSize4x;
    const double startSeconds = console_->DeviceSeconds();
    for (qint64 done = 0; done < *size;) {
        const qint64 chunk = std::min(block, *size - done);
        // Near the end of a short read this is one byte less than the chunk: 8192 bytes on 4.x are
        // written as 4096 and 4095.
        const QByteArray data = device_->ReadFlash(*address + done, std::min(chunk, length - done));
        // Flushing after the write brings a full disk to light at this block, while errno still
        // belongs to it.
        if (output.write(data) != data.size() || !output.flush())
            return LocalFileError(output);
        console_->Spend(double(chunk) / LinkBytesPerSecond());
        done += chunk;
        PrintReadProgress(done, *size, *address);
        // Strikes at the first block that reaches a quarter of the read, after its progress was
        // printed: for 4 MiB, at 1 MiB.
        if (fault_ == QLatin1String("hang") && done * 4 >= *size)
            console_->HangForever();
        // The real tool opens the dump only once it has read the whole flash.
        if (fault_ == QLatin1String("stops_answering") && done * 4 >= *size) {
            output.remove();
            return StoppedAnswering();
        }
    }
    output.close();

    const double seconds = console_->DeviceSeconds() - startSeconds;
    // Bits by thousands over seconds: 1000000 bytes in 20 seconds give 400.0 kbit/s. The lower
    // bound keeps a read that took no time from dividing by zero.
    const QString rate = Fixed(*size * 8 / 1000.0 / std::max(seconds, 0.001), 1);
    if (console_->IsSeries5())
        console_->Line(QStringLiteral("Read %1 bytes from %2 in %3 seconds (%4 kbit/s) to '%5'.")
                           .arg(*size)
                           .arg(Hex8(*address), Fixed(seconds, 1), rate, commandArguments_[2]));
    else
        console_->Line(QStringLiteral("Read %1 bytes at %2 in %3 seconds (%4 kbit/s)...")
                           .arg(*size)
                           .arg(Hex8(*address), Fixed(seconds, 1), rate));
    Reset(false);
    return 0;
}

void EspToolSimulator::PrintReadProgress(qint64 done, qint64 total, qint64 address) const {
    // The total cannot be zero, since an empty read does not enter the loop that calls this.
    const double fraction = double(done) / double(total);
    if (console_->IsSeries5()) {
        // Shows the address reached so far, not the one the block began at; the percentage is
        // padded to five characters so the line keeps its width.
        console_->Overwrite(QStringLiteral("Reading from %1 %2 %3% %4/%5 bytes... ")
                                .arg(Hex8(address + done), ProgressBar(fraction))
                                .arg(Fixed(fraction * 100, 1), 5)
                                .arg(done)
                                .arg(total),
                            done == total);
        return;
    }
    // 4.x redraws its read progress with backspaces and ends the line only at the end.
    const QString message = QStringLiteral("%1 (%2 %)").arg(done).arg(done * 100 / total);
    // As many backspaces as the message has characters put the cursor back at its start, so the
    // next message covers it.
    console_->Text(message +
                   (done == total ? QStringLiteral("\n") : QString(message.size(), QLatin1Char('\b'))));
}

// Loads and checks the whole set of images before the first sector is erased, so a wrong argument
// for a later image cannot leave an earlier one half of a finished job.
int EspToolSimulator::WriteFlash() {
    QList<Image> images;
    if (const auto failure = LoadImages(images))
        return *failure;
    if (const auto failure = CheckImages(images))
        return *failure;
    if (!console_->IsSeries5())
        console_->Line(QStringLiteral("Configuring flash size..."));
    for (const Image& image : images) {
        // Rounds the end up to a whole sector and names its last byte: 5000 bytes at 0x1000 end at
        // 0x2388, so the range runs to 0x00002fff.
        const qint64 end = (image.address + image.data.size() + SectorSize - 1) / SectorSize * SectorSize - 1;
        console_->Line(
            QStringLiteral("Flash will be erased from %1 to %2...").arg(Hex8(image.address), Hex8(end)));
    }
    for (const Image& image : images) {
        // The first image that fails ends the run; images before it stay written and those after
        // it are not touched.
        if (const int status = WriteImage(image))
            return status;
    }
    Reset(true);
    return 0;
}

// Collects the words that are not options and reads them as pairs of address and file. Options may
// stand between the pairs: "--flash_size 4MB 0x1000 app.bin" leaves one pair.
std::optional<int> EspToolSimulator::LoadImages(QList<Image>& images) const {
    QStringList pairs;
    for (qsizetype index = 0; index < commandArguments_.size(); ++index) {
        const QString& argument = commandArguments_[index];
        if (argument.startsWith(QLatin1Char('-')))
            index += TakesValue(argument) ? 1 : 0;
        else
            pairs << argument;
    }
    const QString pairsError = QStringLiteral("argument <address> <filename>: ");
    // An odd number of words means that an address or a file is missing, and no words at all leave
    // nothing to write.
    if (pairs.isEmpty() || pairs.size() % 2 != 0)
        return UsageError(pairsError +
                          QStringLiteral("Must be pairs of an address and the binary filename to "
                                         "write there"));
    for (qsizetype index = 0; index < pairs.size(); index += 2) {
        const auto address = ParseNumber(pairs[index]);
        if (!address)
            return UsageError(pairsError +
                              QStringLiteral("Address \"%1\" must be a number").arg(pairs[index]));
        QFile file(pairs[index + 1]);
        if (!file.open(QIODevice::ReadOnly))
            return UsageError(
                pairsError +
                QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(pairs[index + 1]));
        // The contents are read here once, so writing and verifying work on the same bytes even if
        // the file changes during the run.
        images.append(Image{*address, pairs[index + 1], file.readAll()});
    }
    return std::nullopt;
}

// Takes the list by value, since it sorts it: the caller goes on to write the images in the order
// of the command line.
std::optional<int> EspToolSimulator::CheckImages(QList<Image> images) const {
    std::stable_sort(images.begin(), images.end(),
                     [](const Image& left, const Image& right) { return left.address < right.address; });
    for (qsizetype index = 0; index < images.size(); ++index) {
        const Image& image = images[index];
        if (image.address + image.data.size() > device_->FlashSize())
            return Fatal(QStringLiteral("File %1 (length %2) at offset %3 will not fit in %4 bytes of flash. "
                                        "Change the --flash_size argument, or flashing address.")
                             .arg(image.path)
                             .arg(image.data.size())
                             .arg(image.address)
                             .arg(device_->FlashSize()));
        // Sorted by address, an image needs comparing with its predecessor alone. Touching is
        // allowed: 0x1000 bytes at 0x1000 may be followed by an image at 0x2000.
        if (index > 0 && images[index - 1].address + images[index - 1].data.size() > image.address)
            return Fatal(QStringLiteral("Detected overlap at address: %1 for file: %2")
                             .arg(Hex8(image.address), image.path));
    }
    return std::nullopt;
}

int EspToolSimulator::WriteImage(const Image& image) {
    const bool series5 = console_->IsSeries5();
    const qint64 size = image.data.size();
    // qCompress puts a four-byte length in front of the zlib data, which is taken off here. Just
    // the size is used, for timing and messages; the minimum of 1 covers an empty image.
    const qint64 compressed = std::max<qint64>(qCompress(image.data, 9).size() - 4, 1);
    if (series5)
        console_->Line(QStringLiteral("Writing '%1' at %2...")
                           .arg(QFileInfo(image.path).fileName(), Hex8(image.address)));
    console_->Line(QStringLiteral("Compressed %1 bytes to %2...").arg(size).arg(compressed));
    // The chip erases the image's sectors as the tool begins the image, before its first block.
    device_->EraseSectors(image.address, size);

    const double startSeconds = console_->DeviceSeconds();
    // Rounds up, so 100000 compressed bytes make 7 blocks.
    const qint64 blocks = std::max<qint64>((compressed + WriteBlockSize - 1) / WriteBlockSize, 1);
    // Spreads the link time of the compressed data and the erase time of the sectors evenly over
    // the blocks.
    const double secondsPerBlock = (double(compressed) / LinkBytesPerSecond() +
                                    double((size + SectorSize - 1) / SectorSize) * SectorEraseSeconds) /
                                   double(blocks);
    for (qint64 block = 0; block < blocks; ++block) {
        // Progress is told in uncompressed bytes, shared out over the blocks: 300000 bytes in 3
        // blocks give 100000, 200000 and 300000. Multiplying before dividing makes the last step
        // land exactly on the size.
        const qint64 done = size * (block + 1) / blocks;
        const qint64 blockAddress = image.address + size * block / blocks;
        console_->Spend(secondsPerBlock);
        const bool last = block + 1 == blocks;
        if (series5)
            console_->Overwrite(
                QStringLiteral("Writing at %1 %2 %3% %4/%5 bytes... ")
                    .arg(Hex8(blockAddress), ProgressBar(double(done) / double(size ? size : 1)))
                    .arg(Fixed(100.0 * double(done) / double(size ? size : 1), 1), 5)
                    .arg(done)
                    .arg(size),
                last);
        else
            console_->Overwrite(QStringLiteral("Writing at %1... (%2 %)")
                                    .arg(Hex8(blockAddress))
                                    .arg(100 * (block + 1) / blocks),
                                last);
        // Strikes at the first block that reaches a third of the write: with 7 blocks at the third
        // one, with a single block at that one.
        if (fault_ == QLatin1String("hang") && (block + 1) * 3 >= blocks)
            console_->HangForever();
        if (fault_ == QLatin1String("stops_answering") && (block + 1) * 3 >= blocks)
            return StoppedAnswering();
    }
    // The data goes into the device after the loop, so a run that hangs or stops there leaves the
    // sectors erased and the new image absent.
    device_->WriteFlash(image.address, image.data);

    const double seconds = std::max(console_->DeviceSeconds() - startSeconds, 0.001);
    console_->Line(
        QStringLiteral("Wrote %1 bytes (%2 compressed) at %3 in %4 seconds (effective %5 kbit/s)%6")
            .arg(size)
            .arg(compressed)
            .arg(Hex8(image.address), Fixed(seconds, 1), Fixed(size * 8 / 1000.0 / seconds, 1),
                 series5 ? QStringLiteral(".") : QStringLiteral("...")));
    // Skips the check and its messages but counts as success, so the run goes on to the next
    // image.
    if (fault_ == QLatin1String("no_verify"))
        return 0;
    if (series5)
        console_->Line(QStringLiteral("Verifying written data..."));
    console_->Spend(VerifySecondsPerMegabyte * double(size) / (1024.0 * 1024.0));
    const QByteArray fileDigest = QCryptographicHash::hash(image.data, QCryptographicHash::Md5).toHex();
    // Writes the image once more with its first byte inverted, so the mismatch found below comes
    // from what the device really holds.
    if (fault_ == QLatin1String("md5_mismatch")) {
        QByteArray corrupted = image.data;
        if (!corrupted.isEmpty())
            corrupted[0] = char(~corrupted[0]);
        device_->WriteFlash(image.address, corrupted);
    }
    // Hashes what is read back from the device, not the image in memory; otherwise the comparison
    // could not fail.
    const QByteArray flashDigest =
        QCryptographicHash::hash(device_->ReadFlash(image.address, size), QCryptographicHash::Md5).toHex();
    if (fileDigest == flashDigest) {
        console_->Line(QStringLiteral("Hash of data verified."));
        return 0;
    }
    // The failed image stays in the flash as it is, and the exit code keeps WriteFlash from going
    // on to the next one.
    console_->ErrorLine((series5 ? QStringLiteral("Input MD5: ") : QStringLiteral("File  md5: ")) +
                        QString::fromLatin1(fileDigest));
    console_->ErrorLine((series5 ? QStringLiteral("Flash MD5: ") : QStringLiteral("Flash md5: ")) +
                        QString::fromLatin1(flashDigest));
    return Fatal(QStringLiteral("MD5 of file does not match data in flash!"));
}

} // namespace Tarnwick::EspToolSim
