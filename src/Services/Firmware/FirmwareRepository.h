#pragma once

#include "Services/Files/FileLock.h"
#include "Services/Files/StoreFolder.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FlashLayout.h"
#include "Services/Firmware/IFirmwareRepository.h"
#include "Services/Firmware/PackageFolderReader.h"

#include <QFileInfo>

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace Tarnwick::Services {

// The local store of firmware packages: the read-only factory package in the application's resources, and
// backups, imports and downloaded releases below the per-user data folder. Every listing reads the folders
// again; nothing is cached. Blocking file work runs on the thread pool. The store's own folders and files
// are never reached through a symbolic link: each operation opens its folder without following one (see
// StoreFolder) and refuses a store folder that is a link or no folder with StoreFolderInvalid.
class FirmwareRepository final : public IFirmwareRepository {
public:
    static inline const QString FirmwareFolderName = FactoryManifest::FirmwareFolderName;
    static inline const QString ManifestFileName = FactoryManifest::ManifestFileName;
    static inline const QString BackupsFolderName = QStringLiteral("Backups");
    static inline const QString ImportsFolderName = QStringLiteral("Imports");
    static inline const QString DownloadsFolderName = PackageFolderReader::DownloadsFolderName;
    static inline const QString ImageExtension = QStringLiteral(".bin");
    static inline const QString PartialSuffix = QStringLiteral(".in-progress");
    // In the backups folder: every running backup of every instance holds it shared while its partial dump
    // exists; the clean-up of abandoned dumps runs only when it gets it alone.
    static inline const QString BackupsLockName = QStringLiteral(".backups.lock");
    static inline const QString NameSeparator = QStringLiteral("_");
    static inline const QString BackupMacMask = QStringLiteral("xxxx");
    static inline const QString BackupMacFallback = QStringLiteral("unknown-device");
    static inline const QString BackupPackageVersion = QStringLiteral("backup");
    static inline const QString ImportIdPrefix = QStringLiteral("import-");
    // An imported package's name ends in this, as stored and logged; the pages show it in the interface
    // language.
    static inline const QString ImportDisplaySuffix = QStringLiteral(" (imported)");
    static inline const QString SupportedChip = FlashLayout::SupportedChip;
    static inline const QString HexPrefix = FlashLayout::HexPrefix;
    // The largest ESP32 flash; no image for one can be larger.
    static constexpr qint64 MaxImportSize = 16 * 1024 * 1024;
    // The flash layout of every multi-image package: bootloader, partition table, OTA data, application.
    static constexpr std::array<qint64, 4> PackageOffsets = FlashLayout::PackageOffsets;

    // The factory folder holds the manifest and the factory images; the data folder is the per-user folder
    // below which the store keeps its own folders. Touches no file.
    FirmwareRepository(QString factoryFolder, QString dataFolder);

    const QString& FactoryFolder() const { return folders_.factory; }
    const QString& BackupsFolder() const { return folders_.backups; }
    const QString& ImportsFolder() const { return folders_.imports; }
    const QString& DownloadsFolder() const { return folders_.downloads; }

    QCoro::Task<QList<Models::FirmwarePackage>> ListAsync(CancellationToken token) override;
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    ValidateAsync(Models::FirmwarePackage package, CancellationToken token) override;
    QCoro::Task<QString> CreatePartialBackupPathAsync(Models::DeviceInfo device,
                                                      QDateTime backupTime) override;
    QCoro::Task<Models::OperationResult<QString>> CommitBackupAsync(QString partialPath,
                                                                    Models::DeviceInfo device,
                                                                    QDateTime backupTime,
                                                                    CancellationToken token) override;
    QCoro::Task<void> DiscardPartialBackupAsync(QString path) override;
    QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    ImportCandidateAsync(QString sourcePath, CancellationToken token) override;
    QCoro::Task<Models::OperationResult<>> DeleteAsync(Models::FirmwarePackage package,
                                                       CancellationToken token) override;

    // Removes the partial dumps of backups that never finished (cut off by a kill or a crash) from the
    // backups folder of a data folder, unless a backup runs in any instance. Blocking; failures are logged.
    static void ClearAbandonedBackups(const QString& dataFolder);

    // The lower-case hexadecimal SHA-256 of a file's content, computed on the thread pool.
    static QCoro::Task<QString> Sha256Async(QString path, CancellationToken token);
    // The first and last octet of a MAC address around BackupMacMask, or BackupMacFallback when the address
    // has fewer than four hexadecimal digits.
    static QString SafeMaskedMac(const QString& macAddress);

private:
    // Where the store lies; copied into the work that runs on the thread pool.
    struct Folders {
        QString factory;
        QString data;
        QString backups;
        QString imports;
        QString downloads;
    };

    // A backup or import file as the listing found it.
    struct StoredFile {
        QString path;
        QString fileName;
        qint64 size;
        QString sha256;
    };

    QCoro::Task<Models::FirmwarePackage> LoadFactoryAsync(CancellationToken token) const;
    static Models::FirmwarePackage LoadFactory(const QString& factoryFolder, const CancellationToken& token);
    // The store folder of that name (BackupsFolderName, ...) below the data folder.
    static std::shared_ptr<const StoreFolder> OpenStoreFolder(const QString& dataFolder,
                                                              const QString& folderName, bool create);
    static std::shared_ptr<const StoreFolder> OpenListedFolder(const QString& dataFolder,
                                                               const QString& folderName);
    QCoro::Task<QList<StoredFile>> ReadStoredFilesAsync(QString folderName, CancellationToken token) const;
    QCoro::Task<QList<Models::FirmwarePackage>> LoadDownloadsAsync(CancellationToken token) const;
    static void ClearStaleTemporaryFiles(const StoreFolder& folder);
    static QStringList FindImageFiles(const StoreFolder& folder);
    static QStringList FindPackageFolders(const StoreFolder& downloads);
    static std::optional<StoredFile> ReadStoredFile(const StoreFolder& folder, const QString& name,
                                                    const CancellationToken& token);
    // Moves a dump of the flash's size to the first free name of the pattern (see MoveToFreeName); the
    // result holds its new path.
    static Models::OperationResult<QString> MoveFinishedDump(const QString& dataFolder,
                                                             const QString& partialName,
                                                             const QString& namePattern, qint64 flashSize);
    static std::optional<QString> CopyIntoStore(const QString& sourcePath, const QString& dataFolder,
                                                const QString& stamp, const CancellationToken& token);
    // Moves the file to the name of the pattern with "%1" taken by nothing, then by -2, -3, ... until a name
    // is free; never replaces a file. Returns the new path.
    static QString MoveToFreeName(const StoreFolder& folder, const QString& temporaryName,
                                  const QString& namePattern);
    static Models::FirmwarePackage BackupPackage(const StoredFile& file);
    static Models::FirmwarePackage ImportPackage(const StoredFile& file);
    static std::optional<QString> CheckImage(const Models::FirmwareImage& image,
                                             const CancellationToken& token);

    QString BackupPath(const Models::DeviceInfo& device, const QDateTime& backupTime,
                       const QString& ending) const;
    // Creates the backups folder and holds the backups lock shared; nullptr (with a warning) when it
    // cannot be held.
    static std::shared_ptr<FileLock> HoldBackups(const QString& dataFolder, const QString& partialPath);
    static void RemovePartialDump(const QString& dataFolder, const QString& path);
    static void DeletePackageFiles(const Folders& folders, const Models::FirmwarePackage& package);
    static void RemoveStoreFile(const Folders& folders, const QString& path);
    static void RemovePartialDumps(const StoreFolder& backups);
    // Whether the path names an entry directly in the folder, both compared in their absolute, clean form.
    static bool IsInFolder(const QString& path, const QString& folder);

    Folders folders_;
    // The shared hold on BackupsLockName of each partial dump, by its path; touched on the UI thread only.
    std::map<QString, std::shared_ptr<FileLock>> partialLocks_;
};

} // namespace Tarnwick::Services
