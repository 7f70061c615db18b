#pragma once

#include "ThreadPoolHold.h"

#include <QCoroTask>
#include <QTimer>

#include <type_traits>

namespace Tarnwick::Tests {

// In the manner of QCoro's EventLoopChecker: a timer that fires on every turn of the event loop counts the
// turns while a task is awaited, so that a test can tell work awaited on the thread pool (the loop turns)
// from work done on the caller's thread (the window stands still until it ends). So that this holds however
// quickly the work runs, Qt's global pool is narrowed to one thread, which a placeholder holds until the
// loop's first turn: work handed to the pool cannot end before the loop turned.
class EventLoopChecker {
public:
    EventLoopChecker() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (turns_++ == 0)
                pool_.Release();
        });
        timer_.start(0);
    }
    ~EventLoopChecker() { timer_.stop(); }
    EventLoopChecker(const EventLoopChecker&) = delete;
    EventLoopChecker& operator=(const EventLoopChecker&) = delete;

    // Awaits the task, noting how often the loop turned until it ended, and hands back its result.
    template <typename T>
    QCoro::Task<T> Await(QCoro::Task<T> task) {
        const int before = turns_;
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            turnsDuringAwait_ = turns_ - before;
        } else {
            T result = co_await std::move(task);
            turnsDuringAwait_ = turns_ - before;
            co_return result;
        }
    }

    int TurnsDuringAwait() const { return turnsDuringAwait_; }

private:
    ThreadPoolHold pool_;
    QTimer timer_;
    int turns_ = 0;
    int turnsDuringAwait_ = 0;
};

} // namespace Tarnwick::Tests
