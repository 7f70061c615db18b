#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

namespace Tarnwick::Services {

// Awaits the next emission of one argument-free signal. The coroutine resumes from the event loop, never
// inside the emission, and only once; an awaiter destroyed before the signal came is never resumed.
template <typename Sender, typename Signal>
class NextSignal {
public:
    NextSignal(const Sender* sender, Signal signal)
        : sender_(sender)
        , signal_(signal)
        , context_(new QObject) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        QObject::connect(
            sender_, signal_, context_.get(), [awaiting]() { awaiting.resume(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    void await_resume() const noexcept {}

private:
    // The context may be the receiver whose queued call is running right now, so it goes later.
    struct DeleteLater {
        void operator()(QObject* context) const { context->deleteLater(); }
    };

    const Sender* sender_;
    Signal signal_;
    std::unique_ptr<QObject, DeleteLater> context_;
};

} // namespace Tarnwick::Services
