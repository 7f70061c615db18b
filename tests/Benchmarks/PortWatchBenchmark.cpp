// Measures the port watch on this machine: the time of one snapshot (folder listing plus one run of the
// registry dump program) and the CPU share of a watch at one pass per second. Run by
// scripts/bench-port-watch.sh; not a test.

#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Device/SerialDeviceDiscovery.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;

namespace {

const QString ResourceFolder = QStringLiteral(TARNWICK_RESOURCE_DIR);

struct Statistics {
    double mean = 0;
    double median = 0;
    double minimum = 0;
    double maximum = 0;
};

Statistics Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double sample : samples)
        sum += sample;
    return {sum / double(samples.size()), samples[samples.size() / 2], samples.front(), samples.back()};
}

void Print(const char* what, const Statistics& statistics, int runs) {
    std::printf("%-44s mean %.2f ms, median %.2f ms, min %.2f ms, max %.2f ms (%d runs)\n", what,
                statistics.mean, statistics.median, statistics.minimum, statistics.maximum, runs);
}

// CPU time of this process and of its children that have ended.
double CpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    double total = 0;
    for (const timeval& time : {usage.ru_utime, usage.ru_stime})
        total += double(time.tv_sec) * 1000.0 + double(time.tv_usec) / 1000.0;
    return total;
}

QCoro::Task<void> FirstChangeAsync(QCoro::AsyncGenerator<SerialDeviceChange> stream) {
    co_await stream.begin();
}

QCoro::Task<int> CountChangesAsync(QCoro::AsyncGenerator<SerialDeviceChange> stream) {
    int changes = 0;
    try {
        QCORO_FOREACH(const SerialDeviceChange& change, stream) {
            Q_UNUSED(change);
            ++changes;
        }
    } catch (const OperationCanceledError&) {
    }
    co_return changes;
}

// A fresh stream yields its first change once its first snapshot is complete, so the time to that
// change is the time of one snapshot.
void MeasureSnapshots(const SerialDeviceDiscovery::Sources& sources, int runs) {
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        SerialDeviceDiscovery discovery(sources);
        QElapsedTimer clock;
        clock.start();
        TaskWaiter::Wait(FirstChangeAsync(discovery.WatchAsync({})));
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    Print("snapshot (listing + one dump run):", Summarise(samples), runs);
}

void MeasureDumpProgram(const SerialDeviceDiscovery::Sources& sources, int runs) {
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.start(sources.registryDumpCommand, sources.registryDumpArguments);
        process.waitForFinished();
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    Print("dump program alone (blocking run):", Summarise(samples), runs);
}

void MeasureWatch(const SerialDeviceDiscovery::Sources& sources, int seconds) {
    SerialDeviceDiscovery discovery(sources);
    CancellationTokenSource stop;
    stop.CancelAfter(std::chrono::seconds(seconds));
    const double ownBefore = CpuMilliseconds(RUSAGE_SELF);
    const double childrenBefore = CpuMilliseconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    const int changes = TaskWaiter::Wait(CountChangesAsync(discovery.WatchAsync(stop.Token())));
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    const double own = CpuMilliseconds(RUSAGE_SELF) - ownBefore;
    const double children = CpuMilliseconds(RUSAGE_CHILDREN) - childrenBefore;
    std::printf("watch at one pass per second: %.1f ms CPU (watch %.1f ms, dump runs %.1f ms) in %.1f s "
                "(%d changes) = %.3f%% of one core\n",
                own + children, own, children, wall / 1000.0, changes, 100.0 * (own + children) / wall);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;

    auto sources = SerialDeviceDiscovery::SourcesFor(ResourceFolder);
    QTemporaryDir fallback;
    const QDir devices(sources.deviceFolder);
    if (devices.entryList({SerialDeviceDiscovery::PortFilePattern}, QDir::Files | QDir::System).isEmpty()) {
        // The first change needs a port; this machine has none, so one stands in beside the real sysfs.
        sources = SerialDeviceDiscovery::SourcesFor(ResourceFolder, fallback.path());
        QFile(fallback.filePath(QStringLiteral("ttyUSB0"))).open(QIODevice::WriteOnly);
        std::printf("no serial port in %s; listing a stand-in folder\n", qPrintable(devices.path()));
    }
    std::printf("device folder %s, dump %s\n", qPrintable(sources.deviceFolder),
                qPrintable(sources.registryDumpCommand));

    MeasureSnapshots(sources, runs);
    MeasureDumpProgram(sources, runs);
    MeasureWatch(sources, seconds);
    return 0;
}
