#pragma once

#include "Models/FirmwareImage.h"
#include "Services/Backend/HttpClient.h"
#include "Services/Backend/IReadStream.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/StoreFolder.h"
#include "Services/Firmware/IRemoteFirmwareService.h"
#include "Services/Firmware/PackageFolderReader.h"
#include "Services/Firmware/RemoteRelease.h"

#include <QIODevice>
#include <QLatin1String>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace Tarnwick::Services {

// Brings the newest firmware release into the downloads folder as a verified package folder (see
// PackageFolderReader for its content). While a download runs, the temp file <Id>TempSuffix and the staging
// folder <Id>StagingSuffix may exist beside it; both are gone when the download ends, and what a cut-off
// download left behind is cleared before the next one starts. A package folder found damaged, or holding
// another release under the announced Id, is downloaded anew. The downloads folder is never reached through
// a symbolic link: one that is a link or no folder fails the download as StoreFolderInvalid.
class RemoteFirmwareService final : public IRemoteFirmwareService {
public:
    static constexpr QLatin1String DefaultVersion{"0.0.0"};
    static constexpr QLatin1String TempSuffix = FileAccess::TempSuffix;
    static constexpr QLatin1String StagingSuffix{".staging~"};
    // The release download's view of the package folder's names, for the callers of this service.
    static constexpr QLatin1String SupportedModel = PackageFolderReader::SupportedModel;
    static constexpr QLatin1String ReleaseFileName = PackageFolderReader::ReleaseFileName;
    static constexpr QLatin1String ApplicationImageFileName = PackageFolderReader::ApplicationImageFileName;

    using PackageResult = Models::OperationResult<Models::FirmwarePackage>;

    // The downloads folder is dataFolder/FirmwareFolderName/DownloadsFolderName; no file is touched here.
    RemoteFirmwareService(std::shared_ptr<HttpClient> client, QString dataFolder, QString factoryFolder);

    QCoro::Task<PackageResult> DownloadLatestAsync(CancellationToken token) override;

    // The newest version known locally: the factory version and every valid stored release record; a package
    // folder without a valid record is passed over.
    QCoro::Task<QString> GetCurrentVersionAsync(CancellationToken token);
    // Copies until the source ends; throws SizeOverflowError before writing a piece that would take the
    // total beyond maximum.
    static QCoro::Task<void> CopyBoundedAsync(IReadStream* source, QIODevice* destination, qint64 maximum,
                                              CancellationToken token);

    const QString& DownloadsFolder() const { return downloadsFolder_; }

private:
    // The downloads folder and the names of a download's temp file and staging folder in it.
    struct DownloadPaths {
        std::shared_ptr<const StoreFolder> folder;
        QString temp;
        QString staging;
    };

    QCoro::Task<PackageResult> DownloadAsync(CancellationToken token, DownloadPaths* paths);
    QCoro::Task<std::variant<RemoteRelease, PackageResult>> CheckAsync(QString current,
                                                                       CancellationToken token);
    static bool IsReplaceable(const PackageResult& stored, const RemoteRelease& release);
    static bool HoldsRelease(const Models::FirmwarePackage& package, const RemoteRelease& release);
    QCoro::Task<std::optional<PackageResult>> ReceiveImageAsync(RemoteRelease release, DownloadPaths paths,
                                                                CancellationToken token);
    QCoro::Task<PackageResult> StoreAsync(RemoteRelease release, DownloadPaths paths, QString target,
                                          CancellationToken token);
    static PackageResult MapFailure(std::exception_ptr failure, const CancellationToken& token);

    std::shared_ptr<HttpClient> client_;
    QString factoryFolder_;
    QString dataFolder_;
    QString downloadsFolder_;
};

} // namespace Tarnwick::Services
