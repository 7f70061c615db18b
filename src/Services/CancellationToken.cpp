/*
 * Turns a requested cancellation into an OperationCanceledException at the points where running
 * code calls ThrowIfCancellationRequested.
 */
#include "Services/CancellationToken.h"

#include "Services/OperationCanceledException.h"

#include <utility>

namespace Tarnwick::Services {

CancellationToken::CancellationToken(std::stop_token token)
    : token_(std::move(token)) {}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

} // namespace Tarnwick::Services
