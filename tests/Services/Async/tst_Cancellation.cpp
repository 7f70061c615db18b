/*
 * Checks cancellation from its source to those who observe it: tokens polled directly, linked
 * sources, timed cancellation, a watcher that turns cancellation into a Qt signal, and a detached
 * task that hands its error to a callback. Timer and signal results arrive through the event loop,
 * so those tests use the QTRY macros or qWait, which keep it running while they wait.
 */
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/CancellationWatcher.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Async/OperationCanceledError.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace Tarnwick::Services;
using namespace std::chrono_literals;

class TestCancellation : public QObject {
    Q_OBJECT

private slots:
    void defaultTokenIsNeverCancelled() {
        const CancellationToken token;
        QVERIFY(!token.IsCancellationRequested());
        QVERIFY(!token.CanBeCanceled());
        token.ThrowIfCancellationRequested();
    }

    void cancelledTokenThrows() {
        CancellationTokenSource source;
        const auto token = source.Token();
        source.Cancel();
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, token.ThrowIfCancellationRequested());
    }

    void linkedSourceFollowsAnyOfItsTokens_data() {
        QTest::addColumn<int>("cancelled");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
    }
    void linkedSourceFollowsAnyOfItsTokens() {
        // The value picks the source to cancel, 0 for first and 1 for second; either one alone
        // must cancel the linked source.
        QFETCH(int, cancelled);
        CancellationTokenSource first;
        CancellationTokenSource second;
        auto linked = CancellationTokenSource::CreateLinked({first.Token(), second.Token()});
        QVERIFY(!linked->IsCancellationRequested());
        (cancelled == 0 ? first : second).Cancel();
        QVERIFY(linked->Token().IsCancellationRequested());
    }

    void linkedToAnAlreadyCancelledTokenStartsCancelled() {
        CancellationTokenSource first;
        first.Cancel();
        auto linked = CancellationTokenSource::CreateLinked({first.Token()});
        QVERIFY(linked->IsCancellationRequested());
    }

    void cancelAfterFiresOnTheEventLoop() {
        CancellationTokenSource source;
        source.CancelAfter(50ms);
        QVERIFY(!source.IsCancellationRequested());
        QTRY_VERIFY_WITH_TIMEOUT(source.IsCancellationRequested(), 5000);
    }

    void destroyedSourceDisarmsItsTimer() {
        auto source = std::make_unique<CancellationTokenSource>();
        // The token is taken before the source goes away, because it is the only means left to see
        // whether the timer still fired.
        const auto token = source->Token();
        source->CancelAfter(20ms);
        source.reset();
        // Waits well past the 20 ms delay, so a timer that was still armed would have had its
        // chance to fire.
        QTest::qWait(100);
        QVERIFY(!token.IsCancellationRequested());
    }

    void watcherSignalsOnItsOwnThreadForACancelFromAnother() {
        CancellationTokenSource source;
        CancellationWatcher watcher(source.Token());
        QSignalSpy spy(&watcher, &CancellationWatcher::cancelled);
        // Joining at once means Cancel() has returned on the other thread before the wait for the
        // signal begins.
        std::thread([&source] { source.Cancel(); }).join();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    }

    void watcherOfAnAlreadyCancelledTokenSignals() {
        CancellationTokenSource source;
        source.Cancel();
        CancellationWatcher watcher(source.Token());
        // The spy is attached only after the watcher is built, so a signal emitted inside the
        // constructor would be missed. The expected count of 1 therefore requires the watcher to
        // signal later.
        QSignalSpy spy(&watcher, &CancellationWatcher::cancelled);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    }

    void detachedTaskReportsItsErrorAfterSuspending() {
        QString reported;
        DetachedTask::Start(
            []() -> QCoro::Task<void> {
                // Suspending first makes the exception surface from the event loop, after Start()
                // has returned, and not during the call.
                co_await QCoro::sleepFor(10ms);
                throw std::runtime_error("lost link");
            }(),
            [&reported](const QString& message) { reported = message; });
        QVERIFY(reported.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(reported, QStringLiteral("lost link"), 5000);
    }
};

QTEST_GUILESS_MAIN(TestCancellation)
#include "tst_Cancellation.moc"
