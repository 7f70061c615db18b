#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace Tarnwick::Tests {

// Thrown by TaskWaiter::Wait when the task is still running at the watchdog.
class TaskTimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the event loop until a task has finished and hands back its value or rethrows its error.
// Unlike QCoro::waitFor it needs no default constructor of the value, and it does not wait for ever: a task
// still running at the watchdog fails the current test there, saying so, and throws TaskTimeoutError, on
// which QtTest ends the test program: long before CTest's time-out would have ended it.
class TaskWaiter {
public:
    static constexpr std::chrono::milliseconds DefaultWatchdog = std::chrono::seconds(60);

    template <typename T>
    static T Wait(QCoro::Task<T> task, std::chrono::milliseconds watchdog = DefaultWatchdog) {
        auto state = std::make_shared<State<T>>();
        auto running = Run(std::move(task), state);
        if (!state->finished) {
            QTimer timer;
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &state->loop, &QEventLoop::quit);
            timer.start(watchdog);
            state->loop.exec();
        }
        if (!state->finished) {
            const QByteArray message = "The awaited task was still running after " +
                                       QByteArray::number(qint64(watchdog.count())) + " ms.";
            QTest::qFail(message.constData(), __FILE__, __LINE__);
            throw TaskTimeoutError(message.toStdString());
        }
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*state->result);
    }

private:
    // Shared with the coroutine, which may outlive Wait when the watchdog ends the wait.
    template <typename T>
    struct State {
        QEventLoop loop;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        std::exception_ptr error;
        bool finished = false;
    };

    template <typename T>
    static QCoro::Task<void> Run(QCoro::Task<T> task, std::shared_ptr<State<T>> state) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->result.emplace(true);
            } else {
                state->result.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        state->loop.quit();
    }
};

} // namespace Tarnwick::Tests
