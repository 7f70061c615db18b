#include "Support/TaskWaiter.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QObject>
#include <QTest>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;
using Tarnwick::Tests::TaskTimeoutError;
using Tarnwick::Tests::TaskWaiter;

namespace {

QCoro::Task<int> AnswerAfter(std::chrono::milliseconds delay) {
    co_await QCoro::sleepFor(delay);
    co_return 42;
}

QCoro::Task<void> FailAfter(std::chrono::milliseconds delay) {
    co_await QCoro::sleepFor(delay);
    throw std::logic_error("broken");
}

// Opened by the test, never by itself.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

QCoro::Task<int> UntilOpened(Gate* gate, bool& finished) {
    co_await qCoro(gate, &Gate::opened);
    finished = true;
    co_return 0;
}

} // namespace

class tst_TaskWaiter : public QObject {
    Q_OBJECT

private slots:
    void finishedTaskGivesItsValue() { QCOMPARE(TaskWaiter::Wait(AnswerAfter(10ms)), 42); }

    void failedTaskRethrowsItsError() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, TaskWaiter::Wait(FailAfter(10ms)));
    }

    // A hung task ends the wait at the watchdog and fails the test there; the task, still running, finishes
    // later without touching the wait that gave up on it.
    void hungTaskEndsAtTheWatchdog() {
        Gate gate;
        bool finished = false;
        QEXPECT_FAIL("", "The watchdog fails the test that waits for a hung task.", Continue);
        QVERIFY_THROWS_EXCEPTION(TaskTimeoutError, TaskWaiter::Wait(UntilOpened(&gate, finished), 50ms));
        QVERIFY(!finished);
        emit gate.opened();
        QTRY_VERIFY(finished);
    }
};

QTEST_GUILESS_MAIN(tst_TaskWaiter)
#include "tst_TaskWaiter.moc"
