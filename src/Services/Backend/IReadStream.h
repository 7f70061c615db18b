#pragma once

#include "Services/Async/CancellationToken.h"

#include <QCoroTask>

namespace Tarnwick::Services {

// A source of bytes read piece by piece, waiting where the bytes have not arrived yet.
class IReadStream {
public:
    virtual ~IReadStream() = default;

    // Reads up to maxSize bytes into buffer; 0 means the stream has ended. Throws IoError when the
    // transfer breaks off and OperationCanceledError when the token is cancelled.
    virtual QCoro::Task<qint64> ReadAsync(char* buffer, qint64 maxSize, CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
