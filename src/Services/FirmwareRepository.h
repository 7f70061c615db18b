#pragma once

#include "Services/FactoryManifest.h"
#include "Services/IFirmwareRepository.h"
#include "Services/RemoteFirmwareService.h"

#include <QFileInfo>

#include <array>
#include <optional>

namespace Tarnwick::Services {

// The local store of firmware packages: the read-only factory package in the application's resources, and
// backups, imports and downloaded releases below the per-user data folder. Every listing reads the folders
// again; nothing is cached. Blocking file work runs on the thread pool.
class FirmwareRepository final : public IFirmwareRepository {
public:
    static inline const QString FirmwareFolderName = FactoryManifest::FirmwareFolderName;
    static inline const QString ManifestFileName = FactoryManifest::ManifestFileName;
    static inline const QString BackupsFolderName = QStringLiteral("Backups");
    static inline const QString ImportsFolderName = QStringLiteral("Imports");
    static inline const QString DownloadsFolderName = RemoteFirmwareService::DownloadsFolderName;
    static inline const QString ImageSearchPattern = QStringLiteral("*.bin");
    static inline const QString ImageExtension = QStringLiteral(".bin");
    static inline const QString PartialSuffix = QStringLiteral(".in-progress");
    static inline const QString TempSuffix = RemoteFirmwareService::TempSuffix;
    static inline const QString NameSeparator = QStringLiteral("_");
    static inline const QString TimestampFormat = QStringLiteral("yyyyMMdd-HHmmss");
    static inline const QString BackupMacMask = QStringLiteral("xxxx");
    static inline const QString BackupMacFallback = QStringLiteral("unknown-device");
    static inline const QString BackupPackageVersion = QStringLiteral("backup");
    static inline const QString ImportIdPrefix = QStringLiteral("import-");
    static inline const QString ImportDisplaySuffix = QStringLiteral(" (imported)");
    static inline const QString ImportPackageVersion = QStringLiteral("imported");
    static inline const QString SupportedChip = RemoteFirmwareService::SupportedChip;
    static inline const QString HexPrefix = RemoteFirmwareService::HexPrefix;
    // The largest ESP32 flash; no image for one can be larger.
    static constexpr qint64 MaxImportSize = 16 * 1024 * 1024;
    // The flash layout of every multi-image package: bootloader, partition table, OTA data, application.
    static constexpr std::array<qint64, 4> PackageOffsets{0x1000, 0x8000, 0xE000, 0x10000};
    static_assert(PackageOffsets[0] == RemoteFirmwareService::SupportImageOffsets[0] &&
                      PackageOffsets[1] == RemoteFirmwareService::SupportImageOffsets[1] &&
                      PackageOffsets[2] == RemoteFirmwareService::SupportImageOffsets[2] &&
                      PackageOffsets[3] == RemoteFirmwareService::ApplicationImageOffset,
                  "a downloaded package must have the layout that validation accepts");

    // The factory folder holds the manifest and the factory images; the data folder is the per-user folder
    // below which the store keeps its own folders. Touches no file.
    FirmwareRepository(QString factoryFolder, QString dataFolder);

    const QString& FactoryFolder() const { return factoryFolder_; }
    const QString& BackupsFolder() const { return backupsFolder_; }
    const QString& ImportsFolder() const { return importsFolder_; }
    const QString& DownloadsFolder() const { return downloadsFolder_; }

    QCoro::Task<QList<Models::FirmwarePackage>> ListAsync(CancellationToken token) override;
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    ValidateAsync(Models::FirmwarePackage package, CancellationToken token) override;
    QString CreatePartialBackupPath(const Models::DeviceInfo& device, const QDateTime& backupTime) override;
    QCoro::Task<Models::OperationResult<QString>> CommitBackupAsync(QString partialPath,
                                                                    Models::DeviceInfo device,
                                                                    QDateTime backupTime,
                                                                    CancellationToken token) override;
    QCoro::Task<void> DiscardPartialBackupAsync(QString path) override;
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    ImportCandidateAsync(QString sourcePath, CancellationToken token) override;
    QCoro::Task<Models::OperationResult<>> DeleteAsync(Models::FirmwarePackage package,
                                                       CancellationToken token) override;

    // The lower-case hexadecimal SHA-256 of a file's content, computed on the thread pool.
    static QCoro::Task<QString> Sha256Async(QString path, CancellationToken token);
    // A flash offset written as HexPrefix and hexadecimal digits, or as a decimal integer. Throws
    // std::invalid_argument for any other text, an absent one included.
    static qint64 ParseOffset(const std::optional<QString>& text);
    // The first and last octet of a MAC address around BackupMacMask, or BackupMacFallback when the address
    // has fewer than four hexadecimal digits.
    static QString SafeMaskedMac(const QString& macAddress);

private:
    // A backup or import file as the listing found it.
    struct StoredFile {
        QString path;
        QString fileName;
        qint64 size;
        QString sha256;
    };

    QCoro::Task<Models::FirmwarePackage> LoadFactoryAsync(CancellationToken token) const;
    static Models::FirmwarePackage LoadFactory(const QString& factoryFolder, const CancellationToken& token);
    QCoro::Task<QList<StoredFile>> ReadStoredFilesAsync(QString folder, CancellationToken token) const;
    QCoro::Task<QList<Models::FirmwarePackage>> LoadDownloadsAsync(CancellationToken token) const;
    static QStringList FindImageFiles(const QString& folder);
    static QStringList FindPackageFolders(const QString& downloadsFolder);
    static std::optional<StoredFile> ReadStoredFile(const QString& path, const CancellationToken& token);
    static std::optional<QString> MoveFinishedDump(const QString& partialPath, const QString& finalPath,
                                                   qint64 flashSize);
    static std::optional<QString> CopyIntoStore(const QString& sourcePath, const QString& importsFolder,
                                                const QString& stamp, const CancellationToken& token);
    // Moves the file to the folder under the pattern with "%1" taken by nothing, then by -2, -3, ... until a
    // name is free; never replaces a file.
    static QString MoveToFreeName(const QString& temporaryPath, const QString& folder,
                                  const QString& namePattern);
    static Models::FirmwarePackage BackupPackage(const StoredFile& file);
    static Models::FirmwarePackage ImportPackage(const StoredFile& file);
    static std::optional<QString> CheckImage(const Models::FirmwareImage& image,
                                             const CancellationToken& token);

    QString BackupPath(const Models::DeviceInfo& device, const QDateTime& backupTime,
                       const QString& ending) const;
    void DeletePackageFiles(const Models::FirmwarePackage& package) const;
    std::optional<QString> DownloadedPackageFolder(const QStringList& imageFolders) const;
    bool IsStoreFile(const QString& path) const;

    QString factoryFolder_;
    QString backupsFolder_;
    QString importsFolder_;
    QString downloadsFolder_;
};

} // namespace Tarnwick::Services
