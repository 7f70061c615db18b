// Measures how soon the flashing tool is stopped once it names another thermometer than the checked one: the
// time from the moment the reader takes the MAC line to the moment the tool's process is dead (a zombie or
// gone), for writes at real pace, each with the calling thread held still for a while right after the tool
// starts, as a busy window would be. For scripts/bench-device-check.sh; not a test.
// usage: bench_device_check <tool> <port> <checked MAC> <runs> <hold ms> <offset> <image> [<offset> <image>
// ...]

#include "Services/Device/CheckedDeviceWatch.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Tarnwick::Services;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The state letter of a process from /proc/<pid>/stat; 0 once it is gone.
char ProcessState(qint64 process) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() ? 0 : text.at(close + 2);
}

// This process's child running the tool, once it has been started.
qint64 FindTool(const QString& toolName) {
    const QByteArray parentLine = "\nPPid:\t" + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    for (const QString& entry :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        if (text.startsWith("Name:\t" + toolName.left(15).toUtf8() + '\n') && text.contains(parentLine))
            return entry.toLongLong();
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 7 || arguments.size() % 2 != 1) {
        std::fprintf(stderr, "usage: bench_device_check <tool> <port> <checked MAC> <runs> <hold ms> "
                             "<offset> <image> ...\n");
        return 2;
    }
    const QString tool = arguments[0];
    const QStringList writeArguments = QStringList{QStringLiteral("--chip"),     QStringLiteral("esp32"),
                                                   QStringLiteral("--port"),     arguments[1],
                                                   QStringLiteral("--baud"),     QStringLiteral("460800"),
                                                   QStringLiteral("write_flash")} +
                                       arguments.mid(5);
    const int runs = arguments[3].toInt();
    const auto hold = std::chrono::milliseconds(arguments[4].toInt());
    std::vector<double> stops;
    EspToolProcessRunner runner;
    for (int run = 0; run < runs; ++run) {
        CheckedDeviceWatch watch(arguments[2]);
        std::atomic<Clock::rep> endedAt{0};
        const auto guard = [&](const QString& line) {
            const auto verdict = watch.Take(line);
            if (verdict == IProcessRunner::LineVerdict::EndRun && endedAt.load() == 0)
                endedAt = Clock::now().time_since_epoch().count();
            return verdict;
        };
        // Watches the tool from its start until it is dead, on a thread of its own.
        std::atomic<Clock::rep> deadAt{0};
        std::atomic<bool> watching{true};
        std::thread watcher([&] {
            qint64 process = 0;
            while (watching && (process = FindTool(QFileInfo(tool).fileName())) == 0)
                std::this_thread::sleep_for(100us);
            while (watching && ProcessState(process) != 'Z' && ProcessState(process) != 0)
                std::this_thread::sleep_for(100us);
            deadAt = Clock::now().time_since_epoch().count();
        });
        auto write = runner.RunAsync(tool, writeArguments, 10min, 10min, {}, {}, guard);
        QThread::msleep(static_cast<unsigned long>(hold.count()));
        const auto result = Tarnwick::Tests::TaskWaiter::Wait(std::move(write));
        watching = false;
        watcher.join();
        const auto code = watch.FailureCode(result);
        if (endedAt.load() == 0 || !code) {
            std::fprintf(stderr, "run %d: the tool was not stopped for another device\n", run + 1);
            return 2;
        }
        const double milliseconds =
            std::chrono::duration<double, std::milli>(Clock::duration(deadAt.load() - endedAt.load()))
                .count();
        stops.push_back(milliseconds);
        std::printf("run %2d: %-30s tool dead %.2f ms after the MAC line was read\n", run + 1,
                    qPrintable(*code), milliseconds);
    }
    std::sort(stops.begin(), stops.end());
    std::printf("MAC line to the end of the tool, over %d runs with the calling thread held %lld ms: "
                "min %.2f ms, median %.2f ms, max %.2f ms\n",
                runs, static_cast<long long>(hold.count()), stops.front(), stops[stops.size() / 2],
                stops.back());
    return 0;
}
