#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace Tarnwick::Tests {

// Narrows Qt's global thread pool to one thread and holds that thread until Release (or the end of the
// hold), so that no work handed to the pool meanwhile can end before the test lets it, however fast the
// machine.
class ThreadPoolHold {
public:
    ThreadPoolHold()
        : savedMaxThreads_(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([gate = gate_] { gate->acquire(); });
    }
    ~ThreadPoolHold() {
        Release();
        QThreadPool::globalInstance()->setMaxThreadCount(savedMaxThreads_);
    }
    ThreadPoolHold(const ThreadPoolHold&) = delete;
    ThreadPoolHold& operator=(const ThreadPoolHold&) = delete;

    void Release() {
        if (!released_)
            gate_->release();
        released_ = true;
    }

private:
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
    int savedMaxThreads_;
    bool released_ = false;
};

} // namespace Tarnwick::Tests
