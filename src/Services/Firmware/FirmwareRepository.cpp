#include "Services/Firmware/FirmwareRepository.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Diagnostics.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/Files/LocalStorageError.h"
#include "Services/Files/RegularFileCopy.h"
#include "Services/Files/Sha256.h"
#include "Services/Files/StoreFolderError.h"
#include "Services/InvalidOperationError.h"
#include "Services/TextChecks.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace Tarnwick::Services {
namespace {

const QString TimestampFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString ImportPackageVersion = QStringLiteral("imported");

using Models::FirmwareImage;
using Models::FirmwareImageList;
using Models::FirmwarePackage;
using Models::OperationResult;

// Paths are compared in their absolute, cleaned form, so that ".." or a doubled separator in a package's
// image path cannot make a file outside the store look like one inside it.
QString NormalizedPath(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString ContainingFolder(const QString& path) {
    return NormalizedPath(QFileInfo(NormalizedPath(path)).path());
}

QString FileNameWithoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString Extension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString Timestamp(const QDateTime& time) {
    return QLocale::system().toString(time, TimestampFormat);
}

FirmwareImageList SingleImage(const QString& path, qint64 size, const QString& sha256) {
    return std::make_shared<const QList<FirmwareImage>>(
        QList<FirmwareImage>{FirmwareImage(path, 0, size, sha256)});
}

bool OffsetsMatchPackageLayout(const QList<FirmwareImage>& sortedImages) {
    return std::ranges::equal(sortedImages, FirmwareRepository::PackageOffsets, {}, &FirmwareImage::Offset);
}

// The first image, in offset order, that runs into the next one; writing it would overwrite the start of the
// next image (a bootloader running past the partition table, say).
std::optional<FirmwareImage> FirstOverlapping(const QList<FirmwareImage>& sortedImages) {
    for (qsizetype i = 0; i + 1 < sortedImages.size(); ++i) {
        const FirmwareImage& image = sortedImages[i];
        if (image.Size() > sortedImages[i + 1].Offset() - image.Offset())
            return image;
    }
    return std::nullopt;
}

// A manifest's File names a file directly in the package's own folder: no separator, no "." or "..".
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString NewTemporaryName() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + FileAccess::TempSuffix;
}

// The names NewTemporaryName gives, and nothing else: a user's own file is never taken for one.
bool IsTemporaryName(const QString& name) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}") +
        QRegularExpression::escape(QString(FileAccess::TempSuffix))));
    return pattern.match(name).hasMatch();
}

} // namespace

FirmwareRepository::FirmwareRepository(QString factoryFolder, QString dataFolder)
    : folders_{std::move(factoryFolder), std::move(dataFolder), {}, {}, {}} {
    const QString storeFolder = QDir(folders_.data).filePath(FirmwareFolderName);
    folders_.backups = QDir(storeFolder).filePath(BackupsFolderName);
    folders_.imports = QDir(storeFolder).filePath(ImportsFolderName);
    folders_.downloads = QDir(storeFolder).filePath(DownloadsFolderName);
}

// One entry that cannot be listed (unreadable, not a regular file, a folder that cannot be created) is left
// out with a warning that says why; it never hides the rest of the store, the factory package above all.
QCoro::Task<QList<FirmwarePackage>> FirmwareRepository::ListAsync(CancellationToken token) {
    QList<FirmwarePackage> packages;
    packages.append(co_await LoadFactoryAsync(token));
    const QList<StoredFile> backups = co_await ReadStoredFilesAsync(BackupsFolderName, token);
    for (const StoredFile& backup : backups)
        packages.append(BackupPackage(backup));
    const QList<StoredFile> imports = co_await ReadStoredFilesAsync(ImportsFolderName, token);
    for (const StoredFile& import : imports)
        packages.append(ImportPackage(import));
    packages.append(co_await LoadDownloadsAsync(token));
    co_return packages;
}

QCoro::Task<FirmwarePackage> FirmwareRepository::LoadFactoryAsync(CancellationToken token) const {
    auto load = [factoryFolder = folders_.factory, token] {
        return LoadFactory(factoryFolder, token);
    };
    co_return co_await BackgroundWork::RunAsync(std::move(load));
}

// Nothing is read from the image files here: their sizes and digests are taken from the manifest and only
// checked when the package is validated before a write.
FirmwarePackage FirmwareRepository::LoadFactory(const QString& factoryFolder,
                                                const CancellationToken& token) {
    const QString manifestPath = QDir(factoryFolder).filePath(ManifestFileName);
    const QByteArray json = FileAccess::ReadAll(manifestPath, token);
    token.ThrowIfCancellationRequested();
    const std::optional<FactoryManifest> manifest = FactoryManifest::FromJson(json);
    if (!manifest)
        throw InvalidOperationError(QStringLiteral("The factory manifest %1 is null.").arg(manifestPath));
    if (!manifest->Images())
        throw InvalidOperationError(
            QStringLiteral("The factory manifest %1 has no image list.").arg(manifestPath));
    QList<FirmwareImage> images;
    for (const FactoryImage& entry : *manifest->Images()) {
        if (!IsPlainFileName(entry.File().value_or(QString())))
            throw InvalidOperationError(QStringLiteral("The factory manifest %1 names \"%2\", which is not a "
                                                       "plain file name in its folder.")
                                            .arg(manifestPath, entry.File().value_or(QString())));
        images.append(FirmwareImage(QDir(factoryFolder).filePath(entry.File().value_or(QString())),
                                    FlashLayout::ParseOffset(entry.Offset()), entry.Size(),
                                    entry.Sha256().value_or(QString())));
    }
    return FirmwarePackage(manifest->Id().value_or(QString()), manifest->DisplayName().value_or(QString()),
                           manifest->Version().value_or(QString()), manifest->Chip().value_or(QString()),
                           true, false, std::make_shared<const QList<FirmwareImage>>(std::move(images)));
}

std::shared_ptr<const StoreFolder>
FirmwareRepository::OpenStoreFolder(const QString& dataFolder, const QString& folderName, bool create) {
    return StoreFolder::Open(dataFolder, FirmwareFolderName + QLatin1Char('/') + folderName, create);
}

// A store folder that cannot be created or opened, or is a link or no folder at all, lists nothing.
std::shared_ptr<const StoreFolder> FirmwareRepository::OpenListedFolder(const QString& dataFolder,
                                                                        const QString& folderName) {
    try {
        return OpenStoreFolder(dataFolder, folderName, true);
    } catch (const IoError& error) {
        qCWarning(lcFirmware, "Firmware store: the folder %s cannot be created or opened and is left out: %s",
                  qPrintable(folderName), error.what());
        return nullptr;
    }
}

// The imports folder is cleared of the temporary files of imports that never finished (cut off by a
// crash, say) before it is listed.
QCoro::Task<QList<FirmwareRepository::StoredFile>>
FirmwareRepository::ReadStoredFilesAsync(QString folderName, CancellationToken token) const {
    auto findImageFiles = [dataFolder = folders_.data, folderName] {
        const auto folder = OpenListedFolder(dataFolder, folderName);
        if (folder && folderName == ImportsFolderName)
            ClearStaleTemporaryFiles(*folder);
        if (folder && folderName == BackupsFolderName)
            ClearAbandonedBackups(dataFolder);
        return std::make_pair(folder, folder ? FindImageFiles(*folder) : QStringList());
    };
    const auto found = co_await BackgroundWork::RunAsync(std::move(findImageFiles));
    const std::shared_ptr<const StoreFolder> folder = found.first;
    QList<StoredFile> stored;
    for (const QString& name : found.second) {
        auto readStoredFile = [folder, name, token] {
            return ReadStoredFile(*folder, name, token);
        };
        const std::optional<StoredFile> file = co_await BackgroundWork::RunAsync(std::move(readStoredFile));
        if (file)
            stored.append(*file);
    }
    co_return stored;
}

// A temporary file still locked belongs to an import that is running now and is left alone.
void FirmwareRepository::ClearStaleTemporaryFiles(const StoreFolder& folder) {
    for (const QString& name : folder.EntryNames()) {
        if (IsTemporaryName(name) && folder.RemoveUnlessLocked(name))
            qCInfo(lcFirmware, "Firmware store: removed %s, left by an import that never finished.",
                   qPrintable(folder.FilePath(name)));
    }
}

void FirmwareRepository::ClearAbandonedBackups(const QString& dataFolder) {
    try {
        const auto backups = OpenStoreFolder(dataFolder, BackupsFolderName, false);
        if (!backups)
            return;
        const auto alone =
            FileLock::TryAcquire(backups->FilePath(BackupsLockName), FileLock::Mode::Exclusive);
        if (alone)
            RemovePartialDumps(*backups);
    } catch (const IoError& error) {
        qCWarning(lcFirmware, "Firmware store: abandoned backups could not be cleared: %s", error.what());
    }
}

void FirmwareRepository::RemovePartialDumps(const StoreFolder& backups) {
    for (const QString& name : backups.EntryNames()) {
        if (!name.endsWith(PartialSuffix) || backups.TypeOf(name) != StoreFolder::EntryType::RegularFile)
            continue;
        backups.Remove(name);
        qCInfo(lcFirmware, "Firmware store: removed %s, left by a backup that never finished.",
               qPrintable(backups.FilePath(name)));
    }
}

QStringList FirmwareRepository::FindImageFiles(const StoreFolder& folder) {
    QStringList found;
    for (const QString& name : folder.EntryNames()) {
        if (name.endsWith(ImageExtension, Qt::CaseInsensitive))
            found.append(name);
    }
    return found;
}

// The file as the listing shows it, or nothing (with a warning why) when it cannot be read as one. Anything
// but a regular file (a FIFO, a device, a folder, a link, wherever it leads) is never listed.
std::optional<FirmwareRepository::StoredFile>
FirmwareRepository::ReadStoredFile(const StoreFolder& folder, const QString& name,
                                   const CancellationToken& token) {
    token.ThrowIfCancellationRequested();
    const QString path = folder.FilePath(name);
    try {
        QFile file;
        if (!folder.OpenRegularFile(name, file)) {
            qCWarning(lcFirmware, "Firmware store: %s is left out: it is not a regular file.",
                      qPrintable(path));
            return std::nullopt;
        }
        const qint64 size = file.size();
        const QString sha256 = Sha256::HashOpenFile(file, path, token);
        return StoredFile{path, name, size, sha256};
    } catch (const std::runtime_error& error) {
        qCWarning(lcFirmware, "Firmware store: %s is left out: %s", qPrintable(path), error.what());
        return std::nullopt;
    }
}

// A downloads subfolder that does not hold a loadable package (damaged, half written, foreign) is left out;
// a link is never followed into one.
QCoro::Task<QList<FirmwarePackage>> FirmwareRepository::LoadDownloadsAsync(CancellationToken token) const {
    auto findFolders = [dataFolder = folders_.data] {
        const auto folder = OpenListedFolder(dataFolder, DownloadsFolderName);
        return folder ? FindPackageFolders(*folder) : QStringList();
    };
    const QStringList folders = co_await BackgroundWork::RunAsync(std::move(findFolders));
    QList<FirmwarePackage> packages;
    for (const QString& folder : folders) {
        token.ThrowIfCancellationRequested();
        try {
            const auto loaded =
                co_await PackageFolderReader::LoadPackageAsync(folder, folders_.factory, token);
            if (loaded.IsSuccess() && loaded.Value())
                packages.append(*loaded.Value());
        } catch (const IoError& error) {
            qCWarning(lcFirmware, "Firmware store: %s is left out: %s", qPrintable(folder), error.what());
        }
    }
    co_return packages;
}

QStringList FirmwareRepository::FindPackageFolders(const StoreFolder& downloads) {
    QStringList found;
    for (const QString& name : downloads.EntryNames()) {
        if (downloads.TypeOf(name) == StoreFolder::EntryType::Folder)
            found.append(downloads.FilePath(name));
    }
    return found;
}

FirmwarePackage FirmwareRepository::BackupPackage(const StoredFile& file) {
    return FirmwarePackage(FileNameWithoutExtension(file.fileName), file.fileName, BackupPackageVersion,
                           SupportedChip, false, true, SingleImage(file.path, file.size, file.sha256));
}

FirmwarePackage FirmwareRepository::ImportPackage(const StoredFile& file) {
    return FirmwarePackage(ImportIdPrefix + FileNameWithoutExtension(file.fileName),
                           file.fileName + ImportDisplaySuffix, ImportPackageVersion, SupportedChip, false,
                           false, SingleImage(file.path, file.size, file.sha256));
}

QCoro::Task<OperationResult<FirmwarePackage>> FirmwareRepository::ValidateAsync(FirmwarePackage package,
                                                                                CancellationToken token) {
    QList<FirmwareImage> images = *package.Images();
    if (images.isEmpty())
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::PackageEmpty);
    if (images.size() == 1 && (images.first().Offset() != 0 || !package.IsConfirmedFullImage()))
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::UnconfirmedFullImage);
    std::ranges::stable_sort(images, {}, &FirmwareImage::Offset);
    if (images.size() > 1 && !OffsetsMatchPackageLayout(images))
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::OffsetsMismatch);
    if (const auto overlapping = FirstOverlapping(images))
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::ImagesOverlap,
                                                            overlapping->Path());
    for (const FirmwareImage& image : images) {
        auto checkImage = [image, token] {
            return CheckImage(image, token);
        };
        const std::optional<QString> failure = co_await BackgroundWork::RunAsync(std::move(checkImage));
        if (failure)
            co_return OperationResult<FirmwarePackage>::Failure(*failure, image.Path());
    }
    co_return OperationResult<FirmwarePackage>::Success(std::move(package));
}

std::optional<QString> FirmwareRepository::CheckImage(const FirmwareImage& image,
                                                      const CancellationToken& token) {
    token.ThrowIfCancellationRequested();
    const QFileInfo file(image.Path());
    if (!file.isFile())
        return Models::ErrorCodes::ImageMissing;
    if (file.size() != image.Size())
        return Models::ErrorCodes::ImageSizeMismatch;
    if (!Sha256::DigestsEqual(Sha256::HashFile(image.Path(), token), image.Sha256()))
        return Models::ErrorCodes::ImageHashMismatch;
    return std::nullopt;
}

QCoro::Task<QString> FirmwareRepository::Sha256Async(QString path, CancellationToken token) {
    return Sha256::HashFileAsync(std::move(path), std::move(token));
}

QString FirmwareRepository::SafeMaskedMac(const QString& macAddress) {
    QString digits;
    for (const QChar character : macAddress) {
        if (TextChecks::IsHexDigit(character))
            digits.append(character.toUpper());
    }
    if (digits.size() < 4)
        return BackupMacFallback;
    return digits.left(2) + BackupMacMask + digits.right(2);
}

QString FirmwareRepository::BackupPath(const Models::DeviceInfo& device, const QDateTime& backupTime,
                                       const QString& ending) const {
    return QDir(folders_.backups)
        .filePath(SafeMaskedMac(device.MacAddress()) + NameSeparator + Timestamp(backupTime) + ending);
}

QCoro::Task<QString> FirmwareRepository::CreatePartialBackupPathAsync(Models::DeviceInfo device,
                                                                      QDateTime backupTime) {
    const QString path = BackupPath(device, backupTime, PartialSuffix);
    auto hold = [dataFolder = folders_.data, path] {
        return HoldBackups(dataFolder, path);
    };
    partialLocks_[path] = co_await BackgroundWork::RunAsync(std::move(hold));
    co_return path;
}

std::shared_ptr<FileLock> FirmwareRepository::HoldBackups(const QString& dataFolder,
                                                          const QString& partialPath) {
    const auto backups = OpenStoreFolder(dataFolder, BackupsFolderName, true);
    std::shared_ptr<FileLock> hold =
        FileLock::TryAcquire(backups->FilePath(BackupsLockName), FileLock::Mode::Shared);
    if (!hold)
        qCWarning(lcFirmware, "Firmware store: the backups lock could not be held for %s.",
                  qPrintable(partialPath));
    return hold;
}

// The final name is chosen when the dump is kept: a backup of the same device made earlier within the same
// second holds the name of that second, and a complete dump is never thrown away for its name.
QCoro::Task<OperationResult<QString>> FirmwareRepository::CommitBackupAsync(QString partialPath,
                                                                            Models::DeviceInfo device,
                                                                            QDateTime backupTime,
                                                                            CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (!IsInFolder(partialPath, folders_.backups))
        co_return OperationResult<QString>::Failure(Models::ErrorCodes::BackupPartialMissing, partialPath);
    const QString baseName = QFileInfo(BackupPath(device, backupTime, QString())).fileName();
    auto moveIntoPlace = [dataFolder = folders_.data, partialName = QFileInfo(partialPath).fileName(),
                          namePattern = baseName + QStringLiteral("%1") + ImageExtension,
                          flashSize = device.FlashSizeBytes()] {
        return MoveFinishedDump(dataFolder, partialName, namePattern, flashSize);
    };
    std::optional<OperationResult<QString>> moved;
    try {
        moved = co_await BackgroundWork::RunAsync(std::move(moveIntoPlace));
    } catch (const StoreFolderError& error) {
        co_return OperationResult<QString>::Failure(Models::ErrorCodes::StoreFolderInvalid, error.Folder());
    }
    partialLocks_.erase(partialPath);
    if (!moved->IsSuccess())
        co_return OperationResult<QString>::Failure(*moved->ErrorCode(), partialPath);
    co_return *moved;
}

OperationResult<QString> FirmwareRepository::MoveFinishedDump(const QString& dataFolder,
                                                              const QString& partialName,
                                                              const QString& namePattern, qint64 flashSize) {
    const auto backups = OpenStoreFolder(dataFolder, BackupsFolderName, false);
    const qint64 size = backups ? backups->FileSize(partialName) : -1;
    if (size < 0)
        return OperationResult<QString>::Failure(Models::ErrorCodes::BackupPartialMissing);
    if (size != flashSize)
        return OperationResult<QString>::Failure(Models::ErrorCodes::BackupSizeMismatch);
    return OperationResult<QString>::Success(MoveToFreeName(*backups, partialName, namePattern));
}

QCoro::Task<void> FirmwareRepository::DiscardPartialBackupAsync(QString path) {
    // Released after the removal, so that no clean-up takes the file meanwhile.
    const auto release = qScopeGuard([this, path] { partialLocks_.erase(path); });
    if (!IsInFolder(path, folders_.backups))
        co_return;
    auto remove = [dataFolder = folders_.data, path] {
        RemovePartialDump(dataFolder, path);
    };
    co_await BackgroundWork::RunAsync(std::move(remove));
}

// A partial dump is only ever removed from the backups folder itself; a backups folder that is a link is
// left alone, with a warning.
void FirmwareRepository::RemovePartialDump(const QString& dataFolder, const QString& path) {
    try {
        if (const auto backups = OpenStoreFolder(dataFolder, BackupsFolderName, false))
            backups->Remove(QFileInfo(path).fileName());
    } catch (const StoreFolderError& error) {
        qCWarning(lcFirmware, "Firmware store: the partial backup %s is left: %s", qPrintable(path),
                  error.what());
    }
}

QCoro::Task<OperationResult<FirmwarePackage>>
FirmwareRepository::ImportCandidateAsync(QString sourcePath, CancellationToken token) {
    const QString sourceName = QFileInfo(sourcePath).fileName();
    if (Extension(sourceName).compare(ImageExtension, Qt::CaseInsensitive) != 0)
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::ImportInvalid, sourcePath);
    auto copy = [sourcePath, dataFolder = folders_.data, stamp = Timestamp(QDateTime::currentDateTime()),
                 token] {
        return CopyIntoStore(sourcePath, dataFolder, stamp, token);
    };
    std::optional<QString> importedPath;
    try {
        importedPath = co_await BackgroundWork::RunAsync(std::move(copy));
    } catch (const StoreFolderError& error) {
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::StoreFolderInvalid,
                                                            error.Folder());
    } catch (const LocalStorageError& error) {
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::StorageError,
                                                            QString::fromUtf8(error.what()));
    }
    if (!importedPath)
        co_return OperationResult<FirmwarePackage>::Failure(Models::ErrorCodes::ImportInvalid, sourcePath);
    const QString path = *importedPath;
    const QString sha256 = co_await Sha256Async(path, token);
    co_return OperationResult<FirmwarePackage>::Success(
        ImportPackage(StoredFile{path, QFileInfo(path).fileName(), QFileInfo(path).size(), sha256}));
}

// Copies a regular file of at most MaxImportSize bytes under a temporary name of its own into the imports
// folder, then moves it to the first free name of <stamp>[-<n>]_<source name>, so that a listing never sees
// half an image and two imports of one file in the same second both succeed. The temporary file stays
// locked while it is written, so that a listing never clears it as stale, and it is removed however the
// copy ends. Returns the imported path, or nothing when the source is not a regular file or is too large.
std::optional<QString> FirmwareRepository::CopyIntoStore(const QString& sourcePath, const QString& dataFolder,
                                                         const QString& stamp,
                                                         const CancellationToken& token) {
    if (!QFileInfo(sourcePath).isFile())
        return std::nullopt;
    const auto imports = OpenStoreFolder(dataFolder, ImportsFolderName, true);
    QFile temporary;
    QString temporaryName;
    do {
        temporaryName = NewTemporaryName();
    } while (!imports->TryCreateLockedFile(temporaryName, temporary));
    const auto removeTemporary = qScopeGuard([&] {
        temporary.close();
        try {
            imports->Remove(temporaryName);
        } catch (const IoError& error) {
            qCWarning(lcFirmware, "Firmware store: %s", error.what());
        }
    });
    if (!RegularFileCopy::Copy(sourcePath, temporary, imports->FilePath(temporaryName), token, MaxImportSize))
        return std::nullopt;
    return MoveToFreeName(*imports, temporaryName,
                          stamp + QStringLiteral("%1") + NameSeparator + QFileInfo(sourcePath).fileName());
}

QString FirmwareRepository::MoveToFreeName(const StoreFolder& folder, const QString& temporaryName,
                                           const QString& namePattern) {
    for (int attempt = 1;; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt);
        const QString candidate = namePattern.arg(suffix);
        if (folder.TryMove(temporaryName, folder, candidate))
            return folder.FilePath(candidate);
    }
}

QCoro::Task<OperationResult<>> FirmwareRepository::DeleteAsync(FirmwarePackage package,
                                                               CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (package.IsFactory())
        co_return OperationResult<>::Failure(Models::ErrorCodes::FactoryDeleteRefused);
    auto remove = [folders = folders_, package] {
        DeletePackageFiles(folders, package);
    };
    try {
        co_await BackgroundWork::RunAsync(std::move(remove));
    } catch (const StoreFolderError& error) {
        co_return OperationResult<>::Failure(Models::ErrorCodes::StoreFolderInvalid, error.Folder());
    }
    co_return OperationResult<>::Success();
}

// A package whose images lie in one folder directly below the downloads folder is removed with that folder
// (a link there as the link); any other package loses those of its images that are store files.
void FirmwareRepository::DeletePackageFiles(const Folders& folders, const FirmwarePackage& package) {
    const QString factoryFolder = NormalizedPath(folders.factory);
    QStringList ownImages;
    QStringList imageFolders;
    for (const FirmwareImage& image : *package.Images()) {
        if (image.Path().isEmpty() || ContainingFolder(image.Path()) == factoryFolder)
            continue;
        ownImages.append(NormalizedPath(image.Path()));
        if (!imageFolders.contains(ContainingFolder(image.Path())))
            imageFolders.append(ContainingFolder(image.Path()));
    }
    if (imageFolders.size() == 1 && IsInFolder(imageFolders.first(), folders.downloads)) {
        if (const auto downloads = OpenStoreFolder(folders.data, DownloadsFolderName, false))
            downloads->Remove(QFileInfo(imageFolders.first()).fileName());
        return;
    }
    for (const QString& image : ownImages)
        RemoveStoreFile(folders, image);
}

// A file the store may delete lies directly in the backups or imports folder, or in a real package folder
// directly below the downloads folder (not a link that leads elsewhere); any other path is left alone.
void FirmwareRepository::RemoveStoreFile(const Folders& folders, const QString& path) {
    const QString folder = ContainingFolder(path);
    const QString name = QFileInfo(path).fileName();
    std::shared_ptr<const StoreFolder> storeFolder;
    if (IsInFolder(path, folders.backups)) {
        storeFolder = OpenStoreFolder(folders.data, BackupsFolderName, false);
    } else if (IsInFolder(path, folders.imports)) {
        storeFolder = OpenStoreFolder(folders.data, ImportsFolderName, false);
    } else if (IsInFolder(folder, folders.downloads)) {
        const auto downloads = OpenStoreFolder(folders.data, DownloadsFolderName, false);
        const QString packageName = QFileInfo(folder).fileName();
        if (downloads && downloads->TypeOf(packageName) == StoreFolder::EntryType::Folder)
            storeFolder = downloads->OpenFolder(packageName, false);
    }
    if (storeFolder)
        storeFolder->Remove(name);
}

bool FirmwareRepository::IsInFolder(const QString& path, const QString& folder) {
    return ContainingFolder(path) == NormalizedPath(folder);
}

} // namespace Tarnwick::Services
