#include "Services/Async/DetachedTask.h"

#include <exception>
#include <utility>

namespace Tarnwick::Services {
namespace {

QCoro::Task<void> RunGuarded(QCoro::Task<void> task, DetachedTask::ErrorHandler onError) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        if (onError)
            onError(QString::fromUtf8(error.what()));
    } catch (...) {
        if (onError)
            onError(QStringLiteral("Unknown error"));
    }
}

} // namespace

void DetachedTask::Start(QCoro::Task<void> task, ErrorHandler onError) {
    // The guard's own task is dropped here; the coroutine frame lives on until it finishes.
    RunGuarded(std::move(task), std::move(onError));
}

} // namespace Tarnwick::Services
