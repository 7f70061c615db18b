#pragma once

#include "Services/AsyncGate.h"
#include "Services/ITarnwickApiClient.h"
#include "Services/IUploadReportQueue.h"
#include "Services/PendingUpload.h"
#include "Services/RemoteFirmwareService.h"

#include <QList>

#include <memory>

namespace Tarnwick::Services {

// Stores each flash report in a file in the data folder before it uploads every pending report, oldest
// first; what could not be sent stays for the next report's flush.
class UploadReportQueue final : public IUploadReportQueue {
public:
    static inline const QString ReportQueueFolderName = QStringLiteral("reports");
    static inline const QString ReportQueueFileName = QStringLiteral("pending-reports.json");
    // The same suffix as the release download's temporary files.
    static inline const QString TempSuffix = RemoteFirmwareService::TempSuffix;
    static constexpr qint64 BufferSize = 81920;

    UploadReportQueue(std::shared_ptr<ITarnwickApiClient> apiClient, const QString& dataFolder);

    QCoro::Task<void> EnqueueAndFlushAsync(QString email, QString macAddress, QString firmwareVersion,
                                           CancellationToken token) override;
    QCoro::Task<void> FlushAsync(CancellationToken token);

    const QString& QueueFilePath() const { return queueFilePath_; }

private:
    QCoro::Task<QList<PendingUpload>> ReadAsync(CancellationToken token);
    QCoro::Task<void> WriteAsync(QList<PendingUpload> reports, CancellationToken token);

    std::shared_ptr<ITarnwickApiClient> apiClient_;
    QString queueFilePath_;
    AsyncGate queueGate_;
};

} // namespace Tarnwick::Services
