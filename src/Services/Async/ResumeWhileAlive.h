#pragma once

#include "Services/Async/OwnerDestroyedError.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace Tarnwick::Services {

// Awaits a task for a coroutine of the owner. When the owner was destroyed before the task ended, the
// coroutine resumes with OwnerDestroyedError, whatever the task ended with, so that it never returns into
// code that would touch the destroyed object. The owner is checked on the owner's thread, where it is
// destroyed.
template <typename T>
QCoro::Task<T> ResumeWhileAlive(QPointer<QObject> owner, QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        if (!owner)
            throw OwnerDestroyedError();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (!owner)
            throw OwnerDestroyedError();
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*value);
    }
}

} // namespace Tarnwick::Services
