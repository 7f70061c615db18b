#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QUnhandledException>
#include <QtConcurrent>

#include <exception>
#include <type_traits>

namespace Tarnwick::Services {

// Runs blocking work (file copies, hashing, listing folders) on Qt's thread pool and resumes the awaiting
// coroutine on its own thread. An error of the work reaches the awaiter as the error that was raised.
class BackgroundWork {
public:
    template <typename Work, typename Result = std::invoke_result_t<Work>>
    static QCoro::Task<Result> RunAsync(Work work) {
        try {
            if constexpr (std::is_void_v<Result>)
                co_await QtConcurrent::run(std::move(work));
            else
                co_return co_await QtConcurrent::run(std::move(work));
        } catch (const QUnhandledException& wrapped) {
            if (wrapped.exception())
                std::rethrow_exception(wrapped.exception());
            throw;
        }
    }
};

} // namespace Tarnwick::Services
