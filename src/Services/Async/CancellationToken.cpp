/*
 * Lets an operation stop at points it chooses, by turning a requested stop into an exception that
 * unwinds it.
 */
#include "Services/Async/CancellationToken.h"

#include "Services/Async/OperationCanceledError.h"

#include <utility>

namespace Tarnwick::Services {

CancellationToken::CancellationToken(std::stop_token token)
    : token_(std::move(token)) {}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledError();
}

} // namespace Tarnwick::Services
