/*
 * Hands a single slot from holder to holder without blocking threads. WaitAsync takes a free gate
 * at once or queues a promise and suspends; the lease's destructor calls Release, which grants the
 * oldest promise, while cancellation refuses a promise through Withdraw. The mutex guards both the
 * flag and the queue.
 */
#include "Services/Async/AsyncGate.h"

#include "Services/Async/OperationCanceledError.h"

#include <QCoroFuture>

#include <algorithm>
#include <functional>
#include <stop_token>

namespace Tarnwick::Services {
namespace {

// Callers take the waiter out of the queue under the mutex first, so each promise is decided once.
void Decide(QPromise<bool>& waiter, bool granted) {
    waiter.addResult(granted);
    waiter.finish();
}

} // namespace

QCoro::Task<AsyncGate::Lease> AsyncGate::WaitAsync(CancellationToken token) {
    token.ThrowIfCancellationRequested();
    const auto waiter = std::make_shared<QPromise<bool>>();
    QFuture<bool> decision = waiter->future();
    {
        std::lock_guard lock(mutex_);
        if (!held_) {
            held_ = true;
            co_return Lease(*this);
        }
        waiter->start();
        waiters_.push_back(waiter);
    }
    // Registered after the mutex is released: an already cancelled token runs Withdraw right here,
    // and that locks the same mutex.
    const std::stop_callback<std::function<void()>> onCancel(token.StopToken(),
                                                             [this, waiter]() { Withdraw(waiter); });
    if (!co_await decision)
        throw OperationCanceledError();
    co_return Lease(*this);
}

// The gate passes straight to the next waiter, so nobody can slip in between.
void AsyncGate::Release() {
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
        held_ = false;
        return;
    }
    // The flag stays true during the handover. If A holds and B and C wait, A's release grants B,
    // and a newcomer queues behind C.
    const Waiter next = waiters_.front();
    waiters_.pop_front();
    Decide(*next, true);
}

// A waiter that has been handed the gate already keeps it.
void AsyncGate::Withdraw(const Waiter& waiter) {
    std::lock_guard lock(mutex_);
    const auto queued = std::find(waiters_.begin(), waiters_.end(), waiter);
    if (queued == waiters_.end())
        return;
    waiters_.erase(queued);
    Decide(*waiter, false);
}

} // namespace Tarnwick::Services
