#pragma once

#include "Services/Async/AsyncGate.h"
#include "Services/Backend/ITarnwickApiClient.h"
#include "Services/Backend/IUploadReportQueue.h"
#include "Services/Backend/PendingUpload.h"
#include "Services/Files/FileAccess.h"

#include <QList>

#include <memory>

namespace Tarnwick::Services {

// Stores each flash report in a file in the data folder before it uploads every pending report, oldest
// first; what could not be sent stays for the next report's flush. A report the backend refuses for good
// (a 4xx status other than 401, 408 and 429) while a later report of the same flush is accepted is a report
// of its own fault: it is moved to a kept file of its own, so it cannot hold back the reports after it. When
// every report of a flush is refused alike, the fault is the backend's and they all stay queued. Reports
// moved aside are offered once more after the application's version changed (set aside by an older version,
// or by one whose queue predates the record of it), as many as fit in the queue's bound; the rest stay set
// aside until the next change. Several running instances of the application share the
// file: each change to it happens under an exclusive lock on LockFileName, and each write goes through a
// temporary file of its own. A queue file that cannot be read is moved aside under a name with the time
// (kept, never deleted) and an empty queue takes its place, so a damaged file never stops new reports from
// being stored; a damaged report in a readable file (a member of another JSON type, an id that is no GUID) is
// left out with a warning and costs only itself. The queue holds at most MaxPendingReports reports and
// MaxPendingBytes bytes: a report over that bound is appended to OverflowReportsFileName (an add never
// rewrites that file), and a queue file larger than the bound, left by an older version, is moved aside whole
// under a name with the time; both with a warning.
class UploadReportQueue final : public IUploadReportQueue {
public:
    static inline const QString ReportQueueFolderName = QStringLiteral("reports");
    static inline const QString ReportQueueFileName = QStringLiteral("pending-reports.json");
    static inline const QString LockFileName = QStringLiteral("pending-reports.lock");
    // Followed by the time the unreadable queue file was moved aside.
    static inline const QString UnreadableSuffix = QStringLiteral(".unreadable-");
    // Followed by the time a queue file larger than the bound was moved aside.
    static inline const QString OverBoundSuffix = QStringLiteral(".over-bound-");
    static inline const QString OverflowReportsFileName = QStringLiteral("overflow-reports.json");
    // The same suffix as the release download's temporary files.
    static inline const QString TempSuffix = FileAccess::TempSuffix;
    static constexpr qsizetype MaxPendingReports = 1000;
    static constexpr qint64 MaxPendingBytes = 512 * 1024;

    // An empty applicationVersion never offers set-aside reports again.
    UploadReportQueue(std::shared_ptr<ITarnwickApiClient> apiClient, const QString& dataFolder,
                      QString applicationVersion = QString());

    QCoro::Task<void> EnqueueAndFlushAsync(QString email, QString macAddress, QString firmwareVersion,
                                           CancellationToken token) override;
    QCoro::Task<void> FlushAsync(CancellationToken token);

    const QString& QueueFilePath() const { return queueFilePath_; }
    QString RefusedReportsFilePath() const;
    QString OverflowReportsFilePath() const;
    // True for an error code of an upload that no later attempt can change.
    static bool IsRefusedForGood(const QString& errorCode);

private:
    QString FolderFilePath(const QString& fileName) const;
    QString RefusedVersionFilePath() const;
    QCoro::Task<QList<PendingUpload>> ReadAsync(QString path, CancellationToken token);
    QCoro::Task<void> WriteAsync(QString path, QList<PendingUpload> reports, CancellationToken token);
    QCoro::Task<void> AppendAsync(QString path, QList<PendingUpload> reports, CancellationToken token);
    // Moves refused reports back to the head of the queue when they were set aside by another version.
    QCoro::Task<void> OfferSetAsideAgainAsync(CancellationToken token);
    // Keeps the refused reports and notes the version that set them aside.
    QCoro::Task<void> SetAsideAsync(QList<PendingUpload> refused, CancellationToken token);

    std::shared_ptr<ITarnwickApiClient> apiClient_;
    QString queueFilePath_;
    QString lockFilePath_;
    QString applicationVersion_;
    AsyncGate queueGate_;
};

} // namespace Tarnwick::Services
