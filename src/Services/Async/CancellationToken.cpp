#include "Services/Async/CancellationToken.h"

#include "Services/Async/OperationCanceledException.h"

#include <utility>

namespace Tarnwick::Services {

CancellationToken::CancellationToken(std::stop_token token)
    : token_(std::move(token)) {}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

} // namespace Tarnwick::Services
