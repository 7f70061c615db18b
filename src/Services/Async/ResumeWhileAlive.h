#pragma once

#include "Services/Async/OwnerDestroyedError.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace Tarnwick::Services {

// Awaits a task for a coroutine of the owner. When the owner was destroyed before the task ended, the
// coroutine resumes with OwnerDestroyedError, whatever the task ended with, so that it never returns into
// code that would touch the destroyed object. The owner is checked on the owner's thread, where it is
// destroyed.
template <typename T>
QCoro::Task<T> ResumeWhileAlive(QPointer<QObject> owner, QCoro::Task<T> task) {
    constexpr bool hasValue = !std::is_void_v<T>;
    std::conditional_t<hasValue, std::optional<T>, std::monostate> value;
    std::exception_ptr error;
    try {
        if constexpr (hasValue)
            value.emplace(co_await std::move(task));
        else
            co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (!owner)
        throw OwnerDestroyedError();
    if (error)
        std::rethrow_exception(error);
    if constexpr (hasValue)
        co_return std::move(*value);
}

} // namespace Tarnwick::Services
