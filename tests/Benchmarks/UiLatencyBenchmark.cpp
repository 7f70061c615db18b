// Measures whether the workflow page keeps the UI event loop turning while the simulated device runs at
// full speed: the longest gap between two turns of the loop (a 16 ms timer that records how late it
// fires) and the most page refreshes within one second, during a full 4 MiB backup and a write of the
// four-image factory package. The device runs at full speed, then at a tenth of it so that the operations
// last long enough for the rate to be measured over whole seconds. Run by scripts/bench-ui-latency.sh; not a
// test.

#include "Views/WorkflowPageHarness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Tarnwick;
using Tarnwick::Tests::WorkflowPageHarness;
using namespace std::chrono_literals;

namespace {

constexpr auto Tick = 16ms;
const QString Port = QStringLiteral("/dev/ttySIM1");

// Watches the event loop and the page while one operation runs.
class LoopWatch {
public:
    explicit LoopWatch(Views::ConnectingPage& page) {
        clock_.start();
        last_ = clock_.elapsed();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longestGap_ = std::max(longestGap_, now - last_);
            last_ = now;
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(Tick);
        // The timer is the context: the connection ends with the watch.
        QObject::connect(&page, &Views::ConnectingPage::stateRefreshed, &timer_,
                         [this] { refreshTimes_.push_back(clock_.elapsed()); });
    }

    qint64 LongestLateness() const { return longestGap_ - Tick.count(); }
    // The most refreshes within any one second, counted from each refresh on.
    int MostRefreshesInOneSecond() const {
        std::size_t most = 0;
        for (auto first = refreshTimes_.cbegin(); first != refreshTimes_.cend(); ++first) {
            const auto end = std::lower_bound(first, refreshTimes_.cend(), *first + 1000);
            most = std::max(most, std::size_t(end - first));
        }
        return int(most);
    }
    int Refreshes() const { return int(refreshTimes_.size()); }
    qint64 Elapsed() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longestGap_ = 0;
    std::vector<qint64> refreshTimes_;
};

bool Report(const char* what, const LoopWatch& watch, int progressReports) {
    const bool met = watch.LongestLateness() < 50 && watch.MostRefreshesInOneSecond() <= 30;
    std::printf("%-34s %6lld ms, %6d progress reports, %4d refreshes; longest loop gap beyond the 16 ms tick "
                "%3lld ms (target < 50), most refreshes in one second %2d (target <= 30): %s\n",
                what, static_cast<long long>(watch.Elapsed()), progressReports, watch.Refreshes(),
                static_cast<long long>(watch.LongestLateness()), watch.MostRefreshesInOneSecond(),
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    WorkflowPageHarness harness;
    if (!harness.MakeReady(Port, {QStringLiteral("flash_size=4MB")})) {
        std::fprintf(stderr, "The simulated device could not be probed.\n");
        return 2;
    }
    int progressReports = 0;
    QObject::connect(&harness.Workflow(), &ViewModels::ConnectingViewModel::progressChanged,
                     [&progressReports] { ++progressReports; });
    bool met = true;
    const auto& packages = harness.Workflow().FirmwarePackages();
    const int factory = int(std::find_if(packages.cbegin(), packages.cend(),
                                         [](const auto& package) { return package.IsFactory(); }) -
                            packages.cbegin());
    for (const QString& speed : {QStringLiteral("0"), QStringLiteral("10")}) {
        WorkflowPageHarness::SetDevice(Port, QStringLiteral("speedup=") + speed);
        const QByteArray pace = speed == QLatin1String("0") ? "full speed" : "speedup 10";
        {
            progressReports = 0;
            LoopWatch watch(*harness.page);
            harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); });
            met &= Report(("4 MiB backup, " + pace).constData(), watch, progressReports);
        }
        harness.page->OnFirmwareSelectedIndexChanged(factory);
        {
            progressReports = 0;
            LoopWatch watch(*harness.page);
            harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); });
            met &= Report(("four-image write, " + pace).constData(), watch, progressReports);
        }
        if (harness.Workflow().State() != ViewModels::ConnectionWorkflowState::Flashed) {
            std::fprintf(stderr, "The write did not succeed: %s\n",
                         qPrintable(harness.Workflow().Diagnostic()));
            return 2;
        }
        harness.RunFlow([&] { harness.page->OnCheckConnectionClicked(); });
    }
    return met ? 0 : 1;
}
