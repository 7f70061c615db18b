#include "Services/Backend/UploadReportQueue.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Diagnostics.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/FileLock.h"
#include "Services/Files/IoError.h"
#include "Services/Json/JsonArrayReader.h"
#include "Services/Json/JsonError.h"
#include "Services/Json/JsonReading.h"
#include "Services/Json/JsonWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

const QString RefusedReportsFileName = QStringLiteral("refused-reports.json");
// The version of the application that last set reports aside.
const QString RefusedVersionFileName = QStringLiteral("refused-reports.version");
constexpr qint64 MaxVersionFileSize = 1024;
const QString UnreadableTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

const QString IdMember = QStringLiteral("Id");
const QString EmailMember = QStringLiteral("Email");
const QString MacAddressMember = QStringLiteral("MacAddress");
const QString FirmwareVersionMember = QStringLiteral("FirmwareVersion");
const QString CreatedAtMember = QStringLiteral("CreatedAt");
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

QByteArray JoinedJson(const QList<PendingUpload>& reports) {
    QByteArrayList objects;
    for (const auto& report : reports)
        objects.append(ToJson(report));
    return objects.join(',');
}

QByteArray ToJson(const QList<PendingUpload>& reports) {
    return '[' + JoinedJson(reports) + ']';
}

// How many of the reports, oldest first, the queue file holds within its bound.
qsizetype FittingCount(const QList<PendingUpload>& reports) {
    qint64 bytes = 2;
    for (qsizetype index = 0; index < reports.size(); ++index) {
        bytes += ToJson(reports[index]).size() + (index > 0 ? 1 : 0);
        if (index >= UploadReportQueue::MaxPendingReports || bytes > UploadReportQueue::MaxPendingBytes)
            return index;
    }
    return reports.size();
}

QString TimeSuffix() {
    return QLocale::c().toString(QDateTime::currentDateTimeUtc(), UnreadableTimeFormat);
}

void MoveAside(const QString& path, const QString& keptPath) {
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(keptPath).constData()) != 0)
        throw IoError(FileFailureMessage(path, QString::fromLocal8Bit(std::strerror(errno))));
}

void MoveAsideUnreadable(const QString& path) {
    const QString keptPath = path + UploadReportQueue::UnreadableSuffix + TimeSuffix();
    MoveAside(path, keptPath);
    qCWarning(lcBackend, "The report queue %s could not be read; it was kept as %s and a new queue started.",
              qPrintable(path), qPrintable(keptPath));
}

// A queue file larger than the bound, left by a version without one, is moved aside whole and unread:
// reading it could cost more memory and time than the bound allows.
void SetAsideOverBoundFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || file.size() <= UploadReportQueue::MaxPendingBytes)
        return;
    const QString keptPath = path + UploadReportQueue::OverBoundSuffix + TimeSuffix();
    MoveAside(path, keptPath);
    qCWarning(
        lcBackend,
        "The report queue %s holds more than %lld bytes; it was kept unsent as %s and a new queue started.",
        qPrintable(path), static_cast<long long>(UploadReportQueue::MaxPendingBytes), qPrintable(keptPath));
}

// A missing or null text member is empty; a member of another JSON type damages the report.
QString ReadText(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        throw JsonError(QStringLiteral("its %1 is not a text").arg(name));
    return value.toString();
}

bool IsNilId(const QString& text) {
    return text == QUuid().toString(QUuid::WithoutBraces) || text == QUuid().toString(QUuid::WithBraces);
}

// The id is the queue's own mark of a report and never sent: a report without one (or with the nil GUID an
// older version wrote for a missing one) gets a new one instead of being lost.
QUuid ReadId(const QJsonObject& object) {
    const QString text = ReadText(object, IdMember);
    const QUuid id = QUuid::fromString(text);
    if (!id.isNull())
        return id;
    if (text.isEmpty() || IsNilId(text))
        return QUuid::createUuid();
    throw JsonError(QStringLiteral("its Id is not a GUID"));
}

// A report without a time keeps none. A time is taken only where the writer can write it back in UTC with a
// four-digit year, so that the queue never writes what it cannot read.
QDateTime ReadCreatedAt(const QJsonObject& object) {
    const QString text = ReadText(object, CreatedAtMember);
    if (text.isEmpty())
        return {};
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
    if (!time.isValid() || time.date().year() < 1 || time.date().year() > 9999)
        throw JsonError(QStringLiteral("its CreatedAt is not a time from the year 1 to 9999"));
    return time;
}

// Unknown members are ignored. JsonError names what damages the report.
PendingUpload ToPendingUpload(const QJsonValue& value) {
    if (!value.isObject())
        throw JsonError(QStringLiteral("it is not an object"));
    const QJsonObject object = value.toObject();
    return PendingUpload(ReadId(object), ReadText(object, EmailMember), ReadText(object, MacAddressMember),
                         ReadText(object, FirmwareVersionMember), ReadCreatedAt(object));
}

// A damaged report costs only itself: it is left out with a warning (that names no personal data), and the
// next write of the file drops it.
std::optional<PendingUpload> ReadReportOrLeaveOut(const QJsonValue& value, qsizetype index,
                                                  const QString& path) {
    try {
        return ToPendingUpload(value);
    } catch (const JsonError& error) {
        qCWarning(lcBackend, "Report %lld of %s was left out: %s.", static_cast<long long>(index + 1),
                  qPrintable(path), error.what());
        return std::nullopt;
    }
}

// Member names are matched exactly here, unlike the backend's replies.
QList<PendingUpload> ParseQueue(const QByteArray& content, const QString& path) {
    const QJsonValue document = JsonReading::ParseValue(content);
    if (!document.isArray() && !document.isNull())
        throw JsonError(UnreadableMessage(path));
    const QJsonArray elements = document.toArray();
    QList<PendingUpload> reports;
    for (qsizetype index = 0; index < elements.size(); ++index) {
        if (auto report = ReadReportOrLeaveOut(elements[index], index, path))
            reports.append(std::move(*report));
    }
    return reports;
}

// Temporary files of the file at path that writers which died in the middle of a write left behind. Only
// the holder of the lock writes, so any such file is a leftover.
void RemoveLeftoverTempFiles(const QString& path) {
    const QFileInfo file(path);
    const QStringList leftovers =
        file.dir().entryList({file.fileName() + QStringLiteral("*") + UploadReportQueue::TempSuffix},
                             QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& leftover : leftovers)
        QFile::remove(file.dir().filePath(leftover));
}

void OpenTempFile(QFile& temp) {
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly, FileAccess::PrivateFilePermissions))
        throw IoError(FileFailureMessage(temp.fileName(), temp.errorString()));
}

void CloseTempFile(QFile& temp) {
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        throw IoError(FileFailureMessage(temp.fileName(), temp.errorString()));
    temp.close();
}

void WriteTempFile(QFile& temp, const QByteArray& content, const CancellationToken& token) {
    OpenTempFile(temp);
    for (qint64 offset = 0; offset < content.size(); offset += FileAccess::BufferSize) {
        token.ThrowIfCancellationRequested();
        const QByteArray chunk = content.mid(offset, FileAccess::BufferSize);
        if (temp.write(chunk) != chunk.size())
            throw IoError(FileFailureMessage(temp.fileName(), temp.errorString()));
    }
    CloseTempFile(temp);
}

// The new content goes to a temporary file of this write alone that is flushed to the disk before it
// replaces the old file in one rename, and the folder is synced so the rename itself survives a crash: a
// reader sees the old queue or the new one, never a part of either. The temporary file never outlives a
// failed write.
void ReplaceFileWith(const QString& path, const std::function<void(QFile&)>& writeTempFile) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!FileAccess::TryMakeFolder(folder))
        throw IoError(FileFailureMessage(path, QStringLiteral("its folder cannot be created")));
    RemoveLeftoverTempFiles(path);

    const QString tempPath =
        path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + UploadReportQueue::TempSuffix;
    QFile temp(tempPath);
    try {
        writeTempFile(temp);
        if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
            throw IoError(FileFailureMessage(path, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        temp.close();
        QFile::remove(tempPath);
        throw;
    }
    FileAccess::SyncFolder(folder);
}

void ReplaceFile(const QString& path, const QByteArray& content, const CancellationToken& token) {
    ReplaceFileWith(path, [&content, &token](QFile& temp) { WriteTempFile(temp, content, token); });
}

// Keeps of a file of reports only those from restOffset on (see JsonArrayReader::RestOffset), copied piece
// by piece, however many they are.
void KeepRest(const QString& path, qint64 restOffset, const CancellationToken& token) {
    QFile source;
    if (!FileAccess::OpenRegularFile(path, source) || !source.seek(restOffset))
        throw IoError(FileFailureMessage(path, source.errorString()));
    ReplaceFileWith(path, [&](QFile& temp) {
        OpenTempFile(temp);
        QByteArray piece = QByteArrayLiteral("[");
        do {
            token.ThrowIfCancellationRequested();
            if (temp.write(piece) != piece.size())
                throw IoError(FileFailureMessage(temp.fileName(), temp.errorString()));
            piece = source.read(FileAccess::BufferSize);
        } while (!piece.isEmpty());
        if (source.error() != QFileDevice::NoError)
            throw IoError(FileFailureMessage(path, source.errorString()));
        CloseTempFile(temp);
    });
}

// The reports the file holds. A file that cannot be read as a queue is moved aside, kept under a name with
// the time, and counts as an empty queue.
QList<PendingUpload> ReadOrSetAside(const QString& path, const CancellationToken& token) {
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    try {
        return ParseQueue(FileAccess::ReadAll(path, token), path);
    } catch (const JsonError&) {
    } catch (const IoError&) {
    }
    MoveAsideUnreadable(path);
    return {};
}

// The set-aside reports offered again, and where those that stay set aside begin in their file.
struct SetAsideHead {
    QList<PendingUpload> offered;
    qint64 restOffset = 0;
    // Whether any report was taken from the file (offered, or passed over as queued already).
    bool passedAny = false;
    bool restIsEmpty = false;
};

// Walks the set-aside reports, oldest first, as far as they fit beside the queued ones within the queue's
// bound, and reads the file no further. Reports the queue holds already (by their id) and damaged ones are
// passed over, so the damaged ones leave the file with the offered ones.
SetAsideHead TakeFittingHead(const QString& path, const QList<PendingUpload>& queued,
                             const CancellationToken& token) {
    QSet<QUuid> queuedIds;
    for (const PendingUpload& report : queued)
        queuedIds.insert(report.Id());
    qsizetype count = queued.size();
    qint64 bytes = ToJson(queued).size();
    JsonArrayReader reader(path);
    SetAsideHead head;
    head.restOffset = reader.RestOffset();
    for (qsizetype index = 0; count < UploadReportQueue::MaxPendingReports; ++index) {
        token.ThrowIfCancellationRequested();
        const std::optional<QByteArray> element = reader.Next(UploadReportQueue::MaxPendingBytes - bytes);
        if (!element)
            break;
        const std::optional<PendingUpload> report =
            ReadReportOrLeaveOut(JsonReading::ParseValue(*element), index, path);
        if (report && !queuedIds.contains(report->Id())) {
            const qint64 size = ToJson(*report).size() + (count > 0 ? 1 : 0);
            if (bytes + size > UploadReportQueue::MaxPendingBytes)
                break;
            head.offered.append(*report);
            bytes += size;
            ++count;
        }
        head.restOffset = reader.RestOffset();
        head.passedAny = true;
    }
    head.restIsEmpty = reader.AtEnd() && head.restOffset == reader.RestOffset();
    return head;
}

// A file of set-aside reports that cannot be read is moved aside, kept under a name with the time, and
// offers nothing.
SetAsideHead ReadSetAsideHead(const QString& path, const QList<PendingUpload>& queued,
                              const CancellationToken& token) {
    try {
        return TakeFittingHead(path, queued, token);
    } catch (const JsonError&) {
    } catch (const IoError&) {
    }
    MoveAsideUnreadable(path);
    SetAsideHead nothing;
    nothing.restIsEmpty = true;
    return nothing;
}

// Adds reports to the end of a file of reports without rewriting what it holds: its closing bracket gives way
// to them and a new bracket. A file that does not end in its bracket (an append cut short by a crash, or
// damage) is moved aside as unreadable and a new one started.
void AppendToFile(const QString& path, const QList<PendingUpload>& reports, const CancellationToken& token) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        ReplaceFile(path, ToJson(reports), token);
        return;
    }
    QFile file(path);
    QByteArray tail;
    // A file an older version left readable by others becomes the user's alone.
    if (info.isFile() && !info.isSymLink() && file.open(QIODevice::ReadWrite) &&
        file.setPermissions(FileAccess::PrivateFilePermissions) && file.size() >= 2 &&
        file.seek(file.size() - 2))
        tail = file.read(2);
    if (tail.size() != 2 || tail[1] != ']') {
        file.close();
        MoveAsideUnreadable(path);
        ReplaceFile(path, ToJson(reports), token);
        return;
    }
    const QByteArray addition = (tail[0] == '[' ? QByteArray() : QByteArray(",")) + JoinedJson(reports) + ']';
    if (!file.seek(file.size() - 1) || file.write(addition) != addition.size() || !file.flush() ||
        ::fsync(file.handle()) != 0)
        throw IoError(FileFailureMessage(path, file.errorString()));
}

// The version noted beside the refused reports; empty when none is.
QString ReadNotedVersion(const QString& path) {
    try {
        return QString::fromUtf8(FileAccess::ReadAll(path, {}, MaxVersionFileSize)).trimmed();
    } catch (const IoError&) {
        return {};
    }
}

// A status from 400 to 499 other than 401 (the session may be renewed), 408 and 429 (try again later).
bool IsPermanentStatus(int status) {
    return status >= 400 && status <= 499 && status != 401 && status != 408 && status != 429;
}

} // namespace

UploadReportQueue::UploadReportQueue(std::shared_ptr<ITarnwickApiClient> apiClient, const QString& dataFolder,
                                     QString applicationVersion)
    : apiClient_(std::move(apiClient))
    , queueFilePath_(QDir(QDir(dataFolder).filePath(ReportQueueFolderName)).filePath(ReportQueueFileName))
    , lockFilePath_(QDir(QDir(dataFolder).filePath(ReportQueueFolderName)).filePath(LockFileName))
    , applicationVersion_(std::move(applicationVersion)) {}

QString UploadReportQueue::FolderFilePath(const QString& fileName) const {
    return QFileInfo(queueFilePath_).dir().filePath(fileName);
}

QString UploadReportQueue::RefusedReportsFilePath() const {
    return FolderFilePath(RefusedReportsFileName);
}

QString UploadReportQueue::OverflowReportsFilePath() const {
    return FolderFilePath(OverflowReportsFileName);
}

QString UploadReportQueue::RefusedVersionFilePath() const {
    return FolderFilePath(RefusedVersionFileName);
}

bool UploadReportQueue::IsRefusedForGood(const QString& errorCode) {
    if (!errorCode.startsWith(Models::ErrorCodes::HttpStatusPrefix))
        return false;
    bool isNumber = false;
    const int status = errorCode.mid(Models::ErrorCodes::HttpStatusPrefix.size()).toInt(&isNumber);
    return isNumber && IsPermanentStatus(status);
}

// A report over the bound goes to the overflow file, so an add to a full queue writes only that report.
QCoro::Task<void> UploadReportQueue::EnqueueAndFlushAsync(QString email, QString macAddress,
                                                          QString firmwareVersion, CancellationToken token) {
    {
        const AsyncGate::Lease lease = co_await queueGate_.WaitAsync(token);
        auto makeFolder = [folder = QFileInfo(queueFilePath_).absolutePath()] {
            FileAccess::MakeFolder(folder);
        };
        co_await BackgroundWork::RunAsync(std::move(makeFolder));
        const auto fileLock = co_await FileLock::AcquireAsync(lockFilePath_, token);
        auto setAsideOverBound = [path = queueFilePath_] {
            SetAsideOverBoundFile(path);
        };
        co_await BackgroundWork::RunAsync(std::move(setAsideOverBound));
        QList<PendingUpload> reports = co_await ReadAsync(queueFilePath_, token);
        const qsizetype queuedBefore = reports.size();
        reports.append(PendingUpload(QUuid::createUuid(), email, macAddress, firmwareVersion,
                                     QDateTime::currentDateTimeUtc()));
        const qsizetype fitting = FittingCount(reports);
        if (fitting < reports.size()) {
            co_await AppendAsync(OverflowReportsFilePath(), reports.mid(fitting), token);
            qCWarning(
                lcBackend,
                "%lld reports over the report queue's bound of %lld reports and %lld bytes were set aside "
                "unsent in %s.",
                static_cast<long long>(reports.size() - fitting), static_cast<long long>(MaxPendingReports),
                static_cast<long long>(MaxPendingBytes), qPrintable(OverflowReportsFilePath()));
            reports.erase(reports.begin() + fitting, reports.end());
        }
        if (fitting != queuedBefore)
            co_await WriteAsync(queueFilePath_, std::move(reports), token);
    }
    co_await FlushAsync(token);
}

// Goes on past reports refused for good, so that a later report's acceptance can tell that a refused one is
// its own fault, and stops at the first report the backend does not take for now. The rest stays queued, in
// order. Without a queue file there is nothing to send, and nothing is created.
QCoro::Task<void> UploadReportQueue::FlushAsync(CancellationToken token) {
    const AsyncGate::Lease lease = co_await queueGate_.WaitAsync(token);
    if (!QFileInfo::exists(queueFilePath_) && !QFileInfo::exists(RefusedReportsFilePath()))
        co_return;
    const auto fileLock = co_await FileLock::AcquireAsync(lockFilePath_, token);
    co_await OfferSetAsideAgainAsync(token);
    const QList<PendingUpload> reports = co_await ReadAsync(queueFilePath_, token);
    if (reports.isEmpty())
        co_return;

    QList<PendingUpload> poisoned;
    QList<PendingUpload> refusedSinceLastAccepted;
    qsizetype next = 0;
    for (; next < reports.size(); ++next) {
        token.ThrowIfCancellationRequested();
        const PendingUpload& report = reports[next];
        const auto result = co_await apiClient_->ReportUploadAsync(report.Email(), report.MacAddress(),
                                                                   report.FirmwareVersion(), token);
        if (result.IsSuccess()) {
            poisoned.append(refusedSinceLastAccepted);
            refusedSinceLastAccepted.clear();
        } else if (IsRefusedForGood(result.ErrorCode().value_or(QString()))) {
            refusedSinceLastAccepted.append(report);
        } else {
            break;
        }
    }
    // The refused reports are kept before they leave the queue: a crash in between repeats, never loses.
    if (!poisoned.isEmpty())
        co_await SetAsideAsync(std::move(poisoned), token);
    co_await WriteAsync(queueFilePath_, refusedSinceLastAccepted + reports.mid(next), token);
}

QCoro::Task<void> UploadReportQueue::SetAsideAsync(QList<PendingUpload> refused, CancellationToken token) {
    co_await AppendAsync(RefusedReportsFilePath(), std::move(refused), token);
    if (applicationVersion_.isEmpty())
        co_return;
    auto noteVersion = [path = RefusedVersionFilePath(), version = applicationVersion_.toUtf8(), token] {
        ReplaceFile(path, version, token);
    };
    co_await BackgroundWork::RunAsync(std::move(noteVersion));
}

// The refused reports go back to the head of the queue as far as its bound leaves room, and only then leave
// their file: a crash in between offers them again, never loses them. The rest stay set aside, unread, under
// this version's name, to be offered once more after the next change of version. With no room at all
// nothing changes, and the next flush tries again.
QCoro::Task<void> UploadReportQueue::OfferSetAsideAgainAsync(CancellationToken token) {
    if (applicationVersion_.isEmpty() || !QFileInfo::exists(RefusedReportsFilePath()))
        co_return;
    auto readVersion = [path = RefusedVersionFilePath()] {
        return ReadNotedVersion(path);
    };
    const QString notedVersion = co_await BackgroundWork::RunAsync(std::move(readVersion));
    if (notedVersion == applicationVersion_)
        co_return;
    const QList<PendingUpload> queued = co_await ReadAsync(queueFilePath_, token);
    auto takeHead = [path = RefusedReportsFilePath(), queued, token] {
        return ReadSetAsideHead(path, queued, token);
    };
    const SetAsideHead head = co_await BackgroundWork::RunAsync(std::move(takeHead));
    if (!head.passedAny && !head.restIsEmpty)
        co_return;
    if (!head.offered.isEmpty())
        co_await WriteAsync(queueFilePath_, head.offered + queued, token);
    auto keepRest = [refusedPath = RefusedReportsFilePath(), versionPath = RefusedVersionFilePath(), head,
                     version = applicationVersion_.toUtf8(), token] {
        if (head.restIsEmpty) {
            FileAccess::Remove(refusedPath);
            FileAccess::Remove(versionPath);
            return;
        }
        KeepRest(refusedPath, head.restOffset, token);
        ReplaceFile(versionPath, version, token);
    };
    co_await BackgroundWork::RunAsync(std::move(keepRest));
}

// The work is kept in a variable: GCC 12 loses a lambda's captures when the lambda is a temporary of the
// co_await expression.
QCoro::Task<QList<PendingUpload>> UploadReportQueue::ReadAsync(QString path, CancellationToken token) {
    auto read = [path, token]() -> QList<PendingUpload> {
        return ReadOrSetAside(path, token);
    };
    co_return co_await BackgroundWork::RunAsync(std::move(read));
}

QCoro::Task<void> UploadReportQueue::WriteAsync(QString path, QList<PendingUpload> reports,
                                                CancellationToken token) {
    auto write = [path, content = ToJson(reports), token]() {
        ReplaceFile(path, content, token);
    };
    co_await BackgroundWork::RunAsync(std::move(write));
}

QCoro::Task<void> UploadReportQueue::AppendAsync(QString path, QList<PendingUpload> reports,
                                                 CancellationToken token) {
    auto append = [path, reports = std::move(reports), token]() {
        AppendToFile(path, reports, token);
    };
    co_await BackgroundWork::RunAsync(std::move(append));
}

} // namespace Tarnwick::Services
