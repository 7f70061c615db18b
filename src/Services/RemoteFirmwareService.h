#pragma once

#include "Models/FirmwareImage.h"
#include "Services/HttpClient.h"
#include "Services/IReadStream.h"
#include "Services/IRemoteFirmwareService.h"
#include "Services/RemoteRelease.h"

#include <QIODevice>
#include <QLatin1String>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <variant>

namespace Tarnwick::Services {

// Brings the newest firmware release into the downloads folder as a verified package folder, and turns
// such folders back into packages. A package folder, named by the release Id, holds ReleaseFileName (the
// release record as announced) and ApplicationImageFileName (the image); its three support images stay in
// the factory folder. While a download runs, the temp file <Id>TempSuffix and the staging folder
// <Id>StagingSuffix may exist beside it; both are gone when the download ends, and what a cut-off download
// left behind is cleared before the next one starts. A package folder found damaged is downloaded anew.
class RemoteFirmwareService final : public IRemoteFirmwareService {
public:
    static constexpr int MaxVersionLength = 64;
    static constexpr qint64 MaxSizeBytes = 32 * 1024 * 1024;
    // A stored release record is a few hundred bytes; anything much larger is not one.
    static constexpr qint64 MaxReleaseRecordSize = 64 * 1024;
    static constexpr int DigestLength = 64;
    static constexpr qint64 CopyBufferSize = 81920;
    static constexpr qint64 ApplicationImageOffset = 0x10000;
    // Bootloader, partition table and OTA data, in the order the packages list them.
    static constexpr std::array<qint64, 3> SupportImageOffsets{0x1000, 0x8000, 0xE000};
    static constexpr QLatin1String VersionSeparators{".-_+"};

    static constexpr QLatin1String LatestReleasePathPrefix{"firmware/latest?current="};
    static constexpr QLatin1String ReleaseDownloadPathPrefix{"firmware/releases/"};
    static constexpr QLatin1String ReleaseDownloadPathSuffix{"/image"};
    static constexpr QLatin1String SupportedModel{"TW-T1"};
    static constexpr QLatin1String SupportedChip{"ESP32"};
    static constexpr QLatin1String HexPrefix{"0x"};
    static constexpr QLatin1String DefaultVersion{"0.0.0"};
    static constexpr QLatin1String DownloadsFolderName{"Downloads"};
    static constexpr QLatin1String ReleaseFileName{"release.json"};
    static constexpr QLatin1String ApplicationImageFileName{"application.bin"};
    static constexpr QLatin1String TempSuffix{".part~"};
    static constexpr QLatin1String StagingSuffix{".staging~"};
    static constexpr QLatin1String DownloadIdPrefix{"download-"};
    static constexpr QLatin1String DownloadDisplayPrefix{"Firmware "};
    static constexpr QLatin1String DownloadDisplaySuffix{" (downloaded)"};

    static constexpr QLatin1String NoUpdate{"no_update"};
    static constexpr QLatin1String InvalidResponse{"invalid_response"};
    static constexpr QLatin1String FirmwareIntegrityFailed{"firmware_integrity_failed"};
    static constexpr QLatin1String PackageFilesMissing{"package_files_missing"};
    static constexpr QLatin1String FactoryManifestMissing{"factory_manifest_missing"};
    static constexpr QLatin1String FactoryManifestInvalid{"factory_manifest_invalid"};
    static constexpr QLatin1String FactorySupportMissing{"factory_support_missing"};
    static constexpr QLatin1String FactorySupportInvalid{"factory_support_invalid"};
    static constexpr QLatin1String NetworkTimeout{"network_timeout"};
    static constexpr QLatin1String NetworkError{"network_error"};
    // The local disk failed (full, most often) while the package was written.
    static constexpr QLatin1String StorageError{"storage_error"};

    using PackageResult = Models::OperationResult<Models::FirmwarePackage>;

    // The downloads folder is dataFolder/FirmwareFolderName/DownloadsFolderName; no file is touched here.
    RemoteFirmwareService(std::shared_ptr<HttpClient> client, QString dataFolder, QString factoryFolder);

    QCoro::Task<PackageResult> DownloadLatestAsync(CancellationToken token) override;

    // The package stored in a package folder (or a staging folder), verified on every call.
    static QCoro::Task<PackageResult> LoadPackageAsync(QString packageFolder, QString factoryFolder,
                                                       CancellationToken token);
    // The newest version known locally: the factory version and every valid stored release record; a package
    // folder without a valid record is passed over.
    QCoro::Task<QString> GetCurrentVersionAsync(CancellationToken token);
    // The three support images of the factory manifest, in the order of SupportImageOffsets, verified.
    static QCoro::Task<Models::OperationResult<Models::FirmwareImageList>>
    LoadFactorySupportImagesAsync(QString factoryFolder, CancellationToken token);

    static bool Valid(const std::optional<RemoteRelease>& release);
    // Negative, zero or positive as a is older than, equal to or newer than b; a null text counts as empty.
    static int CompareVersions(const QString& a, const QString& b);
    // Copies until the source ends; throws SizeOverflowException before writing a piece that would take the
    // total beyond maximum.
    static QCoro::Task<void> CopyBoundedAsync(IReadStream* source, QIODevice* destination, qint64 maximum,
                                              CancellationToken token);
    static QCoro::Task<bool> HashMatchesAsync(QString path, QString expected, CancellationToken token);
    // HexPrefix and hexadecimal digits, or a signed decimal integer; never throws.
    static bool TryParseOffset(const std::optional<QString>& text, qint64& offset);
    // Release ids that are safe as one folder name and one URL path segment.
    static const QRegularExpression& IdRegex();

    const QString& DownloadsFolder() const { return downloadsFolder_; }

private:
    struct DownloadPaths {
        QString temp;
        QString staging;
    };

    QCoro::Task<PackageResult> DownloadAsync(CancellationToken token, DownloadPaths* paths);
    QCoro::Task<std::variant<RemoteRelease, PackageResult>> CheckAsync(QString current,
                                                                       CancellationToken token);
    static bool IsDamagedPackage(const PackageResult& loaded);
    QCoro::Task<std::optional<PackageResult>> ReceiveImageAsync(RemoteRelease release, QString tempPath,
                                                                CancellationToken token);
    QCoro::Task<PackageResult> StoreAsync(RemoteRelease release, DownloadPaths paths, QString target,
                                          CancellationToken token);
    static PackageResult MapFailure(std::exception_ptr failure, const CancellationToken& token);

    std::shared_ptr<HttpClient> client_;
    QString factoryFolder_;
    QString downloadsFolder_;
};

} // namespace Tarnwick::Services
