/*
 * Keeps unsent reports as a JSON array on disk and hands them to the API client in file order. A
 * new report is written to the file before its upload is tried, so a refused upload leaves it
 * stored. Each operation holds queueGate_ from its read to its write, which keeps two operations
 * on one object from overwriting each other's list. Parsing and file replacement run through
 * BackgroundWork.
 */
#include "Services/UploadReportQueue.h"

#include "Services/BackgroundWork.h"
#include "Services/FileAccess.h"
#include "Services/IoException.h"
#include "Services/JsonException.h"
#include "Services/JsonReading.h"
#include "Services/JsonWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

const QString IdMember = QStringLiteral("Id");
const QString EmailMember = QStringLiteral("Email");
const QString MacAddressMember = QStringLiteral("MacAddress");
const QString FirmwareVersionMember = QStringLiteral("FirmwareVersion");
const QString CreatedAtMember = QStringLiteral("CreatedAt");
// The offset is quoted text, not a computed one, so the format is right only for a time already in
// UTC. ToJson converts first: 14:05:09.007 at +02:00 is written as 12:05:09.007+00:00.
const QString CreatedAtFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'+00:00'");

QString UnreadableMessage(const QString& path) {
    return QStringLiteral("The report queue %1 does not hold a list of reports.").arg(path);
}

QString FileFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The report queue %1 cannot be written: %2").arg(path, reason);
}

QByteArray ToJson(const PendingUpload& report) {
    return JsonWriting::WriteObject({
        {IdMember, report.Id().toString(QUuid::WithoutBraces)},
        {EmailMember, report.Email()},
        {MacAddressMember, report.MacAddress()},
        {FirmwareVersionMember, report.FirmwareVersion()},
        {CreatedAtMember, QLocale::c().toString(report.CreatedAt().toUTC(), CreatedAtFormat)},
    });
}

// An empty list gives "[]", which ParseQueue reads back as an empty queue.
QByteArray ToJson(const QList<PendingUpload>& reports) {
    QByteArrayList objects;
    for (const auto& report : reports)
        objects.append(ToJson(report));
    return '[' + objects.join(',') + ']';
}

// A missing member takes its empty value; a member of another JSON type makes the file unreadable.
std::optional<QString> ReadText(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    // A JSON null counts as missing too: "Email": null reads as an empty text, while "Email": 5
    // gives nullopt.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<PendingUpload> ToPendingUpload(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = ReadText(object, IdMember);
    const auto email = ReadText(object, EmailMember);
    const auto macAddress = ReadText(object, MacAddressMember);
    const auto firmwareVersion = ReadText(object, FirmwareVersionMember);
    const auto createdAt = ReadText(object, CreatedAtMember);
    // A missing member has passed as an empty text by now, so an empty optional here means a
    // member of the wrong JSON type.
    if (!id || !email || !macAddress || !firmwareVersion || !createdAt)
        return std::nullopt;
    // QUuid::fromString reports malformed text as a null id, so the text's own emptiness has to
    // tell the two cases apart below: no Id is accepted with a null id, "abc" is rejected. The
    // time follows the same pattern.
    const QUuid uuid = id->isEmpty() ? QUuid() : QUuid::fromString(*id);
    const QDateTime time =
        createdAt->isEmpty() ? QDateTime() : QDateTime::fromString(*createdAt, Qt::ISODateWithMs);
    if ((!id->isEmpty() && uuid.isNull()) || (!createdAt->isEmpty() && !time.isValid()))
        return std::nullopt;
    return PendingUpload(uuid, *email, *macAddress, *firmwareVersion, time);
}

// Member names are matched exactly here, unlike the backend's replies.
QList<PendingUpload> ParseQueue(const QByteArray& content, const QString& path) {
    const QJsonValue document = JsonReading::ParseValue(content);
    // A bare null passes, and toArray() turns it into an empty array, so it reads as an empty
    // queue; an object or a number throws.
    if (!document.isArray() && !document.isNull())
        throw JsonException(UnreadableMessage(path));
    QList<PendingUpload> reports;
    for (const QJsonValue& element : document.toArray()) {
        auto report = ToPendingUpload(element);
        // One bad element rejects the whole file. Skipping it would return a shorter list, and the
        // next write would then drop that report from the disk.
        if (!report)
            throw JsonException(UnreadableMessage(path));
        reports.append(std::move(*report));
    }
    return reports;
}

void SyncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw IoException(FileFailureMessage(folder, QString::fromLocal8Bit(std::strerror(errno))));
    const int synced = ::fsync(descriptor);
    // The error is saved before close(), which may change errno itself.
    const int syncError = errno;
    ::close(descriptor);
    if (synced != 0)
        throw IoException(FileFailureMessage(folder, QString::fromLocal8Bit(std::strerror(syncError))));
}

// The new content goes to a temporary file that is flushed to the disk before it replaces the old file in
// one rename, and the folder is synced so the rename itself survives a crash: a reader sees the old queue
// or the new one, never a part of either.
void ReplaceFile(const QString& path, const QByteArray& content, const CancellationToken& token) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw IoException(FileFailureMessage(path, QStringLiteral("its folder cannot be created")));

    // The temporary file lies beside the target because a rename cannot cross file systems. Both
    // callers of WriteAsync hold the gate, so two writes of one object never share this name.
    const QString tempPath = path + UploadReportQueue::TempSuffix;
    QFile temp(tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw IoException(FileFailureMessage(tempPath, temp.errorString()));
    // Writing in chunks gives cancellation a chance between them: 200000 bytes go out as 81920,
    // 81920 and 36160. Stopping here leaves the old queue untouched, and the next write truncates
    // the leftover temporary file.
    for (qint64 offset = 0; offset < content.size(); offset += UploadReportQueue::BufferSize) {
        token.ThrowIfCancellationRequested();
        const QByteArray chunk = content.mid(offset, UploadReportQueue::BufferSize);
        if (temp.write(chunk) != chunk.size())
            throw IoException(FileFailureMessage(tempPath, temp.errorString()));
    }
    // The order matters: flush() hands QFile's buffer to the system, and only then can fsync()
    // force it to the disk.
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        throw IoException(FileFailureMessage(tempPath, temp.errorString()));
    temp.close();

    // The POSIX rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        throw IoException(FileFailureMessage(path, QString::fromLocal8Bit(std::strerror(errno))));
    // If this throws, the new content already stands under path although the caller sees a
    // failure.
    SyncFolder(folder);
}

} // namespace

// Only the path is built here; the folder is created by the first write.
UploadReportQueue::UploadReportQueue(std::shared_ptr<ITarnwickApiClient> apiClient, const QString& dataFolder)
    : apiClient_(std::move(apiClient))
    , queueFilePath_(QDir(QDir(dataFolder).filePath(ReportQueueFolderName)).filePath(ReportQueueFileName)) {}

QCoro::Task<void> UploadReportQueue::EnqueueAndFlushAsync(QString email, QString macAddress,
                                                          QString firmwareVersion, CancellationToken token) {
    {
        // The block ends this lease before FlushAsync asks for the same gate; otherwise it would
        // wait for a lease its own caller holds.
        const AsyncGate::Lease lease = co_await queueGate_.WaitAsync(token);
        QList<PendingUpload> reports = co_await ReadAsync(token);
        reports.append(PendingUpload(QUuid::createUuid(), email, macAddress, firmwareVersion,
                                     QDateTime::currentDateTimeUtc()));
        co_await WriteAsync(std::move(reports), token);
    }
    // The file is read anew there, so a change made between the two leases is taken into account.
    co_await FlushAsync(token);
}

// Stops at the first report the backend refuses: it and every later report stay queued, in order.
QCoro::Task<void> UploadReportQueue::FlushAsync(CancellationToken token) {
    const AsyncGate::Lease lease = co_await queueGate_.WaitAsync(token);
    const QList<PendingUpload> reports = co_await ReadAsync(token);
    // Leaving here means a flush with nothing pending neither creates nor rewrites the file.
    if (reports.isEmpty())
        co_return;

    // Counts the accepted reports at the front of the list. With five reports and the third
    // refused it ends at 2, and mid(2) keeps the third to the fifth; with all five accepted,
    // mid(5) is empty and "[]" is written.
    qsizetype sent = 0;
    for (const PendingUpload& report : reports) {
        // The file changes only after the loop, so a cancellation here leaves it as it was.
        token.ThrowIfCancellationRequested();
        const auto result = co_await apiClient_->ReportUploadAsync(report.Email(), report.MacAddress(),
                                                                   report.FirmwareVersion(), token);
        if (!result.IsSuccess())
            break;
        ++sent;
    }
    co_await WriteAsync(reports.mid(sent), token);
}

// The work is kept in a variable: GCC 12 loses a lambda's captures when the lambda is a temporary of the
// co_await expression.
QCoro::Task<QList<PendingUpload>> UploadReportQueue::ReadAsync(CancellationToken token) {
    auto read = [path = queueFilePath_, token]() -> QList<PendingUpload> {
        // A missing file is the normal state before the first report and counts as an empty queue.
        if (!QFileInfo::exists(path))
            return {};
        return ParseQueue(FileAccess::ReadAll(path, token), path);
    };
    co_return co_await BackgroundWork::RunAsync(std::move(read));
}

QCoro::Task<void> UploadReportQueue::WriteAsync(QList<PendingUpload> reports, CancellationToken token) {
    // The JSON is built while the lambda is created, so the work carries finished bytes and its
    // own copy of the path and uses no member of this object.
    auto write = [path = queueFilePath_, content = ToJson(reports), token]() {
        ReplaceFile(path, content, token);
    };
    co_await BackgroundWork::RunAsync(std::move(write));
}

} // namespace Tarnwick::Services
