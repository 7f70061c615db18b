/*
 * Finds the newest known firmware version, asks the service for a newer release, and downloads,
 * verifies and stores it as a package folder. The image goes into a temp file, then with its
 * release record into a staging folder, and reaches its final name by a rename only after the
 * staged package has loaded. Loading a package checks its own files first and then adds the
 * factory support images. Blocking file work is handed to BackgroundWork. Exceptions from a
 * download are gathered in DownloadLatestAsync, which cleans up and then turns them into result
 * codes.
 */
#include "Services/RemoteFirmwareService.h"

#include "Services/BackgroundWork.h"
#include "Services/FactoryManifest.h"
#include "Services/FactorySupportManifest.h"
#include "Services/FileAccess.h"
#include "Services/HttpRequestException.h"
#include "Services/IoException.h"
#include "Services/JsonException.h"
#include "Services/OperationCanceledException.h"
#include "Services/Sha256.h"
#include "Services/SizeOverflowException.h"
#include "Services/StorageException.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace Tarnwick::Services {
namespace {

using Models::FirmwareImage;
using Models::FirmwareImageList;
using Models::FirmwarePackage;
using Models::OperationResult;
using PackageResult = RemoteFirmwareService::PackageResult;

bool IsBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

// An empty text passes, so callers test for length or emptiness themselves.
bool IsHexDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 128; });
}

bool IsDigest(const std::optional<QString>& text) {
    return text && text->size() == RemoteFirmwareService::DigestLength && IsHexDigits(*text);
}

// NewOnly refuses an existing file. The flush belongs to the condition because a write may only
// have reached QFile's buffer, and its error would show up later.
void WriteNewFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size() ||
        !file.flush())
        throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void Rename(const QString& from, const QString& to) {
    if (!QDir().rename(from, to))
        throw StorageException(QStringLiteral("Cannot move %1 to %2.").arg(from, to));
}

void MakeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw StorageException(QStringLiteral("Cannot create the folder %1").arg(path));
}

// Removes a file, a link (never what it points to) or a folder with everything in it.
void RemoveEntry(const QString& path) {
    const QFileInfo entry(path);
    const bool removed =
        entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    // A path that was absent from the start is no error, which lets CleanUp run after a successful
    // download, when both names have already been moved away.
    if (!removed && (entry.exists() || entry.isSymLink()))
        throw StorageException(QStringLiteral("Cannot delete %1.").arg(path));
}

void CleanUp(const QString& tempPath, const QString& stagingPath) {
    RemoveEntry(tempPath);
    RemoveEntry(stagingPath);
}

// What a download that was cut off (a crash, a killed process) left behind: temp files and staging folders.
void ClearLeftovers(const QString& downloadsFolder) {
    const QStringList leftovers =
        QDir(downloadsFolder)
            .entryList({QStringLiteral("*") + RemoteFirmwareService::TempSuffix,
                        QStringLiteral("*") + RemoteFirmwareService::StagingSuffix},
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // System and Hidden in the filter also bring up broken links and names starting with a dot,
    // which a plain listing leaves out.
    for (const QString& leftover : leftovers)
        RemoveEntry(QDir(downloadsFolder).filePath(leftover));
}

// The version of a package folder's release record, or none when the folder holds no valid record (torn by
// a crash, empty, of wrong types, unreadable or not a regular file): such a folder must not stop the scan.
std::optional<QString> StoredVersion(const QString& packageFolder, const CancellationToken& token) {
    try {
        // The size limit keeps an oversized file from being read whole just to learn its version.
        const QByteArray text =
            FileAccess::ReadAll(QDir(packageFolder).filePath(RemoteFirmwareService::ReleaseFileName), token,
                                RemoteFirmwareService::MaxReleaseRecordSize);
        const auto release = RemoteRelease::FromJson(text);
        // Valid has to come before the dereference: it is what guarantees that the release and its
        // version are present.
        if (RemoteFirmwareService::Valid(release))
            return *release->Version();
    } catch (const JsonException&) {
    } catch (const IoException&) {
    }
    return std::nullopt;
}

// Splits a version into its parts after dropping any run of leading v or V. Each separator starts
// a new part, so two in a row give an empty part, and an empty version gives one empty part.
QStringList VersionParts(const QString& version) {
    QString text = version.trimmed();
    qsizetype prefix = 0;
    while (prefix < text.size() && (text[prefix] == QLatin1Char('v') || text[prefix] == QLatin1Char('V')))
        ++prefix;
    text.remove(0, prefix);
    QStringList parts{QString()};
    for (const QChar c : std::as_const(text)) {
        if (RemoteFirmwareService::VersionSeparators.contains(c))
            parts.append(QString());
        else
            parts.last().append(c);
    }
    return parts;
}

// A part that is not wholly a number, or does not fit 64 bits, has no number and is compared as
// text by CompareVersions.
std::optional<qint64> VersionNumber(const QString& part) {
    bool ok = false;
    const qint64 number = part.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// GCC 12 mishandles temporaries in conditions of coroutines, so the tests of files live in these helpers.
bool IsFile(const QString& path) {
    return QFileInfo(path).isFile();
}

bool HasLength(const QString& path, qint64 length) {
    return QFileInfo(path).size() == length;
}

bool IsPlainFileOfLength(const QString& folder, const QString& file, qint64 length) {
    const QFileInfo image(QDir(folder).filePath(file));
    // A name equal to its own last path component holds no folder part, so the manifest cannot
    // point outside the given folder with something like ../image.bin.
    return QFileInfo(file).fileName() == file && image.isFile() && image.size() == length;
}

// The greatest version; the earliest of equal ones; DefaultVersion when there is none.
QString NewestVersion(const QStringList& candidates) {
    QString newest =
        candidates.isEmpty() ? QString(RemoteFirmwareService::DefaultVersion) : candidates.first();
    for (const QString& candidate : candidates) {
        // Only a strictly greater candidate replaces the current one, which keeps the earliest of
        // equal versions.
        if (RemoteFirmwareService::CompareVersions(candidate, newest) > 0)
            newest = candidate;
    }
    return newest;
}

// The first entry, in manifest order, whose offset denotes the given one.
std::optional<FactorySupportImage> EntryAt(const QList<FactorySupportImage>& entries, qint64 offset) {
    for (const auto& entry : entries) {
        qint64 parsed = 0;
        // Comparing parsed values makes the spelling irrelevant: hexadecimal 1000 and decimal 4096
        // name the same offset. Entries whose offset does not parse are passed over.
        if (RemoteFirmwareService::TryParseOffset(entry.Offset(), parsed) && parsed == offset)
            return entry;
    }
    return std::nullopt;
}

} // namespace

RemoteFirmwareService::RemoteFirmwareService(std::shared_ptr<HttpClient> client, QString dataFolder,
                                             QString factoryFolder)
    : client_(std::move(client))
    , factoryFolder_(std::move(factoryFolder))
    , downloadsFolder_(
          QDir(dataFolder)
              .filePath(FactoryManifest::FirmwareFolderName + QLatin1Char('/') + DownloadsFolderName)) {}

// An id becomes both a folder name and part of a request path, so it holds no slash and cannot
// start with a dot, which rules out "..". One leading character plus up to 127 more limits it to
// 128.
const QRegularExpression& RemoteFirmwareService::IdRegex() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_][A-Za-z0-9._-]{0,127}")));
    return pattern;
}

// The gate for every release record, whether it comes from the service or from disk. A true answer
// also means that the id, version and digest are present, and callers dereference them on that
// basis. A missing id is matched as an empty text, which the pattern refuses.
bool RemoteFirmwareService::Valid(const std::optional<RemoteRelease>& release) {
    return release && IdRegex().match(release->Id().value_or(QString())).hasMatch() &&
           !IsBlank(release->Version()) && release->Version()->size() <= MaxVersionLength &&
           release->Model() == QString(SupportedModel) && release->SizeBytes() >= 1 &&
           release->SizeBytes() <= MaxSizeBytes && IsDigest(release->Sha256());
}

int RemoteFirmwareService::CompareVersions(const QString& a, const QString& b) {
    const QStringList left = VersionParts(a);
    const QStringList right = VersionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Past the end of the shorter list value() gives an empty text, so when all earlier parts
        // are equal, a further non-empty part makes the longer version the greater one.
        const QString leftPart = left.value(i);
        const QString rightPart = right.value(i);
        const auto leftNumber = VersionNumber(leftPart);
        const auto rightNumber = VersionNumber(rightPart);
        // Numbers are compared by value, so part 10 ranks above part 9, which a text comparison
        // would reverse. If either part is not a number, both are compared as text.
        if (leftNumber && rightNumber && *leftNumber != *rightNumber)
            return *leftNumber < *rightNumber ? -1 : 1;
        if (const int order = leftPart.compare(rightPart, Qt::CaseSensitive); order != 0)
            return order;
    }
    return 0;
}

// Accepts hexadecimal digits after HexPrefix, or a decimal number with an optional sign. The
// output is written only on success, so a failed parse leaves the caller's value as it was.
bool RemoteFirmwareService::TryParseOffset(const std::optional<QString>& text, qint64& offset) {
    if (!text)
        return false;
    bool ok = false;
    if (text->startsWith(HexPrefix, Qt::CaseInsensitive)) {
        const QString digits = text->mid(HexPrefix.size()).trimmed();
        // Checked before the conversion because toULongLong is more lenient: in base 16 it would
        // accept a sign or a second 0x.
        if (digits.isEmpty() || !IsHexDigits(digits))
            return false;
        const quint64 value = digits.toULongLong(&ok, 16);
        if (ok)
            offset = qint64(value);
        return ok;
    }
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text->trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return false;
    // The pattern settles the form but not the size; a number beyond 64 bits leaves ok false.
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (ok)
        offset = value;
    return ok;
}

// Copies until the source returns 0 and throws SizeOverflowException before writing a block that
// would pass the maximum. A short source is not noticed here, so the caller has to check the final
// length.
QCoro::Task<void> RemoteFirmwareService::CopyBoundedAsync(IReadStream* source, QIODevice* destination,
                                                          qint64 maximum, CancellationToken token) {
    QByteArray buffer(CopyBufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = co_await source->ReadAsync(buffer.data(), buffer.size(), token);
        if (read == 0)
            co_return;
        // Subtracting on this side avoids overflow in the sum. With a maximum of 100 and 90 bytes
        // copied, a block of 20 is refused because 90 is greater than 80.
        if (total > maximum - read)
            throw SizeOverflowException();
        total += read;
        const char* data = buffer.constData();
        auto write = [destination, data, read] {
            if (destination->write(data, read) != read)
                throw StorageException(QStringLiteral("Cannot write: %1").arg(destination->errorString()));
        };
        // The write is awaited before the next read, since both use the same buffer and the lambda
        // holds only a pointer into it.
        co_await BackgroundWork::RunAsync(std::move(write));
    }
}

QCoro::Task<bool> RemoteFirmwareService::HashMatchesAsync(QString path, QString expected,
                                                          CancellationToken token) {
    // An expected digest of the wrong form can match nothing, so the file is not read at all.
    if (!IsDigest(expected))
        co_return false;
    QString actual;
    try {
        actual = co_await Sha256::HashFileAsync(path, token);
    } catch (const OperationCanceledException&) {
        // Cancellation passes on unchanged, so MapFailure can still tell it from a failed read;
        // other runtime errors become IoException.
        throw;
    } catch (const std::runtime_error& error) {
        throw IoException(QString::fromStdString(error.what()));
    }
    co_return Sha256::DigestsEqual(actual, expected);
}

QCoro::Task<Models::OperationResult<FirmwareImageList>>
RemoteFirmwareService::LoadFactorySupportImagesAsync(QString factoryFolder, CancellationToken token) {
    using Result = OperationResult<FirmwareImageList>;
    const QString manifestPath = QDir(factoryFolder).filePath(FactoryManifest::ManifestFileName);
    if (!QFileInfo(manifestPath).isFile())
        co_return Result::Failure(FactoryManifestMissing);
    auto readManifest = [manifestPath] {
        return FileAccess::ReadAll(manifestPath);
    };
    const QByteArray manifestText = co_await BackgroundWork::RunAsync(std::move(readManifest));
    const auto manifest = FactorySupportManifest::FromJson(manifestText);
    if (!manifest || !manifest->Images())
        co_return Result::Failure(FactoryManifestInvalid);
    QList<FirmwareImage> images;
    // The fixed list of offsets drives the loop, not the manifest: each one must have an entry,
    // extra entries are ignored, and the images come out in the order of the list.
    for (const qint64 offset : SupportImageOffsets) {
        const auto entry = EntryAt(*manifest->Images(), offset);
        if (!entry || IsBlank(entry->File()) || IsBlank(entry->Sha256()))
            co_return Result::Failure(FactorySupportMissing);
        const QString path = QDir(factoryFolder).filePath(*entry->File());
        const QString digest = *entry->Sha256();
        // The name and length are checked before the digest, so a file of the wrong size is
        // refused without being hashed.
        if (!IsPlainFileOfLength(factoryFolder, *entry->File(), entry->Size()))
            co_return Result::Failure(FactorySupportInvalid);
        const bool matches = co_await HashMatchesAsync(path, digest, token);
        if (!matches)
            co_return Result::Failure(FactorySupportInvalid);
        images.append(FirmwareImage(path, offset, entry->Size(), digest));
    }
    co_return Result::Success(std::make_shared<const QList<FirmwareImage>>(std::move(images)));
}

// Loads a package in order of cost: presence of its files, the release record, the image's length,
// the image's digest, and last the factory images. Faults of the package itself yield
// PackageFilesMissing or FirmwareIntegrityFailed, and IsDamagedPackage relies on these two codes
// to decide whether the folder may be deleted.
QCoro::Task<PackageResult> RemoteFirmwareService::LoadPackageAsync(QString packageFolder,
                                                                   QString factoryFolder,
                                                                   CancellationToken token) {
    const QDir folder(packageFolder);
    const QString releasePath = folder.filePath(ReleaseFileName);
    const QString imagePath = folder.filePath(ApplicationImageFileName);
    if (!IsFile(releasePath) || !IsFile(imagePath))
        co_return PackageResult::Failure(PackageFilesMissing);
    auto readRelease = [releasePath] {
        // This read gets an empty token instead of the caller's; the record limit keeps it short.
        return FileAccess::ReadAll(releasePath, {}, MaxReleaseRecordSize);
    };
    std::optional<RemoteRelease> release;
    try {
        const QByteArray releaseText = co_await BackgroundWork::RunAsync(std::move(readRelease));
        release = RemoteRelease::FromJson(releaseText);
    } catch (const JsonException&) {
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    } catch (const IoException&) {
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    }
    if (!Valid(release) || !HasLength(imagePath, release->SizeBytes()))
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    const QString digest = *release->Sha256();
    const bool matches = co_await HashMatchesAsync(imagePath, digest, token);
    if (!matches)
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    const auto support = co_await LoadFactorySupportImagesAsync(factoryFolder, token);
    // The factory folder's own error code is passed on, so its fault is not mistaken for a damaged
    // package.
    if (!support.IsSuccess() || !support.Value() || !*support.Value())
        co_return PackageResult::Failure(support.ErrorCode().value_or(QString(FactorySupportMissing)));

    // The loaded list is shared and const, so it is copied before the application image is added
    // behind the support images.
    QList<FirmwareImage> images = **support.Value();
    images.append(FirmwareImage(imagePath, ApplicationImageOffset, release->SizeBytes(), *release->Sha256()));
    co_return PackageResult::Success(FirmwarePackage(
        DownloadIdPrefix + *release->Id(),
        DownloadDisplayPrefix + *release->Version() + DownloadDisplaySuffix, *release->Version(),
        SupportedChip, false, false, std::make_shared<const QList<FirmwareImage>>(std::move(images))));
}

QCoro::Task<QString> RemoteFirmwareService::GetCurrentVersionAsync(CancellationToken token) {
    const QString manifestPath = QDir(factoryFolder_).filePath(FactoryManifest::ManifestFileName);
    // The lambda uses the service through this, so the service must stay alive until the scan is
    // done.
    auto collect = [manifestPath, this, token] {
        QStringList versions;
        if (QFileInfo::exists(manifestPath)) {
            const auto manifest = FactorySupportManifest::FromJson(FileAccess::ReadAll(manifestPath));
            if (manifest && !IsBlank(manifest->Version()))
                versions.append(*manifest->Version());
        }
        QDirIterator folders(downloadsFolder_, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (folders.hasNext()) {
            token.ThrowIfCancellationRequested();
            const QString folder = folders.next();
            // Package folders are named after release ids, so a folder whose name cannot be an id
            // is skipped without opening it.
            if (!IdRegex().match(QFileInfo(folder).fileName()).hasMatch())
                continue;
            if (const auto version = StoredVersion(folder, token))
                versions.append(*version);
        }
        return versions;
    };
    const QStringList candidates = co_await BackgroundWork::RunAsync(std::move(collect));
    co_return NewestVersion(candidates);
}

// Runs the download, then the cleanup, and only then decides what to report. C++ does not allow
// co_await inside a catch handler, so each exception is stored and handled after its try block.
QCoro::Task<PackageResult> RemoteFirmwareService::DownloadLatestAsync(CancellationToken token) {
    DownloadPaths paths;
    std::optional<PackageResult> result;
    std::exception_ptr failure;
    try {
        result = co_await DownloadAsync(token, &paths);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        // DownloadAsync fills in the paths just before it receives the image; while they are
        // empty, this run has created no temp file or staging folder.
        if (!paths.temp.isEmpty()) {
            auto cleanUp = [paths] {
                CleanUp(paths.temp, paths.staging);
            };
            co_await BackgroundWork::RunAsync(std::move(cleanUp));
        }
    } catch (...) {
        // The first failure is the one reported. A cleanup failure counts only when the download
        // itself raised none.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        co_return MapFailure(failure, token);
    // Without a stored failure DownloadAsync has returned, so the result is set.
    co_return std::move(*result);
}

PackageResult RemoteFirmwareService::MapFailure(std::exception_ptr failure, const CancellationToken& token) {
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        // A cancellation the caller asked for goes on as an exception. One raised while the
        // caller's token is still live did not come from the caller and is reported as a timeout.
        if (token.IsCancellationRequested())
            throw;
        // SizeOverflowException from an image download means more bytes than the release
        // announced, hence an integrity failure below; CheckAsync handles its own overflow before
        // it can get here.
        return PackageResult::Failure(NetworkTimeout);
    } catch (const SizeOverflowException&) {
        return PackageResult::Failure(FirmwareIntegrityFailed);
    } catch (const HttpRequestException&) {
        return PackageResult::Failure(NetworkError, HttpRequestException::ClassName());
    } catch (const StorageException&) {
        return PackageResult::Failure(StorageError, StorageException::ClassName());
    } catch (const IoException&) {
        return PackageResult::Failure(NetworkError, IoException::ClassName());
    } catch (const JsonException&) {
        return PackageResult::Failure(NetworkError, JsonException::ClassName());
    }
}

// The release check's answer: the offered release, or the failure to hand out instead. A body that is not a
// JSON release record, or is larger than any record, is an invalid response.
QCoro::Task<std::variant<RemoteRelease, PackageResult>>
RemoteFirmwareService::CheckAsync(QString current, CancellationToken token) {
    // A version is free text and may hold spaces or slashes, which would change the request path
    // if they were not encoded.
    const QString checkPath = LatestReleasePathPrefix + QString::fromLatin1(QUrl::toPercentEncoding(current));
    std::optional<RemoteRelease> release;
    try {
        const HttpResponse check =
            co_await client_->SendAsync(QByteArrayLiteral("GET"), checkPath, std::nullopt, QString(), token);
        // 204 is itself a success status without a body, so it must be handled before the general
        // test and before parsing.
        if (check.StatusCode() == 204)
            co_return PackageResult::Failure(NoUpdate);
        if (!check.IsSuccessStatus())
            co_return PackageResult::Failure(HttpClient::HttpStatusPrefix +
                                             QString::number(check.StatusCode()));
        release = RemoteRelease::FromJson(check.Body());
    } catch (const JsonException&) {
        co_return PackageResult::Failure(InvalidResponse);
    } catch (const SizeOverflowException&) {
        co_return PackageResult::Failure(InvalidResponse);
    }
    // An offer must be strictly newer: the current version or an older one is treated as an
    // invalid response, so a download never goes back to an earlier version.
    if (!Valid(release) || CompareVersions(*release->Version(), current) <= 0)
        co_return PackageResult::Failure(InvalidResponse);
    co_return std::move(*release);
}

QCoro::Task<PackageResult> RemoteFirmwareService::DownloadAsync(CancellationToken token,
                                                                DownloadPaths* paths) {
    const QString downloads = downloadsFolder_;
    auto clearLeftovers = [downloads] {
        ClearLeftovers(downloads);
    };
    // Must run before the version scan and the download: a leftover temp file under the same name
    // would make the NewOnly open in ReceiveImageAsync fail.
    co_await BackgroundWork::RunAsync(std::move(clearLeftovers));
    const QString current = co_await GetCurrentVersionAsync(token);
    auto checked = co_await CheckAsync(current, token);
    if (auto* refused = std::get_if<PackageResult>(&checked))
        co_return std::move(*refused);
    const RemoteRelease release = std::get<RemoteRelease>(std::move(checked));
    // The folder is created only after a release was offered, so a check that finds no update
    // creates nothing.
    auto makeDownloads = [downloads] {
        MakeFolder(downloads);
    };
    co_await BackgroundWork::RunAsync(std::move(makeDownloads));

    const QString target = QDir(downloadsFolder_).filePath(*release.Id());
    if (QFileInfo(target).isDir()) {
        auto stored = co_await LoadPackageAsync(target, factoryFolder_, token);
        // An intact package is returned without a download. A failure caused by the factory folder
        // is returned as well, and the stored package stays.
        if (!IsDamagedPackage(stored))
            co_return stored;
        // The damaged folder has to go before the download ends, because the final rename needs
        // the target name to be free.
        auto removeDamaged = [target] {
            RemoveEntry(target);
        };
        co_await BackgroundWork::RunAsync(std::move(removeDamaged));
    }

    *paths = {target + TempSuffix, target + StagingSuffix};
    // Both names are already visible to DownloadLatestAsync through the pointer, so its cleanup
    // covers a failure anywhere from here on.
    const QString tempPath = paths->temp;
    auto refused = co_await ReceiveImageAsync(release, tempPath, token);
    if (refused)
        co_return std::move(*refused);
    const DownloadPaths staging = *paths;
    co_return co_await StoreAsync(release, staging, target, token);
}

// A stored package whose own files are missing or wrong; a fault of the factory folder is not the package's.
bool RemoteFirmwareService::IsDamagedPackage(const PackageResult& loaded) {
    const QString code = loaded.ErrorCode().value_or(QString());
    return !loaded.IsSuccess() && (code == PackageFilesMissing || code == FirmwareIntegrityFailed);
}

// Streams the image into a new temp file and verifies it; a failure result when the service refused it or
// the bytes are not the announced ones.
QCoro::Task<std::optional<PackageResult>>
RemoteFirmwareService::ReceiveImageAsync(RemoteRelease release, QString tempPath, CancellationToken token) {
    const QString imagePath = ReleaseDownloadPathPrefix + *release.Id() + ReleaseDownloadPathSuffix;
    auto image = co_await client_->GetStreamAsync(imagePath, token);
    if (!image->IsSuccessStatus())
        co_return PackageResult::Failure(HttpClient::HttpStatusPrefix + QString::number(image->StatusCode()));
    // An announced length other than the release's is refused before a byte of the body is read.
    const std::optional<qint64> announced = image->ContentLength();
    if (announced && *announced != release.SizeBytes())
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    {
        QFile temp(tempPath);
        // NewOnly refuses a file that is already there, and Unbuffered makes a failed write show
        // up in the block that caused it.
        if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw StorageException(QStringLiteral("Cannot create %1: %2").arg(tempPath, temp.errorString()));
        // The announced size is the limit, so a body that runs on is cut off at the first block
        // that would pass it.
        co_await CopyBoundedAsync(image.get(), &temp, release.SizeBytes(), token);
        temp.close();
        // Closing can fail too, so the error state is read afterwards, before the file is taken as
        // complete.
        if (temp.error() != QFileDevice::NoError)
            throw StorageException(QStringLiteral("Cannot write %1: %2").arg(tempPath, temp.errorString()));
    }
    // Lets go of the stream before hashing, which no longer needs it.
    image.reset();
    // CopyBoundedAsync stops only bodies that are too long; this catches one that ended early,
    // before the cost of hashing.
    if (!HasLength(tempPath, release.SizeBytes()))
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    const QString digest = *release.Sha256();
    const bool matches = co_await HashMatchesAsync(tempPath, digest, token);
    if (!matches)
        co_return PackageResult::Failure(FirmwareIntegrityFailed);
    // An empty result means the temp file holds the verified image, and the caller goes on to
    // store it.
    co_return std::nullopt;
}

// Assembles the verified image and the release record in the staging folder, checks the staged package and
// moves it into place.
QCoro::Task<PackageResult> RemoteFirmwareService::StoreAsync(RemoteRelease release, DownloadPaths paths,
                                                             QString target, CancellationToken token) {
    auto stage = [paths, release] {
        MakeFolder(paths.staging);
        // The temp file and the staging folder stand side by side in the downloads folder, so
        // moving the image is a rename there and not a second download or check.
        Rename(paths.temp, QDir(paths.staging).filePath(ApplicationImageFileName));
        WriteNewFile(QDir(paths.staging).filePath(ReleaseFileName), release.ToJson());
    };
    co_await BackgroundWork::RunAsync(std::move(stage));
    const QString stagingFolder = paths.staging;
    // The staged folder is loaded exactly as a stored package would be. If that fails, also
    // through a fault of the factory folder, the target is never created and DownloadLatestAsync
    // removes the staging folder.
    const auto staged = co_await LoadPackageAsync(stagingFolder, factoryFolder_, token);
    if (!staged.IsSuccess())
        co_return staged;
    auto moveIntoPlace = [paths, target] {
        // A single rename brings in the image and the record together, so the target name does not
        // show a half-filled folder.
        Rename(paths.staging, target);
    };
    co_await BackgroundWork::RunAsync(std::move(moveIntoPlace));
    // Loaded again because a package carries the full paths of its images, and those of the staged
    // result point into a folder that no longer exists.
    co_return co_await LoadPackageAsync(target, factoryFolder_, token);
}

} // namespace Tarnwick::Services
