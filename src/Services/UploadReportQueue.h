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
// first; what could not be sent stays for the next report's flush. A report the backend refuses for good
// (a 4xx status other than 401, 408 and 429) is moved to a kept file of its own, so it cannot hold back
// the reports after it. Several running instances of the application share the file: each change to it
// happens under an exclusive lock on LockFileName, and each write goes through a temporary file of its own.
// A queue file that cannot be read is moved aside under a name with the time (kept, never deleted) and an
// empty queue takes its place, so a damaged file never stops new reports from being stored.
class UploadReportQueue final : public IUploadReportQueue {
public:
    static inline const QString ReportQueueFolderName = QStringLiteral("reports");
    static inline const QString ReportQueueFileName = QStringLiteral("pending-reports.json");
    static inline const QString RefusedReportsFileName = QStringLiteral("refused-reports.json");
    static inline const QString LockFileName = QStringLiteral("pending-reports.lock");
    // Followed by the time the unreadable queue file was moved aside.
    static inline const QString UnreadableSuffix = QStringLiteral(".unreadable-");
    static inline const QString UnreadableTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
    // The same suffix as the release download's temporary files.
    static inline const QString TempSuffix = RemoteFirmwareService::TempSuffix;
    static constexpr qint64 BufferSize = 81920;

    UploadReportQueue(std::shared_ptr<ITarnwickApiClient> apiClient, const QString& dataFolder);

    QCoro::Task<void> EnqueueAndFlushAsync(QString email, QString macAddress, QString firmwareVersion,
                                           CancellationToken token) override;
    QCoro::Task<void> FlushAsync(CancellationToken token);

    const QString& QueueFilePath() const { return queueFilePath_; }
    QString RefusedReportsFilePath() const;
    // True for an error code of an upload that no later attempt can change.
    static bool IsRefusedForGood(const QString& errorCode);

private:
    QCoro::Task<QList<PendingUpload>> ReadAsync(QString path, CancellationToken token);
    QCoro::Task<void> WriteAsync(QString path, QList<PendingUpload> reports, CancellationToken token);

    std::shared_ptr<ITarnwickApiClient> apiClient_;
    QString queueFilePath_;
    QString lockFilePath_;
    AsyncGate queueGate_;
};

} // namespace Tarnwick::Services
