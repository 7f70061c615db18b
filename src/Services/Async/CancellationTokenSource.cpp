/*
 * Cancels through a shared stop state, whether by a direct call, a linked token or a timer.
 * Callbacks capture a copy of the stop source, not this object, so moving the object does not
 * break them.
 */
#include "Services/Async/CancellationTokenSource.h"

#include <QObject>
#include <QTimer>

namespace Tarnwick::Services {

// Defined here because destroying the timer context needs the complete QObject type, which the
// header only forward-declares.
CancellationTokenSource::CancellationTokenSource() = default;
CancellationTokenSource::~CancellationTokenSource() = default;
CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&&) noexcept = default;

std::unique_ptr<CancellationTokenSource>
CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    auto linked = std::make_unique<CancellationTokenSource>();
    for (const auto& token : tokens) {
        // A token that is already cancelled runs this during registration, so the linked source
        // may be returned cancelled.
        std::function<void()> cancel = [source = linked->source_]() mutable {
            source.request_stop();
        };
        // Held by pointer because a stop_callback can be neither copied nor moved.
        linked->links_.push_back(std::make_unique<LinkCallback>(token.StopToken(), std::move(cancel)));
    }
    return linked;
}

void CancellationTokenSource::CancelAfter(std::chrono::milliseconds delay) {
    // Destroying the context stops its timer, so a source that dies first is never touched.
    timerContext_ = std::make_unique<QObject>();
    QTimer::singleShot(delay, timerContext_.get(), [source = source_]() mutable { source.request_stop(); });
}

} // namespace Tarnwick::Services
