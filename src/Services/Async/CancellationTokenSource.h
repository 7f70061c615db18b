#pragma once

#include "Services/Async/CancellationToken.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stop_token>
#include <vector>

class QObject;

namespace Tarnwick::Services {

// Owns a cancellation and hands out tokens for it. A linked source is cancelled as soon as any of the
// tokens it was linked to is; CancelAfter arms a timer on the calling thread's event loop.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&&) noexcept;
    CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    static std::unique_ptr<CancellationTokenSource>
    CreateLinked(std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const { return CancellationToken(source_.get_token()); }
    bool IsCancellationRequested() const { return source_.stop_requested(); }
    void Cancel() { source_.request_stop(); }
    // Cancels once the duration has passed, counted from now; a later call replaces the earlier timer.
    void CancelAfter(std::chrono::milliseconds delay);

private:
    using LinkCallback = std::stop_callback<std::function<void()>>;

    std::stop_source source_;
    std::vector<std::unique_ptr<LinkCallback>> links_;
    std::unique_ptr<QObject> timerContext_;
};

} // namespace Tarnwick::Services
