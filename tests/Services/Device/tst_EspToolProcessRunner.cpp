#include "Services/Async/CancellationTokenSource.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Services/Device/OutputLineSplitter.h"
#include "Services/Device/ToolDescendants.h"
#include "Services/Device/ToolOutputReader.h"
#include "Services/InvalidOperationError.h"
#include "Support/TaskWaiter.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/wait.h>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

namespace {

const QString ChildHelper = QStringLiteral(TARNWICK_TEST_CHILD_HELPER);

ProcessRunResult Run(QStringList arguments, std::chrono::milliseconds timeout = 10s,
                     CancellationToken token = {}, QStringList* lines = nullptr) {
    EspToolProcessRunner runner;
    IProcessRunner::LineCallback onLine;
    if (lines)
        onLine = [lines](const QString& line) {
            lines->append(line);
        };
    return TaskWaiter::Wait(runner.RunAsync(ChildHelper, arguments, timeout, timeout, onLine, token));
}

// A process is gone once it no longer exists or only its zombie is left.
bool ProcessGone(qint64 processId) {
    if (::kill(pid_t(processId), 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// The number a file holds, or 0 while it holds none.
qint64 ReadNumber(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

} // namespace

class TestEspToolProcessRunner : public QObject {
    Q_OBJECT

private slots:
    void exitStatusAndBothOutputs_data() {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expectedOut");
        QTest::addColumn<QString>("expectedErr");
        QTest::newRow("both streams") << "one\ntwo\n"
                                      << "bad\n"
                                      << 2 << "one\ntwo\n"
                                      << "bad\n";
        QTest::newRow("crlf and no final newline") << "one\r\ntwo"
                                                   << "" << 0 << "one\ntwo\n"
                                                   << "";
        QTest::newRow("unicode") << "Chip is ESP32 — ok\n"
                                 << "" << 1 << "Chip is ESP32 — ok\n"
                                 << "";
    }
    void exitStatusAndBothOutputs() {
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, code);
        QFETCH(QString, expectedOut);
        QFETCH(QString, expectedErr);

        const auto result = Run({QStringLiteral("echo"), out, err, QString::number(code)});

        QCOMPARE(result.ExitCode(), code);
        QCOMPARE(result.StandardOutput(), expectedOut);
        QCOMPARE(result.StandardError(), expectedErr);
        QVERIFY(!result.TimedOut());
        QVERIFY(!result.Cancelled());
        QCOMPARE(result.CombinedOutput(), expectedOut + QLatin1Char('\n') + expectedErr);
    }

    void noOutputAtAll() {
        const auto result = Run({QStringLiteral("silent")});
        QCOMPARE(result.StandardOutput(), QString());
        QCOMPARE(result.StandardError(), QString());
        QCOMPARE(result.CombinedOutput(), QStringLiteral("\n"));
    }

    void bareCarriageReturnsGiveOneLineEach() {
        QStringList lines;
        const auto result = Run({QStringLiteral("carriage")}, 10s, {}, &lines);
        QCOMPARE(lines, (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(result.StandardOutput(), QStringLiteral("a\nb\nc\nd\n"));
    }

    void linesArriveWhileTheProcessRuns() {
        EspToolProcessRunner runner;
        QStringList lines;
        int linesSeenBeforeExit = -1;
        auto task = runner.RunAsync(ChildHelper, {QStringLiteral("slowlines"), QStringLiteral("3")}, 10s, 10s,
                                    [&](const QString& line) { lines.append(line); }, {});
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, 5000);
        linesSeenBeforeExit = int(lines.size());
        TaskWaiter::Wait(std::move(task));
        QCOMPARE(linesSeenBeforeExit, 1);
        QCOMPARE(lines.size(), 3);
    }

    // esptool 4.x redraws its read progress by backing over it; each redraw is a line of its own.
    void backspaceRedrawsGiveOneLineEach() {
        QStringList lines;
        const auto result = Run({QStringLiteral("backspaces")}, 10s, {}, &lines);
        QCOMPARE(lines, (QStringList{"1 (1 %)", "2 (50 %)", "3 (100 %)", ""}));
        QVERIFY(!result.StandardOutput().contains(QLatin1Char('\b')));
    }

    // A child printing without end and without a newline must not grow the application with it.
    void overlongLineIsCutAndOnlyTheTailIsKept() {
        QStringList lines;
        const auto result =
            Run({QStringLiteral("noline"), QString::number(64 * 1024 * 1024), "last words"}, 60s, {}, &lines);

        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString(OutputLineSplitter::MaxLineLength, QLatin1Char('x')));
        QCOMPARE(lines[1], QStringLiteral("last words"));
        QVERIFY(result.StandardOutput().size() <= ToolOutputReader::MaxKeptOutput);
        QVERIFY(result.StandardOutput().endsWith(QStringLiteral("last words\n")));
    }

    void tailOfManyLinesIsKept() {
        const auto result = Run({QStringLiteral("lines"), QStringLiteral("20000")});

        QVERIFY(result.StandardOutput().size() <= ToolOutputReader::MaxKeptOutput);
        QVERIFY(result.StandardOutput().endsWith(QStringLiteral("progress line 19999\n")));
    }

    void processLeftInTheGroupAfterTheToolEndedIsKilled() {
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pid"));

        const auto result = Run({QStringLiteral("orphan"), pidFile});

        QCOMPARE(result.ExitCode(), 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 grandchild = file.readAll().toLongLong();
        QVERIFY(grandchild > 0);
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(grandchild), 5000);
    }

    // With TERM set, a tool writes colours and cursor moves into its progress lines.
    void toolRunsWithoutTerm() {
        qputenv("TERM", "xterm-256color");
        const auto result = Run({QStringLiteral("env"), EspToolProcessRunner::TerminalVariable});
        qunsetenv("TERM");
        QCOMPARE(result.StandardOutput(), QStringLiteral("\n"));
    }

    void toolEnvironmentVariableIsSet() {
        const auto result = Run({QStringLiteral("env"), EspToolProcessRunner::ToolEnvironmentVariable});
        QCOMPARE(result.StandardOutput(), QStringLiteral("1\n"));
    }

    // As the application does at start-up: the tool's orphans become this process's children.
    void initTestCase() { QVERIFY(ToolDescendants::BecomeSubreaper()); }

    // A grandchild in a session of its own is out of reach of the group kill; it is ended and reaped all the
    // same when the run ends, whether the tool ended by itself or at its time-out.
    void detachedGrandchildIsEndedAndReaped_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("expectTimedOut");
        QTest::newRow("tool ends by itself") << "exit" << false;
        QTest::newRow("tool times out") << "hang" << true;
    }
    void detachedGrandchildIsEndedAndReaped() {
        QFETCH(QString, then);
        QFETCH(bool, expectTimedOut);
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pid"));

        const auto result = Run({QStringLiteral("detached"), pidFile, then}, 3s);

        QCOMPARE(result.TimedOut(), expectTimedOut);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto grandchild = pid_t(file.readAll().toLongLong());
        QVERIFY(grandchild > 0);
        const bool gone = !QFile::exists(QStringLiteral("/proc/%1").arg(grandchild));
        if (!gone)
            ::kill(grandchild, SIGKILL);
        QVERIFY2(gone, "The detached grandchild outlived the run, or was left as a zombie.");
    }

    // A grandchild that leaves the tool's session and drops its environment (setsid env -i) carries no
    // marker, but still holds the run's lineage: it is ended and reaped with the run. A process that was this
    // process's child before the run is left alone.
    void grandchildWithoutEnvironmentIsEndedAndReaped_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("expectTimedOut");
        QTest::newRow("tool ends by itself") << "exit 0" << false;
        QTest::newRow("tool times out") << "sleep 600" << true;
    }
    void grandchildWithoutEnvironmentIsEndedAndReaped() {
        QFETCH(QString, then);
        QFETCH(bool, expectTimedOut);
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pid"));
        qint64 earlier = 0;
        QVERIFY(
            QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("600")}, QString(), &earlier));
        const auto endEarlier = qScopeGuard([earlier] {
            ::kill(pid_t(earlier), SIGKILL);
            ::waitpid(pid_t(earlier), nullptr, 0);
        });
        // The tool goes on once the grandchild runs sleep, that is, once it has left the tool's session.
        const QString script =
            QStringLiteral("setsid env -i sleep 600 & pid=$!; "
                           "until [ \"$(cut -d' ' -f2 /proc/$pid/stat)\" = '(sleep)' ]; do sleep 0.01; done; "
                           "echo $pid > '%1'; %2")
                .arg(pidFile, then);

        EspToolProcessRunner runner;
        const auto result = TaskWaiter::Wait(
            runner.RunAsync(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, 3s, 3s, {}, {}));

        QCOMPARE(result.TimedOut(), expectTimedOut);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto grandchild = pid_t(file.readAll().trimmed().toLongLong());
        QVERIFY(grandchild > 0);
        const bool gone = !QFile::exists(QStringLiteral("/proc/%1").arg(grandchild));
        if (!gone) {
            ::kill(grandchild, SIGKILL);
            ::waitpid(grandchild, nullptr, 0);
        }
        QVERIFY2(gone, "The grandchild without environment outlived the run, or was left as a zombie.");
        QVERIFY(!ProcessGone(earlier));
    }

    // A program the application starts for the user while a tool runs (the file manager of "Show in folder",
    // through xdg-open) is started detached: its starter's parent ends at once, and the program becomes this
    // process's child during the run like an orphan of the tool. It is no part of the run and outlives it,
    // whether it was running before the run ended or starts only after.
    void programStartedForTheUserDuringARunOutlivesIt_data() {
        QTest::addColumn<QString>("delay");
        QTest::newRow("running before the run ends") << QStringLiteral("0.2");
        QTest::newRow("starting after the run ended") << QStringLiteral("1.5");
    }
    void programStartedForTheUserDuringARunOutlivesIt() {
        QFETCH(QString, delay);
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pid"));
        // As xdg-open does: returns at once and leaves the program starting in the background.
        const QString opener =
            QStringLiteral("sh -c 'sleep %1; echo $$ > \"$0\"; exec sleep 600' '%2' &").arg(delay, pidFile);
        qint64 openerId = 0;
        bool opened = false;
        const auto openForTheUser = [&](const QString&) {
            opened = QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), opener},
                                             QString(), &openerId);
        };

        EspToolProcessRunner runner;
        const auto result = TaskWaiter::Wait(runner.RunAsync(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo; sleep 0.8")}, 10s, 10s,
            openForTheUser, {}));

        QCOMPARE(result.ExitCode(), 0);
        QVERIFY(opened && openerId > 0);
        ::waitpid(pid_t(openerId), nullptr, 0);
        pid_t program = 0;
        QTRY_VERIFY2_WITH_TIMEOUT((program = pid_t(ReadNumber(pidFile))) > 0, "The program never started.",
                                  5000);
        const auto endProgram = qScopeGuard([program] {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        });
        QVERIFY2(!ProcessGone(program), "The program started for the user ended with the run.");
    }

    void timeOutKillsTheWholeProcessTree() {
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pids"));

        const auto result = Run({QStringLiteral("hang"), pidFile}, 1500ms);

        QVERIFY(result.TimedOut());
        QVERIFY(!result.Cancelled());
        QCOMPARE(result.StandardOutput(), QStringLiteral("started\n"));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto ids = file.readAll().split(' ');
        QCOMPARE(ids.size(), 2);
        for (const auto& id : ids)
            QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(id.toLongLong()), 5000);
    }

    // A child that prints nothing for the idle limit has stalled: it times out long before the overall limit.
    // The caller's token is only a guard that ends a run the idle limit failed to end.
    void idleLimitEndsOnlyASilentChild_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("expectTimedOut");
        QTest::newRow("silent child") << QStringList{QStringLiteral("sleep")} << true;
        QTest::newRow("child printing every 200 ms")
            << QStringList{QStringLiteral("slowlines"), QStringLiteral("8")} << false;
    }
    void idleLimitEndsOnlyASilentChild() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, expectTimedOut);
        EspToolProcessRunner runner;
        CancellationTokenSource guard;
        guard.CancelAfter(60s);

        const auto result =
            TaskWaiter::Wait(runner.RunAsync(ChildHelper, arguments, 10min, 1500ms, nullptr, guard.Token()));

        QCOMPARE(result.TimedOut(), expectTimedOut);
        QVERIFY(!result.Cancelled());
    }

    void cancelAndTimeOutFlags_data() {
        QTest::addColumn<int>("cancelAfterMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("expectCancelled");
        QTest::addColumn<bool>("expectTimedOut");
        QTest::newRow("caller cancels first") << 300 << 10000 << true << false;
        QTest::newRow("time-out first") << 10000 << 300 << false << true;
        QTest::newRow("cancelled before start") << 0 << 10000 << true << false;
    }
    void cancelAndTimeOutFlags() {
        QFETCH(int, cancelAfterMs);
        QFETCH(int, timeoutMs);
        QFETCH(bool, expectCancelled);
        QFETCH(bool, expectTimedOut);

        CancellationTokenSource caller;
        if (cancelAfterMs == 0)
            caller.Cancel();
        else
            caller.CancelAfter(std::chrono::milliseconds(cancelAfterMs));
        const auto result =
            Run({QStringLiteral("sleep")}, std::chrono::milliseconds(timeoutMs), caller.Token());

        QCOMPARE(result.Cancelled(), expectCancelled);
        QCOMPARE(result.TimedOut(), expectTimedOut);
        QVERIFY(result.ExitCode() != 0);
    }

    void bothFiredReportsOnlyCancelled() {
        // The caller's token is cancelled before the time-out's timer can run, and both have fired when the
        // runner looks at them.
        CancellationTokenSource caller;
        caller.Cancel();
        const auto result = Run({QStringLiteral("sleep")}, 0ms, caller.Token());
        QVERIFY(result.Cancelled());
        QVERIFY(!result.TimedOut());
    }

    void missingProgramFailsToStart() {
        EspToolProcessRunner runner;
        QVERIFY_THROWS_EXCEPTION(InvalidOperationError,
                                 TaskWaiter::Wait(runner.RunAsync(QStringLiteral("/nonexistent/tool"), {},
                                                                  10s, 10s, nullptr, {})));
    }

    void callbackErrorSurfacesAfterTheRun() {
        EspToolProcessRunner runner;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TaskWaiter::Wait(runner.RunAsync(
                ChildHelper, {QStringLiteral("echo"), QStringLiteral("x\n"), QString(), QStringLiteral("0")},
                10s, 10s, [](const QString&) { throw std::runtime_error("callback failed"); }, {})));
    }

    void guardErrorEndsTheRunAndSurfacesAfterIt() {
        EspToolProcessRunner runner;
        QStringList delivered;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TaskWaiter::Wait(runner.RunAsync(
                                     ChildHelper, {QStringLiteral("slowlines"), QStringLiteral("50")}, 30s,
                                     30s, [&delivered](const QString& line) { delivered.append(line); }, {},
                                     [](const QString&) -> IProcessRunner::LineVerdict {
                                         throw std::runtime_error("guard failed");
                                     })));
        QCOMPARE(delivered, QStringList());
    }

    // The guard's EndRun ends the program on the reader's thread, as the line is read: with the calling
    // thread held from the start of the run until long after the program's next lines were due, the
    // program printed nothing more, and the line that ended the run reached no callback.
    void guardEndsTheRunWhileTheCallingThreadIsHeld() {
        EspToolProcessRunner runner;
        QStringList delivered;
        std::atomic<int> judged = 0;
        auto run = runner.RunAsync(
            ChildHelper, {QStringLiteral("slowlines"), QStringLiteral("5")}, 10s, 10s,
            [&delivered](const QString& line) { delivered.append(line); }, {},
            [&judged](const QString&) {
                ++judged;
                return IProcessRunner::LineVerdict::EndRun;
            });
        // The program prints a line every 200 ms.
        QThread::msleep(900);
        const auto result = TaskWaiter::Wait(std::move(run));

        QCOMPARE(result.StandardOutput(), QStringLiteral("line 0\n"));
        QCOMPARE(judged.load(), 1);
        QCOMPARE(delivered, QStringList());
        QVERIFY(!result.Cancelled());
        QVERIFY(!result.TimedOut());
    }

    // Lines printed before the end took effect are still read: the guard sees them, the callback does not.
    void guardSeesTheLinesAfterItsEndAndTheCallbackDoesNot() {
        EspToolProcessRunner runner;
        QStringList delivered;
        QStringList judged;
        const auto result = TaskWaiter::Wait(runner.RunAsync(
            ChildHelper,
            {QStringLiteral("echo"), QStringLiteral("before\nend\nafter\n"), QString(), QStringLiteral("0")},
            10s, 10s, [&delivered](const QString& line) { delivered.append(line); }, {},
            [&judged](const QString& line) {
                judged.append(line);
                return line == QLatin1String("end") ? IProcessRunner::LineVerdict::EndRun
                                                    : IProcessRunner::LineVerdict::Continue;
            }));

        QCOMPARE(judged, (QStringList{"before", "end", "after"}));
        QCOMPARE(delivered, QStringList{QStringLiteral("before")});
        QCOMPARE(result.StandardOutput(), QStringLiteral("before\nend\nafter\n"));
    }
};

QTEST_GUILESS_MAIN(TestEspToolProcessRunner)
#include "tst_EspToolProcessRunner.moc"
