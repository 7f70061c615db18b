#pragma once

#include "Services/Async/CancellationToken.h"

#include <QCoroTask>
#include <QString>

namespace Tarnwick::Services {

// Keeps flash reports in a file until the backend has them.
class IUploadReportQueue {
public:
    virtual ~IUploadReportQueue() = default;

    // Completes when the report is stored and the following upload of all pending reports has ended.
    virtual QCoro::Task<void> EnqueueAndFlushAsync(QString email, QString macAddress, QString firmwareVersion,
                                                   CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
