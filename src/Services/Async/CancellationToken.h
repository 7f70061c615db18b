#pragma once

#include <stop_token>

namespace Tarnwick::Services {

// A caller's request to stop, read by the operation it was handed to. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::stop_token token);

    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return token_.stop_requested(); }
    bool CanBeCanceled() const { return token_.stop_possible(); }
    // Throws OperationCanceledError when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    const std::stop_token& StopToken() const { return token_; }

private:
    std::stop_token token_;
};

} // namespace Tarnwick::Services
