#pragma once

#include "Models/FirmwarePackage.h"
#include "Models/OperationResult.h"
#include "Services/Async/CancellationToken.h"

#include <QCoroTask>

namespace Tarnwick::Services {

// Downloads the newest firmware release, verified, as a package of its own.
class IRemoteFirmwareService {
public:
    virtual ~IRemoteFirmwareService() = default;

    // Throws OperationCanceledError when the caller cancels.
    virtual QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    DownloadLatestAsync(CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
