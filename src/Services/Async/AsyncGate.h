#pragma once

#include "Services/Async/CancellationToken.h"

#include <QCoroTask>
#include <QPromise>

#include <deque>
#include <memory>
#include <mutex>

namespace Tarnwick::Services {

// A lock of one slot whose waiting suspends the coroutine instead of blocking its thread. Waiters get the
// gate in the order they asked for it and resume on their own thread.
class AsyncGate {
public:
    // Holds the gate until it is destroyed.
    class Lease {
    public:
        explicit Lease(AsyncGate& gate)
            : gate_(&gate) {}
        Lease(Lease&& other) noexcept
            : gate_(std::exchange(other.gate_, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (gate_)
                gate_->Release();
        }

    private:
        AsyncGate* gate_;
    };

    AsyncGate() = default;
    AsyncGate(const AsyncGate&) = delete;
    AsyncGate& operator=(const AsyncGate&) = delete;

    // Raises OperationCanceledError when the token is cancelled before the gate is free.
    QCoro::Task<Lease> WaitAsync(CancellationToken token);

private:
    using Waiter = std::shared_ptr<QPromise<bool>>;

    void Release();
    void Withdraw(const Waiter& waiter);

    std::mutex mutex_;
    bool held_ = false;
    std::deque<Waiter> waiters_;
};

} // namespace Tarnwick::Services
