/*
 * Determines the newest version held locally, asks the server for a later release and stores its
 * image as a package folder named by the release Id. DownloadAsync runs the steps;
 * DownloadLatestAsync wraps it, cleans up afterwards and has MapFailure turn exceptions into
 * results. The image passes through a temp file, which ReceiveImageAsync fills and verifies, and a
 * staging folder, which StoreAsync completes and loads as a test before it gets its final name.
 * DownloadPaths carries the open downloads folder and the two temporary names from the steps to
 * the clean-up.
 */
#include "Services/Firmware/RemoteFirmwareService.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/HttpRequestError.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/Files/LocalStorageError.h"
#include "Services/Files/Sha256.h"
#include "Services/Files/SizeOverflowError.h"
#include "Services/Files/StoreFolderError.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FactorySupportManifest.h"
#include "Services/Firmware/VersionOrder.h"
#include "Services/Json/JsonError.h"
#include "Services/TextChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace Tarnwick::Services {
namespace {

constexpr QLatin1String LatestReleasePathPrefix{"firmware/latest?current="};
constexpr QLatin1String ReleaseDownloadPathPrefix{"firmware/releases/"};
constexpr QLatin1String ReleaseDownloadPathSuffix{"/image"};

using Models::FirmwareImage;
using Models::FirmwareImageList;
using Models::FirmwarePackage;
using Models::OperationResult;
using PackageResult = RemoteFirmwareService::PackageResult;

// Callers that pass false for create test the result for null before they use it; DownloadAsync
// passes true and uses it directly.
std::shared_ptr<const StoreFolder> OpenDownloads(const QString& dataFolder, bool create) {
    return StoreFolder::Open(dataFolder,
                             FactoryManifest::FirmwareFolderName + QLatin1Char('/') +
                                 PackageFolderReader::DownloadsFolderName,
                             create);
}

// A taken name ends in an exception, so an existing file is not written over.
void CreateFile(const StoreFolder& folder, const QString& name, QFile& file) {
    if (!folder.TryCreateLockedFile(name, file))
        throw LocalStorageError(
            QStringLiteral("Cannot create %1: the name is taken").arg(folder.FilePath(name)));
}

void WriteNewFile(const StoreFolder& folder, const QString& name, const QByteArray& content) {
    QFile file;
    CreateFile(folder, name, file);
    // write() may do no more than fill the file's buffer. The flush brings an error such as a full
    // disk to light here, where it can still be thrown.
    if (file.write(content) != content.size() || !file.flush())
        throw LocalStorageError(
            QStringLiteral("Cannot write %1: %2").arg(folder.FilePath(name), file.errorString()));
}

// What a download that was cut off (a crash, a killed process) left behind: temp files and staging folders.
void ClearLeftovers(const StoreFolder& downloads) {
    for (const QString& name : downloads.EntryNames()) {
        if (name.endsWith(RemoteFirmwareService::TempSuffix) ||
            name.endsWith(RemoteFirmwareService::StagingSuffix))
            downloads.Remove(name);
    }
}

// The version of a package folder's release record, or none when the folder holds no valid record (torn by
// a crash, empty, of wrong types, unreadable or not a regular file): such a folder must not stop the scan.
std::optional<QString> StoredVersion(const QString& packageFolder, const CancellationToken& token) {
    try {
        const QByteArray text =
            FileAccess::ReadAll(QDir(packageFolder).filePath(PackageFolderReader::ReleaseFileName), token,
                                PackageFolderReader::MaxReleaseRecordSize);
        const auto release = RemoteRelease::FromJson(text);
        if (PackageFolderReader::Valid(release))
            return *release->Version();
    } catch (const JsonError&) {
    } catch (const IoError&) {
    }
    return std::nullopt;
}

} // namespace

// Builds paths and touches no file. dataFolder is copied rather than moved into its member,
// because the downloads path is built from it as well.
RemoteFirmwareService::RemoteFirmwareService(std::shared_ptr<HttpClient> client, QString dataFolder,
                                             QString factoryFolder)
    : client_(std::move(client))
    , factoryFolder_(std::move(factoryFolder))
    , dataFolder_(dataFolder)
    , downloadsFolder_(QDir(dataFolder)
                           .filePath(FactoryManifest::FirmwareFolderName + QLatin1Char('/') +
                                     PackageFolderReader::DownloadsFolderName)) {}

// Copies until the source reports its end with a read of 0. Both pointers are borrowed, so source
// and destination must outlive the awaited call.
QCoro::Task<void> RemoteFirmwareService::CopyBoundedAsync(IReadStream* source, QIODevice* destination,
                                                          qint64 maximum, CancellationToken token) {
    QByteArray buffer(FileAccess::BufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = co_await source->ReadAsync(buffer.data(), buffer.size(), token);
        if (read == 0)
            co_return;
        // Tested before the block is written, and by subtraction so that the sum cannot overflow.
        // With a maximum of 1000 and 900 bytes copied, a block of 100 passes (900 > 900 is false),
        // while one of 101 throws (900 > 899).
        if (total > maximum - read)
            throw SizeOverflowError();
        total += read;
        const char* data = buffer.constData();
        // The lambda points into buffer, which must not change until the write is done; awaiting
        // it before the next read ensures that.
        auto write = [destination, data, read] {
            if (destination->write(data, read) != read)
                throw LocalStorageError(QStringLiteral("Cannot write: %1").arg(destination->errorString()));
        };
        co_await BackgroundWork::RunAsync(std::move(write));
    }
}

QCoro::Task<QString> RemoteFirmwareService::GetCurrentVersionAsync(CancellationToken token) {
    const QString manifestPath = QDir(factoryFolder_).filePath(FactoryManifest::ManifestFileName);
    // The work captures copies of the paths and the token instead of this, so it does not touch
    // the service object from another thread.
    auto collect = [manifestPath, dataFolder = dataFolder_, token] {
        QStringList versions;
        // A missing manifest is no error here; the candidates then come from the downloads alone.
        if (QFileInfo::exists(manifestPath)) {
            const auto manifest = FactorySupportManifest::FromJson(FileAccess::ReadAll(manifestPath));
            if (manifest && !TextChecks::IsBlank(manifest->Version()))
                versions.append(*manifest->Version());
        }
        const auto downloads = OpenDownloads(dataFolder, false);
        for (const QString& name : downloads ? downloads->EntryNames() : QStringList()) {
            token.ThrowIfCancellationRequested();
            // Package folders are named by their release Id, so files and folders with other names
            // are passed over without being opened.
            if (downloads->TypeOf(name) != StoreFolder::EntryType::Folder ||
                !PackageFolderReader::IdRegex().match(name).hasMatch())
                continue;
            if (const auto version = StoredVersion(downloads->FilePath(name), token))
                versions.append(*version);
        }
        return versions;
    };
    const QStringList candidates = co_await BackgroundWork::RunAsync(std::move(collect));
    co_return VersionOrder::Newest(candidates, DefaultVersion);
}

QCoro::Task<PackageResult> RemoteFirmwareService::DownloadLatestAsync(CancellationToken token) {
    // Filled in by DownloadAsync through the pointer. The folder stays null until there are
    // temporary names to clean up, so it also tells whether a clean-up is due.
    DownloadPaths paths;
    std::optional<PackageResult> result;
    std::exception_ptr failure;
    try {
        result = co_await DownloadAsync(token, &paths);
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept here and the clean-up is
        // awaited after the handler has ended.
        failure = std::current_exception();
    }
    try {
        if (paths.folder) {
            auto cleanUp = [paths] {
                // After a complete download both entries have been moved away, and after an early
                // failure they may not exist yet; the same two calls serve every outcome.
                paths.folder->Remove(paths.temp);
                paths.folder->Remove(paths.staging);
            };
            co_await BackgroundWork::RunAsync(std::move(cleanUp));
        }
    } catch (...) {
        // The download's own failure takes precedence. An error of the clean-up counts when the
        // download threw nothing, and then replaces its result.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        co_return MapFailure(failure, token);
    // Without a failure DownloadAsync has returned, so result holds a value here.
    co_return std::move(*result);
}

// Handlers are tried from top to bottom, so a derived type has to stand before its base. An
// exception of a type not listed here passes through to the caller.
PackageResult RemoteFirmwareService::MapFailure(std::exception_ptr failure, const CancellationToken& token) {
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledError&) {
        // With the caller's token set, the cancellation is the caller's and is thrown on. Any
        // other cancellation is reported as a timeout.
        if (token.IsCancellationRequested())
            throw;
        return PackageResult::Failure(Models::ErrorCodes::NetworkTimeout);
    } catch (const SizeOverflowError&) {
        // CopyBoundedAsync throws this when the body is longer than the release's size. An
        // oversized check answer or response head does not get this far: CheckAsync and
        // ReceiveImageAsync report those as InvalidResponse themselves.
        return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    } catch (const StoreFolderError& error) {
        return PackageResult::Failure(Models::ErrorCodes::StoreFolderInvalid, error.Folder());
    } catch (const HttpRequestError&) {
        return PackageResult::Failure(Models::ErrorCodes::NetworkError, HttpRequestError::ClassName());
    } catch (const LocalStorageError&) {
        return PackageResult::Failure(Models::ErrorCodes::StorageError, LocalStorageError::ClassName());
    } catch (const IoError&) {
        return PackageResult::Failure(Models::ErrorCodes::NetworkError, IoError::ClassName());
    } catch (const JsonError&) {
        return PackageResult::Failure(Models::ErrorCodes::NetworkError, JsonError::ClassName());
    }
}

// The release check's answer: the offered release, or the failure to hand out instead. A body that is not a
// JSON release record, or is larger than any record, is an invalid response.
QCoro::Task<std::variant<RemoteRelease, PackageResult>>
RemoteFirmwareService::CheckAsync(QString current, CancellationToken token) {
    // Encoding keeps characters with a meaning of their own in a query as part of the version:
    // "1.0+5" is sent as "1.0%2B5".
    const QString checkPath = LatestReleasePathPrefix + QString::fromLatin1(QUrl::toPercentEncoding(current));
    std::optional<RemoteRelease> release;
    try {
        const HttpResponse check =
            co_await client_->SendAsync(QByteArrayLiteral("GET"), checkPath, std::nullopt, QString(), token);
        // 204 is itself a success status, so it has to be tested before the general check;
        // otherwise its empty body would go to the JSON reader.
        if (check.StatusCode() == 204)
            co_return PackageResult::Failure(Models::ErrorCodes::NoUpdate);
        if (!check.IsSuccessStatus())
            co_return PackageResult::Failure(Models::ErrorCodes::ForHttpStatus(check.StatusCode()));
        release = RemoteRelease::FromJson(check.Body());
    } catch (const JsonError&) {
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    } catch (const SizeOverflowError&) {
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    }
    // The server says "nothing newer" with 204. An offer that is equal to or older than the
    // current version is therefore an invalid response, not a missing update. Valid comes first
    // because the comparison dereferences the version.
    if (!PackageFolderReader::Valid(release) || VersionOrder::Compare(*release->Version(), current) <= 0)
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    co_return std::move(*release);
}

// The downloads folder is opened once, without following a link, and every later step works in it.
QCoro::Task<PackageResult> RemoteFirmwareService::DownloadAsync(CancellationToken token,
                                                                DownloadPaths* paths) {
    // Has to run before this download creates its own temp file and staging folder, which end in
    // the same suffixes and would be removed as well.
    auto clearLeftovers = [dataFolder = dataFolder_] {
        if (const auto downloads = OpenDownloads(dataFolder, false))
            ClearLeftovers(*downloads);
    };
    co_await BackgroundWork::RunAsync(std::move(clearLeftovers));
    const QString current = co_await GetCurrentVersionAsync(token);
    auto checked = co_await CheckAsync(current, token);
    if (auto* refused = std::get_if<PackageResult>(&checked))
        co_return std::move(*refused);
    const RemoteRelease release = std::get<RemoteRelease>(std::move(checked));
    // The folder is created this late so that a check without a usable release does not create it.
    auto openDownloads = [dataFolder = dataFolder_] {
        return OpenDownloads(dataFolder, true);
    };
    const auto downloads = co_await BackgroundWork::RunAsync(std::move(openDownloads));

    const QString target = *release.Id();
    const StoreFolder::EntryType stored = downloads->TypeOf(target);
    // A folder that already holds the announced release is returned without another download. A
    // folder that IsReplaceable gives up, or an entry that is no folder, is removed to free the
    // name.
    if (stored != StoreFolder::EntryType::Missing) {
        const QString storedFolder = downloads->FilePath(target);
        if (stored == StoreFolder::EntryType::Folder) {
            auto package =
                co_await PackageFolderReader::LoadPackageAsync(storedFolder, factoryFolder_, token);
            if (!IsReplaceable(package, release))
                co_return package;
        }
        auto removeReplaced = [downloads, target] {
            downloads->Remove(target);
        };
        co_await BackgroundWork::RunAsync(std::move(removeReplaced));
    }

    *paths = {downloads, target + TempSuffix, target + StagingSuffix};
    // The caller's paths are set before the first temporary file is created, so the clean-up knows
    // both names even when the next step throws. The steps below work on this copy.
    const DownloadPaths download = *paths;
    auto refused = co_await ReceiveImageAsync(release, download, token);
    if (refused)
        co_return std::move(*refused);
    co_return co_await StoreAsync(release, download, target, token);
}

// A stored package is replaced when its own files are missing or wrong, or when it holds another release
// under the announced Id (another version or image); a fault of the factory folder is not the package's.
bool RemoteFirmwareService::IsReplaceable(const PackageResult& stored, const RemoteRelease& release) {
    if (stored.IsSuccess())
        return !stored.Value() || !HoldsRelease(*stored.Value(), release);
    const QString code = stored.ErrorCode().value_or(QString());
    // With any other code, such as one for a bad factory manifest, DownloadAsync hands out the
    // stored failure and leaves the downloaded folder where it is.
    return code == Models::ErrorCodes::PackageFilesMissing ||
           code == Models::ErrorCodes::FirmwareIntegrityFailed;
}

// The application image of a downloaded package comes last and carries its release record's size and
// digest.
bool RemoteFirmwareService::HoldsRelease(const FirmwarePackage& package, const RemoteRelease& release) {
    if (!package.Images() || package.Images()->isEmpty())
        return false;
    const FirmwareImage& application = package.Images()->last();
    return package.Version() == release.Version() && application.Size() == release.SizeBytes() &&
           Sha256::DigestsEqual(application.Sha256(), release.Sha256().value_or(QString()));
}

// Streams the image into a new temp file and verifies it; a failure result when the service refused it or
// the bytes are not the announced ones.
QCoro::Task<std::optional<PackageResult>> RemoteFirmwareService::ReceiveImageAsync(RemoteRelease release,
                                                                                   DownloadPaths paths,
                                                                                   CancellationToken token) {
    // The Id needs no percent-encoding, as IdRegex admits just letters, digits, dots, underscores
    // and hyphens. An Id of "r1" gives "firmware/releases/r1/image".
    const QString imagePath = ReleaseDownloadPathPrefix + *release.Id() + ReleaseDownloadPathSuffix;
    std::unique_ptr<HttpStream> image;
    try {
        image = co_await client_->GetStreamAsync(imagePath, token);
    } catch (const SizeOverflowError&) {
        // Only the head is read here: one too large to be read is the server's fault, not the image's.
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    }
    if (!image->IsSuccessStatus())
        co_return PackageResult::Failure(Models::ErrorCodes::ForHttpStatus(image->StatusCode()));
    // An announced length other than the release's is refused before a byte of the body is read.
    const std::optional<qint64> announced = image->ContentLength();
    // Without an announced length the download goes on; the limit in CopyBoundedAsync and the size
    // check after it still hold the body to the release's size.
    if (announced && *announced != release.SizeBytes())
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    const QString tempPath = paths.folder->FilePath(paths.temp);
    {
        // The scope destroys the QFile, and with it its hold on the file, before the file is
        // measured, hashed and later moved by name.
        QFile temp;
        CreateFile(*paths.folder, paths.temp, temp);
        co_await CopyBoundedAsync(image.get(), &temp, release.SizeBytes(), token);
        // close() writes out what is still buffered but returns nothing, so a failure of that last
        // write shows up in error() alone.
        temp.close();
        if (temp.error() != QFileDevice::NoError)
            throw LocalStorageError(QStringLiteral("Cannot write %1: %2").arg(tempPath, temp.errorString()));
    }
    image.reset();
    // The copy has already refused a body that is too long; this catches one that ended early,
    // such as 600 bytes of an announced 1000.
    const qint64 received = paths.folder->FileSize(paths.temp);
    if (received != release.SizeBytes())
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    const QString digest = *release.Sha256();
    const bool matches = co_await PackageFolderReader::HashMatchesAsync(tempPath, digest, token);
    if (!matches)
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    // No result means success here: the image is verified, and DownloadAsync goes on to
    // StoreAsync.
    co_return std::nullopt;
}

// Assembles the verified image and the release record in the staging folder, checks the staged package and
// moves it into place under the release's Id.
QCoro::Task<PackageResult> RemoteFirmwareService::StoreAsync(RemoteRelease release, DownloadPaths paths,
                                                             QString target, CancellationToken token) {
    // The image is moved in before the record is written, so a staging folder with a record also
    // has its image. The file names are those LoadPackageAsync looks for.
    auto stage = [paths, release] {
        const auto staging = paths.folder->OpenFolder(paths.staging, true);
        paths.folder->Move(paths.temp, *staging, ApplicationImageFileName);
        WriteNewFile(*staging, ReleaseFileName, release.ToJson());
    };
    co_await BackgroundWork::RunAsync(std::move(stage));
    const QString stagingFolder = paths.folder->FilePath(paths.staging);
    // This load also verifies the factory's support images, so a fault there ends the download
    // before anything bears the release's Id.
    const auto staged = co_await PackageFolderReader::LoadPackageAsync(stagingFolder, factoryFolder_, token);
    if (!staged.IsSuccess())
        co_return staged;
    // The final name is given to a folder that is already complete. If the process ends before
    // this move, a staging folder remains, which ClearLeftovers removes at the next download.
    auto moveIntoPlace = [paths, target] {
        paths.folder->Move(paths.staging, *paths.folder, target);
    };
    co_await BackgroundWork::RunAsync(std::move(moveIntoPlace));
    // Loaded again instead of returning the staged package, whose application image path points
    // into the staging folder that has just been moved away.
    co_return co_await PackageFolderReader::LoadPackageAsync(paths.folder->FilePath(target), factoryFolder_,
                                                             token);
}

} // namespace Tarnwick::Services
