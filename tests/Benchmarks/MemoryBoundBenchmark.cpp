// Feeds the application's services input without end, for scripts/bench-memory.sh to measure the peak
// resident memory with /usr/bin/time -v; not a CTest test.
//
//   bench_memory reply user|release    the user check or the release check against a loopback server
//                                      whose reply body never ends
//   bench_memory toolline HELPER BYTES the tool runner running HELPER (the test child helper), which prints
//                                      BYTES characters without a newline

#include "Services/Backend/TarnwickApiClient.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Support/HostileHttpServer.h"
#include "Support/MemorySessionStore.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Tarnwick::Services;
using Tarnwick::Tests::HostileHttpServer;
using Tarnwick::Tests::MemorySessionStore;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

namespace {

int EndlessReply(QTextStream& out, const QString& check) {
    HostileHttpServer server;
    server.Add({"/", HostileHttpServer::Head(200, {"Content-Type: application/json"}),
                "[" + QByteArray(64 * 1024, ' '), HostileHttpServer::BodyMode::Endless});
    const auto client = std::make_shared<HttpClient>(server.BaseUrl());

    if (check == QLatin1String("user")) {
        TarnwickApiClient api(client, std::make_shared<MemorySessionStore>());
        const auto result = TaskWaiter::Wait(api.CheckUserAsync(QStringLiteral("user@example.com"), {}));
        out << "user check: " << result.ErrorCode().value_or(QStringLiteral("success")) << Qt::endl;
        return 0;
    }
    QTemporaryDir data;
    RemoteFirmwareService releases(client, data.path(), data.filePath(QStringLiteral("factory")));
    const auto download = TaskWaiter::Wait(releases.DownloadLatestAsync({}));
    out << "release check: " << download.ErrorCode().value_or(QStringLiteral("success")) << Qt::endl;
    return 0;
}

int EndlessToolLine(QTextStream& out, const QString& helper, const QString& bytes) {
    EspToolProcessRunner runner;
    qsizetype lines = 0;
    const auto result =
        TaskWaiter::Wait(runner.RunAsync(helper, {QStringLiteral("noline"), bytes, QStringLiteral("end")},
                                         10min, 10min, [&lines](const QString&) { ++lines; }, {}));
    out << "tool exit " << result.ExitCode() << ", " << lines << " lines, " << result.StandardOutput().size()
        << " characters kept" << Qt::endl;
    return result.ExitCode();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QStringList checks{QStringLiteral("user"), QStringLiteral("release")};
    if (arguments.value(0) == QLatin1String("reply") && checks.contains(arguments.value(1)))
        return EndlessReply(out, arguments[1]);
    if (arguments.value(0) == QLatin1String("toolline") && arguments.size() == 3)
        return EndlessToolLine(out, arguments[1], arguments[2]);
    QTextStream(stderr) << "usage: bench_memory reply user|release | toolline HELPER BYTES" << Qt::endl;
    return 2;
}
