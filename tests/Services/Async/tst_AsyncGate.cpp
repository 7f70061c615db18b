/*
 * Checks AsyncGate as an asynchronous lock that is held through a Lease. Coroutines queue for the
 * lease, note their entry and exit in a shared list and suspend in between, so an overlap or a
 * changed order shows up as a wrong sequence. Both cancellation tests end by taking the gate once
 * more, which shows that the refused waiter left nothing behind that keeps it closed.
 */
#include "Services/Async/AsyncGate.h"
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Support/TaskWaiter.h"

#include <QCoroTimer>
#include <QTest>

#include <optional>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

namespace {

// Takes the gate, notes its turn, holds the gate across a turn of the event loop and lets it go.
QCoro::Task<void> TakeTurn(AsyncGate& gate, QStringList& turns, QString name, CancellationToken token = {}) {
    // The lease lives until the coroutine ends, so " out" is noted before the next waiter can
    // enter.
    const AsyncGate::Lease lease = co_await gate.WaitAsync(token);
    turns.append(name + QStringLiteral(" in"));
    co_await QCoro::sleepFor(20ms);
    turns.append(name + QStringLiteral(" out"));
}

QCoro::Task<void> All(std::vector<QCoro::Task<void>> tasks) {
    for (auto& task : tasks)
        co_await std::move(task);
}

} // namespace

class TestAsyncGate : public QObject {
    Q_OBJECT

private slots:
    void holdersTakeTurnsInArrivalOrder() {
        AsyncGate gate;
        QStringList turns;
        std::vector<QCoro::Task<void>> tasks;
        // QCoro tasks start running at once: "a" takes the gate and suspends in its sleep, then
        // "b" and "c" queue behind it.
        tasks.push_back(TakeTurn(gate, turns, QStringLiteral("a")));
        tasks.push_back(TakeTurn(gate, turns, QStringLiteral("b")));
        tasks.push_back(TakeTurn(gate, turns, QStringLiteral("c")));
        TaskWaiter::Wait(All(std::move(tasks)));
        QCOMPARE(turns, QStringList({"a in", "a out", "b in", "b out", "c in", "c out"}));
    }

    void cancelledWaiterLeavesTheLineAndTheGateGoesOn() {
        AsyncGate gate;
        QStringList turns;
        CancellationTokenSource cancelB;
        // The optional lets the test give the lease back at a chosen moment, through reset().
        std::optional<AsyncGate::Lease> first(TaskWaiter::Wait(gate.WaitAsync({})));
        auto b = TakeTurn(gate, turns, QStringLiteral("b"), cancelB.Token());
        auto c = TakeTurn(gate, turns, QStringLiteral("c"));

        cancelB.Cancel();
        // The first lease is still held here, so the cancelled wait must end without getting the
        // gate.
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, TaskWaiter::Wait(std::move(b)));
        first.reset();
        TaskWaiter::Wait(std::move(c));
        QCOMPARE(turns, QStringList({"c in", "c out"}));
        TaskWaiter::Wait(gate.WaitAsync({}));
    }

    void tokenCancelledBeforehandIsRefusedEvenWhenTheGateIsFree() {
        AsyncGate gate;
        CancellationTokenSource cancelled;
        cancelled.Cancel();
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, TaskWaiter::Wait(gate.WaitAsync(cancelled.Token())));
        TaskWaiter::Wait(gate.WaitAsync({}));
    }
};

QTEST_GUILESS_MAIN(TestAsyncGate)
#include "tst_AsyncGate.moc"
