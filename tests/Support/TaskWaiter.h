#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace Tarnwick::Tests {

// Runs the event loop until a task has finished and hands back its value or rethrows its error.
// Unlike QCoro::waitFor it needs no default constructor of the value.
class TaskWaiter {
public:
    template <typename T>
    static T Wait(QCoro::Task<T> task) {
        QEventLoop loop;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        std::exception_ptr error;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await std::move(task);
                    result.emplace(true);
                } else {
                    result.emplace(co_await std::move(task));
                }
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
            loop.quit();
        };
        auto running = run();
        if (!finished)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*result);
    }
};

} // namespace Tarnwick::Tests
