#include "Services/Firmware/RemoteFirmwareService.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Async/OperationCanceledException.h"
#include "Services/Backend/HttpRequestException.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/IoException.h"
#include "Services/Files/Sha256.h"
#include "Services/Files/SizeOverflowException.h"
#include "Services/Files/StorageException.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FactorySupportManifest.h"
#include "Services/Firmware/VersionOrder.h"
#include "Services/Json/JsonException.h"
#include "Services/TextChecks.h"

#include <QDir>
#include <QDirIterator>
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

void WriteNewFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size() ||
        !file.flush())
        throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void CleanUp(const QString& tempPath, const QString& stagingPath) {
    FileAccess::Remove(tempPath);
    FileAccess::Remove(stagingPath);
}

// What a download that was cut off (a crash, a killed process) left behind: temp files and staging folders.
void ClearLeftovers(const QString& downloadsFolder) {
    const QStringList leftovers =
        QDir(downloadsFolder)
            .entryList({QStringLiteral("*") + RemoteFirmwareService::TempSuffix,
                        QStringLiteral("*") + RemoteFirmwareService::StagingSuffix},
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& leftover : leftovers)
        FileAccess::Remove(QDir(downloadsFolder).filePath(leftover));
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
    } catch (const JsonException&) {
    } catch (const IoException&) {
    }
    return std::nullopt;
}

} // namespace

RemoteFirmwareService::RemoteFirmwareService(std::shared_ptr<HttpClient> client, QString dataFolder,
                                             QString factoryFolder)
    : client_(std::move(client))
    , factoryFolder_(std::move(factoryFolder))
    , downloadsFolder_(QDir(dataFolder)
                           .filePath(FactoryManifest::FirmwareFolderName + QLatin1Char('/') +
                                     PackageFolderReader::DownloadsFolderName)) {}

QCoro::Task<void> RemoteFirmwareService::CopyBoundedAsync(IReadStream* source, QIODevice* destination,
                                                          qint64 maximum, CancellationToken token) {
    QByteArray buffer(FileAccess::BufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = co_await source->ReadAsync(buffer.data(), buffer.size(), token);
        if (read == 0)
            co_return;
        if (total > maximum - read)
            throw SizeOverflowException();
        total += read;
        const char* data = buffer.constData();
        auto write = [destination, data, read] {
            if (destination->write(data, read) != read)
                throw StorageException(QStringLiteral("Cannot write: %1").arg(destination->errorString()));
        };
        co_await BackgroundWork::RunAsync(std::move(write));
    }
}

QCoro::Task<QString> RemoteFirmwareService::GetCurrentVersionAsync(CancellationToken token) {
    const QString manifestPath = QDir(factoryFolder_).filePath(FactoryManifest::ManifestFileName);
    auto collect = [manifestPath, this, token] {
        QStringList versions;
        if (QFileInfo::exists(manifestPath)) {
            const auto manifest = FactorySupportManifest::FromJson(FileAccess::ReadAll(manifestPath));
            if (manifest && !TextChecks::IsBlank(manifest->Version()))
                versions.append(*manifest->Version());
        }
        QDirIterator folders(downloadsFolder_, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (folders.hasNext()) {
            token.ThrowIfCancellationRequested();
            const QString folder = folders.next();
            if (!PackageFolderReader::IdRegex().match(QFileInfo(folder).fileName()).hasMatch())
                continue;
            if (const auto version = StoredVersion(folder, token))
                versions.append(*version);
        }
        return versions;
    };
    const QStringList candidates = co_await BackgroundWork::RunAsync(std::move(collect));
    co_return VersionOrder::Newest(candidates, DefaultVersion);
}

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
        if (!paths.temp.isEmpty()) {
            auto cleanUp = [paths] {
                CleanUp(paths.temp, paths.staging);
            };
            co_await BackgroundWork::RunAsync(std::move(cleanUp));
        }
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        co_return MapFailure(failure, token);
    co_return std::move(*result);
}

PackageResult RemoteFirmwareService::MapFailure(std::exception_ptr failure, const CancellationToken& token) {
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        if (token.IsCancellationRequested())
            throw;
        return PackageResult::Failure(Models::ErrorCodes::NetworkTimeout);
    } catch (const SizeOverflowException&) {
        return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    } catch (const HttpRequestException&) {
        return PackageResult::Failure(Models::ErrorCodes::NetworkError, HttpRequestException::ClassName());
    } catch (const StorageException&) {
        return PackageResult::Failure(Models::ErrorCodes::StorageError, StorageException::ClassName());
    } catch (const IoException&) {
        return PackageResult::Failure(Models::ErrorCodes::NetworkError, IoException::ClassName());
    } catch (const JsonException&) {
        return PackageResult::Failure(Models::ErrorCodes::NetworkError, JsonException::ClassName());
    }
}

// The release check's answer: the offered release, or the failure to hand out instead. A body that is not a
// JSON release record, or is larger than any record, is an invalid response.
QCoro::Task<std::variant<RemoteRelease, PackageResult>>
RemoteFirmwareService::CheckAsync(QString current, CancellationToken token) {
    const QString checkPath = LatestReleasePathPrefix + QString::fromLatin1(QUrl::toPercentEncoding(current));
    std::optional<RemoteRelease> release;
    try {
        const HttpResponse check =
            co_await client_->SendAsync(QByteArrayLiteral("GET"), checkPath, std::nullopt, QString(), token);
        if (check.StatusCode() == 204)
            co_return PackageResult::Failure(Models::ErrorCodes::NoUpdate);
        if (!check.IsSuccessStatus())
            co_return PackageResult::Failure(Models::ErrorCodes::ForHttpStatus(check.StatusCode()));
        release = RemoteRelease::FromJson(check.Body());
    } catch (const JsonException&) {
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    } catch (const SizeOverflowException&) {
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    }
    if (!PackageFolderReader::Valid(release) || VersionOrder::Compare(*release->Version(), current) <= 0)
        co_return PackageResult::Failure(Models::ErrorCodes::InvalidResponse);
    co_return std::move(*release);
}

QCoro::Task<PackageResult> RemoteFirmwareService::DownloadAsync(CancellationToken token,
                                                                DownloadPaths* paths) {
    const QString downloads = downloadsFolder_;
    auto clearLeftovers = [downloads] {
        ClearLeftovers(downloads);
    };
    co_await BackgroundWork::RunAsync(std::move(clearLeftovers));
    const QString current = co_await GetCurrentVersionAsync(token);
    auto checked = co_await CheckAsync(current, token);
    if (auto* refused = std::get_if<PackageResult>(&checked))
        co_return std::move(*refused);
    const RemoteRelease release = std::get<RemoteRelease>(std::move(checked));
    auto makeDownloads = [downloads] {
        FileAccess::MakeFolder(downloads);
    };
    co_await BackgroundWork::RunAsync(std::move(makeDownloads));

    const QString target = QDir(downloadsFolder_).filePath(*release.Id());
    if (QFileInfo(target).isDir()) {
        auto stored = co_await PackageFolderReader::LoadPackageAsync(target, factoryFolder_, token);
        if (!IsDamagedPackage(stored))
            co_return stored;
        auto removeDamaged = [target] {
            FileAccess::Remove(target);
        };
        co_await BackgroundWork::RunAsync(std::move(removeDamaged));
    }

    *paths = {target + TempSuffix, target + StagingSuffix};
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
    return !loaded.IsSuccess() && (code == Models::ErrorCodes::PackageFilesMissing ||
                                   code == Models::ErrorCodes::FirmwareIntegrityFailed);
}

// Streams the image into a new temp file and verifies it; a failure result when the service refused it or
// the bytes are not the announced ones.
QCoro::Task<std::optional<PackageResult>>
RemoteFirmwareService::ReceiveImageAsync(RemoteRelease release, QString tempPath, CancellationToken token) {
    const QString imagePath = ReleaseDownloadPathPrefix + *release.Id() + ReleaseDownloadPathSuffix;
    auto image = co_await client_->GetStreamAsync(imagePath, token);
    if (!image->IsSuccessStatus())
        co_return PackageResult::Failure(Models::ErrorCodes::ForHttpStatus(image->StatusCode()));
    // An announced length other than the release's is refused before a byte of the body is read.
    const std::optional<qint64> announced = image->ContentLength();
    if (announced && *announced != release.SizeBytes())
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    {
        QFile temp(tempPath);
        if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw StorageException(QStringLiteral("Cannot create %1: %2").arg(tempPath, temp.errorString()));
        co_await CopyBoundedAsync(image.get(), &temp, release.SizeBytes(), token);
        temp.close();
        if (temp.error() != QFileDevice::NoError)
            throw StorageException(QStringLiteral("Cannot write %1: %2").arg(tempPath, temp.errorString()));
    }
    image.reset();
    const qint64 received = QFileInfo(tempPath).size();
    if (received != release.SizeBytes())
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    const QString digest = *release.Sha256();
    const bool matches = co_await PackageFolderReader::HashMatchesAsync(tempPath, digest, token);
    if (!matches)
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    co_return std::nullopt;
}

// Assembles the verified image and the release record in the staging folder, checks the staged package and
// moves it into place.
QCoro::Task<PackageResult> RemoteFirmwareService::StoreAsync(RemoteRelease release, DownloadPaths paths,
                                                             QString target, CancellationToken token) {
    auto stage = [paths, release] {
        FileAccess::MakeFolder(paths.staging);
        FileAccess::Rename(paths.temp, QDir(paths.staging).filePath(ApplicationImageFileName));
        WriteNewFile(QDir(paths.staging).filePath(ReleaseFileName), release.ToJson());
    };
    co_await BackgroundWork::RunAsync(std::move(stage));
    const QString stagingFolder = paths.staging;
    const auto staged = co_await PackageFolderReader::LoadPackageAsync(stagingFolder, factoryFolder_, token);
    if (!staged.IsSuccess())
        co_return staged;
    auto moveIntoPlace = [paths, target] {
        FileAccess::Rename(paths.staging, target);
    };
    co_await BackgroundWork::RunAsync(std::move(moveIntoPlace));
    co_return co_await PackageFolderReader::LoadPackageAsync(target, factoryFolder_, token);
}

} // namespace Tarnwick::Services
