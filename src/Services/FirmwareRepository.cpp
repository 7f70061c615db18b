/*
 * Keeps the firmware packages on disk: it lists them, checks one before it is written to a device,
 * takes in backups and imports, and deletes what it owns. Listing builds packages from the factory
 * manifest, from single image files and from download folders; the sizes and digests recorded then
 * are what ValidateAsync later compares with the files. New files get a provisional name first and
 * are renamed when complete. Expected refusals come back as failure codes, while I/O trouble is
 * thrown. Blocking reads and moves mostly run through BackgroundWork, but deletion runs in the
 * caller's own call.
 */
#include "Services/FirmwareRepository.h"

#include "Services/BackgroundWork.h"
#include "Services/FileAccess.h"
#include "Services/InvalidOperationError.h"
#include "Services/IoException.h"
#include "Services/RegularFileCopy.h"
#include "Services/Sha256.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace Tarnwick::Services {
namespace {

using Models::FirmwareImage;
using Models::FirmwareImageList;
using Models::FirmwarePackage;
using Models::OperationResult;

// These codes travel in an OperationResult, in most cases together with the path concerned. The
// package and image codes come from ValidateAsync, the backup codes from CommitBackupAsync, and
// the last two from importing and deleting.
const QString PackageEmpty = QStringLiteral("package_empty");
const QString UnconfirmedFullImage = QStringLiteral("unconfirmed_full_image");
const QString OffsetsMismatch = QStringLiteral("offsets_mismatch");
const QString ImagesOverlap = QStringLiteral("images_overlap");
const QString ImageMissing = QStringLiteral("image_missing");
const QString ImageSizeMismatch = QStringLiteral("image_size_mismatch");
const QString ImageHashMismatch = QStringLiteral("image_hash_mismatch");
const QString BackupPartialMissing = QStringLiteral("backup_partial_missing");
const QString BackupSizeMismatch = QStringLiteral("backup_size_mismatch");
const QString ImportInvalid = QStringLiteral("import_invalid");
const QString FactoryDeleteRefused = QStringLiteral("factory_delete_refused");

// Paths are compared in their absolute, cleaned form, so that ".." or a doubled separator in a package's
// image path cannot make a file outside the store look like one inside it.
QString NormalizedPath(const QString& path) {
    // cleanPath works on the text alone and does not resolve symbolic links, so code that deletes
    // has to test for links separately.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString ContainingFolder(const QString& path) {
    // The path is cleaned before its last component is cut off. For "a/b/.." cutting first would
    // leave "a/b", although the path means "a" and its containing folder is the one above that.
    return NormalizedPath(QFileInfo(NormalizedPath(path)).path());
}

QString FileNameWithoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "x.y.bin" gives "x.y", and a name without a dot stays whole.
    return dot < 0 ? fileName : fileName.left(dot);
}

QString Extension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot is part of the result. A name without one gives an empty text, which
    // ImportCandidateAsync refuses as a wrong extension.
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString Timestamp(const QDateTime& time) {
    return QLocale::system().toString(time, FirmwareRepository::TimestampFormat);
}

FirmwareImageList SingleImage(const QString& path, qint64 size, const QString& sha256) {
    // The one image starts at offset 0, the only offset at which ValidateAsync accepts a package
    // with a single image.
    return std::make_shared<const QList<FirmwareImage>>(
        QList<FirmwareImage>{FirmwareImage(path, 0, size, sha256)});
}

bool OffsetsMatchPackageLayout(const QList<FirmwareImage>& sortedImages) {
    // Both the number of images and each offset must match. The comparison goes position by
    // position, so the images have to be sorted by offset beforehand.
    return std::ranges::equal(sortedImages, FirmwareRepository::PackageOffsets, {}, &FirmwareImage::Offset);
}

// The first image, in offset order, that runs into the next one; writing it would overwrite the start of the
// next image (a bootloader running past the partition table, say).
std::optional<FirmwareImage> FirstOverlapping(const QList<FirmwareImage>& sortedImages) {
    for (qsizetype i = 0; i + 1 < sortedImages.size(); ++i) {
        const FirmwareImage& image = sortedImages[i];
        // The size is compared with the gap to the next offset: with images at 0x1000 and 0x8000
        // the gap is 0x7000, so a size of 0x7000 fits and 0x7001 overlaps. Comparing against the
        // gap also avoids adding offset and size, a sum that a huge size from a manifest could
        // overflow.
        if (image.Size() > sortedImages[i + 1].Offset() - image.Offset())
            return image;
    }
    return std::nullopt;
}

// A manifest's File names a file directly in the package's own folder: no separator, no "." or "..".
bool IsPlainFileName(const QString& name) {
    // The backslash is refused on every platform, although only Windows treats it as a separator,
    // so a manifest is judged the same everywhere.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Removes a file or a symbolic link itself (never what a link points to); a path with nothing there is done.
void RemoveEntry(const QString& path) {
    const QFileInfo entry(path);
    // exists() follows links and is false for a dangling one; without the isSymLink test such a
    // link would be taken for nothing and stay behind.
    if (!entry.exists() && !entry.isSymLink())
        return;
    if (!QFile::remove(path))
        throw IoException(QStringLiteral("Cannot delete %1").arg(path));
}

// Removes a folder with everything in it. A symbolic link is removed as a link: removing recursively through
// it would delete what lies outside the store. Links inside the folder are removed as links as well.
void RemoveFolder(const QString& folder) {
    if (QFileInfo(folder).isSymLink()) {
        RemoveEntry(folder);
        return;
    }
    // removeRecursively carries on past entries it cannot delete, so when this throws, part of the
    // folder's content may already be gone. A folder that does not exist counts as removed.
    if (!QDir(folder).removeRecursively())
        throw IoException(QStringLiteral("Cannot delete the folder %1").arg(folder));
}

void RenameWithoutReplacing(const QString& from, const QString& to) {
    // QFile::rename refuses a name that already exists, which keeps a finished backup from being
    // overwritten.
    if (!QFile::rename(from, to))
        throw IoException(
            QStringLiteral("Cannot rename %1 to %2: the name is taken or not writable").arg(from, to));
}

bool IsAsciiHexDigit(QChar character) {
    // Restricted to ASCII because QChar::isDigit would also accept digits of other scripts, and
    // the accepted characters end up in backup file names.
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F');
}

// The store's changes happen during the call itself; these hand back the already complete operation.
QCoro::Task<void> Completed() {
    co_return;
}

QCoro::Task<OperationResult<>> Completed(OperationResult<> result) {
    co_return result;
}

} // namespace

// Only puts paths together; the folders are created when a listing, a backup or an import first
// needs them. The downloads folder has to be the one RemoteFirmwareService fills, which builds its
// path from the same folder names.
FirmwareRepository::FirmwareRepository(QString factoryFolder, QString dataFolder)
    : factoryFolder_(std::move(factoryFolder)) {
    const QString storeFolder = QDir(dataFolder).filePath(FirmwareFolderName);
    backupsFolder_ = QDir(storeFolder).filePath(BackupsFolderName);
    importsFolder_ = QDir(storeFolder).filePath(ImportsFolderName);
    downloadsFolder_ = QDir(storeFolder).filePath(DownloadsFolderName);
}

// One entry that cannot be listed (unreadable, not a regular file, a folder that cannot be created) is left
// out with a warning that says why; it never hides the rest of the store, the factory package above all.
QCoro::Task<QList<FirmwarePackage>> FirmwareRepository::ListAsync(CancellationToken token) {
    QList<FirmwarePackage> packages;
    // The factory package comes first and is not optional: an error while loading it ends the
    // whole listing. Backups, imports and downloads follow in that order, and within each group
    // the order is whatever the directory iteration yields.
    packages.append(co_await LoadFactoryAsync(token));
    const QList<StoredFile> backups = co_await ReadStoredFilesAsync(backupsFolder_, token);
    for (const StoredFile& backup : backups)
        packages.append(BackupPackage(backup));
    const QList<StoredFile> imports = co_await ReadStoredFilesAsync(importsFolder_, token);
    for (const StoredFile& import : imports)
        packages.append(ImportPackage(import));
    packages.append(co_await LoadDownloadsAsync(token));
    co_return packages;
}

QCoro::Task<FirmwarePackage> FirmwareRepository::LoadFactoryAsync(CancellationToken token) const {
    // The work gets its own copies of the folder and the token, so it does not reach into this
    // object from the background.
    auto load = [factoryFolder = factoryFolder_, token] {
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
    // A manifest holding the JSON literal null, one without an image list and one with an unusable
    // file name are each reported with their own message; none of them yields a partial package.
    if (!manifest)
        throw InvalidOperationError(QStringLiteral("The factory manifest %1 is null.").arg(manifestPath));
    if (!manifest->Images())
        throw InvalidOperationError(
            QStringLiteral("The factory manifest %1 has no image list.").arg(manifestPath));
    QList<FirmwareImage> images;
    for (const FactoryImage& entry : *manifest->Images()) {
        // An absent File turns into an empty text, which IsPlainFileName refuses. Without this
        // check filePath would return the folder itself for an empty name, and a name with ".."
        // would lead out of the factory folder.
        if (!IsPlainFileName(entry.File().value_or(QString())))
            throw InvalidOperationError(QStringLiteral("The factory manifest %1 names \"%2\", which is not a "
                                                       "plain file name in its folder.")
                                            .arg(manifestPath, entry.File().value_or(QString())));
        // An offset that cannot be parsed throws out of ParseOffset and ends the load. Absent
        // texts elsewhere in the manifest become empty ones instead.
        images.append(FirmwareImage(QDir(factoryFolder).filePath(entry.File().value_or(QString())),
                                    ParseOffset(entry.Offset()), entry.Size(),
                                    entry.Sha256().value_or(QString())));
    }
    return FirmwarePackage(manifest->Id().value_or(QString()), manifest->DisplayName().value_or(QString()),
                           manifest->Version().value_or(QString()), manifest->Chip().value_or(QString()),
                           true, false, std::make_shared<const QList<FirmwareImage>>(std::move(images)));
}

QCoro::Task<QList<FirmwareRepository::StoredFile>>
FirmwareRepository::ReadStoredFilesAsync(QString folder, CancellationToken token) const {
    // First the names are collected, then each file is hashed in a background call of its own. The
    // files are read in full for that, so a listing takes longer the more backups and imports
    // there are.
    auto findImageFiles = [folder] {
        return FindImageFiles(folder);
    };
    const QStringList paths = co_await BackgroundWork::RunAsync(std::move(findImageFiles));
    QList<StoredFile> stored;
    for (const QString& path : paths) {
        auto readStoredFile = [path, token] {
            return ReadStoredFile(path, token);
        };
        const std::optional<StoredFile> file = co_await BackgroundWork::RunAsync(std::move(readStoredFile));
        if (file)
            stored.append(*file);
    }
    co_return stored;
}

// Entries that are not regular files (FIFOs, devices, dangling links) are never listed; a folder that
// cannot be created or read lists nothing.
QStringList FirmwareRepository::FindImageFiles(const QString& folder) {
    QStringList found;
    // mkpath also succeeds when the folder already exists, so the first listing creates it and
    // later ones leave it as it is.
    if (!QDir().mkpath(folder)) {
        qWarning("Firmware store: the folder %s cannot be created and is left out.", qPrintable(folder));
        return found;
    }
    // Without a subdirectory flag the iterator stays in this one folder, which matches
    // IsStoreFile: only files directly in the backups or imports folder may be deleted.
    QDirIterator files(folder, {ImageSearchPattern}, QDir::Files);
    while (files.hasNext())
        found.append(files.next());
    return found;
}

// The file as the listing shows it, or nothing (with a warning why) when it cannot be read as one.
std::optional<FirmwareRepository::StoredFile>
FirmwareRepository::ReadStoredFile(const QString& path, const CancellationToken& token) {
    token.ThrowIfCancellationRequested();
    const QFileInfo file(path);
    try {
        // This digest becomes the expected one of the listed package, so for backups and imports
        // ValidateAsync detects a change made since the listing, not damage that was there before
        // it.
        const QString sha256 = Sha256::HashFile(path, token);
        return StoredFile{path, file.fileName(), file.size(), sha256};
    } catch (const std::runtime_error& error) {
        qWarning("Firmware store: %s is left out: %s", qPrintable(path), error.what());
        return std::nullopt;
    }
}

// A downloads subfolder that does not hold a loadable package (damaged, half written, foreign) is left out.
QCoro::Task<QList<FirmwarePackage>> FirmwareRepository::LoadDownloadsAsync(CancellationToken token) const {
    auto findFolders = [folder = downloadsFolder_] {
        return FindPackageFolders(folder);
    };
    const QStringList folders = co_await BackgroundWork::RunAsync(std::move(findFolders));
    QList<FirmwarePackage> packages;
    for (const QString& folder : folders) {
        // Checked before each folder, so a cancelled listing stops between two packages.
        token.ThrowIfCancellationRequested();
        try {
            const auto loaded =
                co_await RemoteFirmwareService::LoadPackageAsync(folder, factoryFolder_, token);
            // A folder that loads with a failure, or without a package, is passed over silently;
            // only an I/O error leaves a warning.
            if (loaded.IsSuccess() && loaded.Value())
                packages.append(*loaded.Value());
        } catch (const IoException& error) {
            qWarning("Firmware store: %s is left out: %s", qPrintable(folder), error.what());
        }
    }
    co_return packages;
}

QStringList FirmwareRepository::FindPackageFolders(const QString& downloadsFolder) {
    QStringList found;
    if (!QDir().mkpath(downloadsFolder)) {
        qWarning("Firmware store: the folder %s cannot be created and is left out.",
                 qPrintable(downloadsFolder));
        return found;
    }
    // The Hidden flag includes folders whose names mark them as hidden, such as those beginning
    // with a dot on Unix; the iterator would skip them otherwise.
    QDirIterator folders(downloadsFolder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (folders.hasNext())
        found.append(folders.next());
    return found;
}

// A backup counts as a confirmed full image and can be validated as it stands: CommitBackupAsync
// only accepts a dump that is exactly as large as the device's flash.
FirmwarePackage FirmwareRepository::BackupPackage(const StoredFile& file) {
    return FirmwarePackage(FileNameWithoutExtension(file.fileName), file.fileName, BackupPackageVersion,
                           SupportedChip, false, true, SingleImage(file.path, file.size, file.sha256));
}

// An import is not marked as a confirmed full image, since nothing here shows what the file
// contains. ValidateAsync answers unconfirmed_full_image until it is given a package that carries
// the confirmation. The prefix keeps the Id apart from that of a backup with the same file name.
FirmwarePackage FirmwareRepository::ImportPackage(const StoredFile& file) {
    return FirmwarePackage(ImportIdPrefix + FileNameWithoutExtension(file.fileName),
                           file.fileName + ImportDisplaySuffix, ImportPackageVersion, SupportedChip, false,
                           false, SingleImage(file.path, file.size, file.sha256));
}

QCoro::Task<OperationResult<FirmwarePackage>> FirmwareRepository::ValidateAsync(FirmwarePackage package,
                                                                                CancellationToken token) {
    // A copy is sorted below; the package handed back on success keeps its images in their
    // original order. The checks run from cheap to costly, so files are opened only once the
    // layout is known to be right.
    QList<FirmwareImage> images = *package.Images();
    if (images.isEmpty())
        co_return OperationResult<FirmwarePackage>::Failure(PackageEmpty);
    // A single image is written from offset 0 over whatever the flash holds, so it needs both that
    // offset and the explicit confirmation. Packages with several images are held to the fixed
    // layout instead.
    if (images.size() == 1 && (images.first().Offset() != 0 || !package.IsConfirmedFullImage()))
        co_return OperationResult<FirmwarePackage>::Failure(UnconfirmedFullImage);
    std::ranges::stable_sort(images, {}, &FirmwareImage::Offset);
    if (images.size() > 1 && !OffsetsMatchPackageLayout(images))
        co_return OperationResult<FirmwarePackage>::Failure(OffsetsMismatch);
    // Matching offsets say nothing about sizes, so an image can still run into its neighbour. The
    // failure names the image that is too long, not the one it would overwrite.
    if (const auto overlapping = FirstOverlapping(images))
        co_return OperationResult<FirmwarePackage>::Failure(ImagesOverlap, overlapping->Path());
    // The first image that fails ends the check, and its path goes into the result; later images
    // are not looked at.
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
        return ImageMissing;
    // Comparing sizes first spares reading a whole file that cannot match, and tells a truncated
    // image apart from one with altered content.
    if (file.size() != image.Size())
        return ImageSizeMismatch;
    if (!Sha256::DigestsEqual(Sha256::HashFile(image.Path(), token), image.Sha256()))
        return ImageHashMismatch;
    return std::nullopt;
}

QCoro::Task<QString> FirmwareRepository::Sha256Async(QString path, CancellationToken token) {
    return Sha256::HashFileAsync(std::move(path), std::move(token));
}

qint64 FirmwareRepository::ParseOffset(const std::optional<QString>& text) {
    qint64 offset = 0;
    // Turns the parser's refusal into an exception, because an image without a known offset has no
    // place in a package. An absent text appears as "" in the message.
    if (!RemoteFirmwareService::TryParseOffset(text, offset))
        throw std::invalid_argument(
            QStringLiteral("Not a flash offset: \"%1\"").arg(text.value_or(QString())).toStdString());
    return offset;
}

QString FirmwareRepository::SafeMaskedMac(const QString& macAddress) {
    QString digits;
    // Separators and other characters are dropped, so the notation does not matter:
    // "02:00:5e:10:ab:cd" becomes "02005E10ABCD", and the name keeps "02" and "CD" around the
    // mask.
    for (const QChar character : macAddress) {
        if (IsAsciiHexDigit(character))
            digits.append(character.toUpper());
    }
    // With fewer than four digits the first two and the last two would share digits or not exist,
    // so a fixed text takes their place.
    if (digits.size() < 4)
        return BackupMacFallback;
    return digits.left(2) + BackupMacMask + digits.right(2);
}

QString FirmwareRepository::BackupPath(const Models::DeviceInfo& device, const QDateTime& backupTime,
                                       const QString& ending) const {
    // The partial and the finished file differ only in their ending, provided the same device and
    // backup time are passed for both.
    return QDir(backupsFolder_)
        .filePath(SafeMaskedMac(device.MacAddress()) + NameSeparator + Timestamp(backupTime) + ending);
}

QString FirmwareRepository::CreatePartialBackupPath(const Models::DeviceInfo& device,
                                                    const QDateTime& backupTime) {
    // The folder is made here because the caller writes the dump to the returned path, and
    // CommitBackupAsync expects the folder to be there already.
    FileAccess::MakeFolder(backupsFolder_);
    return BackupPath(device, backupTime, PartialSuffix);
}

QCoro::Task<OperationResult<QString>> FirmwareRepository::CommitBackupAsync(QString partialPath,
                                                                            Models::DeviceInfo device,
                                                                            QDateTime backupTime,
                                                                            CancellationToken token) {
    // The last point at which the commit can be cancelled: the move takes no token, so it either
    // happens or fails as a whole.
    token.ThrowIfCancellationRequested();
    const QString finalPath = BackupPath(device, backupTime, ImageExtension);
    auto moveIntoPlace = [partialPath, finalPath, flashSize = device.FlashSizeBytes()] {
        return MoveFinishedDump(partialPath, finalPath, flashSize);
    };
    const std::optional<QString> failure = co_await BackgroundWork::RunAsync(std::move(moveIntoPlace));
    // A missing or wrongly sized dump is reported with the partial path and left where it is;
    // removing it is up to the caller, through DiscardPartialBackupAsync.
    if (failure)
        co_return OperationResult<QString>::Failure(*failure, partialPath);
    co_return OperationResult<QString>::Success(finalPath);
}

std::optional<QString> FirmwareRepository::MoveFinishedDump(const QString& partialPath,
                                                            const QString& finalPath, qint64 flashSize) {
    const QFileInfo partial(partialPath);
    if (!partial.isFile())
        return BackupPartialMissing;
    // A dump that was cut off is shorter than the flash: for a flash of 4194304 bytes, 4194303
    // bytes are refused. Without this test it would get a finished name and be listed as a full
    // image.
    if (partial.size() != flashSize)
        return BackupSizeMismatch;
    RenameWithoutReplacing(partialPath, finalPath);
    return std::nullopt;
}

QCoro::Task<void> FirmwareRepository::DiscardPartialBackupAsync(QString path) {
    // This is not a coroutine: the file is removed, and a failure thrown, during the call itself
    // and not when the task is awaited. A file that is already gone is no error.
    RemoveEntry(path);
    return Completed();
}

QCoro::Task<OperationResult<FirmwarePackage>>
FirmwareRepository::ImportCandidateAsync(QString sourcePath, CancellationToken token) {
    const QString sourceName = QFileInfo(sourcePath).fileName();
    // The name is checked before anything is copied, so a file of another kind leaves no trace in
    // the store.
    if (Extension(sourceName).compare(ImageExtension, Qt::CaseInsensitive) != 0)
        co_return OperationResult<FirmwarePackage>::Failure(ImportInvalid, sourcePath);
    auto copy = [sourcePath, folder = importsFolder_, stamp = Timestamp(QDateTime::currentDateTime()),
                 token] {
        return CopyIntoStore(sourcePath, folder, stamp, token);
    };
    const std::optional<QString> importedPath = co_await BackgroundWork::RunAsync(std::move(copy));
    if (!importedPath)
        co_return OperationResult<FirmwarePackage>::Failure(ImportInvalid, sourcePath);
    const QString path = *importedPath;
    // The stored copy is hashed, not the source, so the digest belongs to the file that will be
    // written even if the source changes after the copy.
    const QString sha256 = co_await Sha256Async(path, token);
    co_return OperationResult<FirmwarePackage>::Success(
        ImportPackage(StoredFile{path, QFileInfo(path).fileName(), QFileInfo(path).size(), sha256}));
}

// Copies a regular file of at most MaxImportSize bytes under a temporary name of its own into the imports
// folder, then moves it to the first free name of <stamp>[-<n>]_<source name>, so that a listing never sees
// half an image and two imports of one file in the same second both succeed. The temporary file is removed
// on every way the copy can fail. Returns the imported path, or nothing when the source is not a regular file
// or is too large.
std::optional<QString> FirmwareRepository::CopyIntoStore(const QString& sourcePath,
                                                         const QString& importsFolder, const QString& stamp,
                                                         const CancellationToken& token) {
    if (!QFileInfo(sourcePath).isFile())
        return std::nullopt;
    FileAccess::MakeFolder(importsFolder);
    // A random name keeps simultaneous imports from sharing a temporary file. It lies in the
    // imports folder itself, so the final step is a rename within one folder.
    const QString temporaryPath =
        QDir(importsFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + TempSuffix);
    try {
        if (!RegularFileCopy::Copy(sourcePath, temporaryPath, token, MaxImportSize))
            return std::nullopt;
        return MoveToFreeName(temporaryPath, importsFolder,
                              stamp + QStringLiteral("%1") + NameSeparator +
                                  QFileInfo(sourcePath).fileName());
    } catch (...) {
        // The result of this removal is ignored so that the original exception is the one that
        // reaches the caller.
        QFile::remove(temporaryPath);
        throw;
    }
}

QString FirmwareRepository::MoveToFreeName(const QString& temporaryPath, const QString& folder,
                                           const QString& namePattern) {
    for (int attempt = 1;; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt);
        const QString candidate = QDir(folder).filePath(namePattern.arg(suffix));
        // The rename itself tests whether the name is free, which leaves no gap between a check
        // and the move in which another import could take it.
        if (QFile::rename(temporaryPath, candidate))
            return candidate;
        // Trying another number helps only if the name was taken. If nothing is there, not even a
        // dangling link, the rename failed for some other reason, and without this throw the loop
        // would go on forever.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            throw IoException(QStringLiteral("Cannot rename %1 to %2").arg(temporaryPath, candidate));
    }
}

QCoro::Task<OperationResult<>> FirmwareRepository::DeleteAsync(FirmwarePackage package,
                                                               CancellationToken token) {
    token.ThrowIfCancellationRequested();
    // Like DiscardPartialBackupAsync this works during the call, so cancellation and I/O errors
    // are thrown from the call, while the refusal for a factory package comes back as a result.
    if (package.IsFactory())
        return Completed(OperationResult<>::Failure(FactoryDeleteRefused));
    DeletePackageFiles(package);
    return Completed(OperationResult<>::Success());
}

void FirmwareRepository::DeletePackageFiles(const FirmwarePackage& package) const {
    const QString factoryFolder = NormalizedPath(factoryFolder_);
    QStringList ownImages;
    QStringList imageFolders;
    for (const FirmwareImage& image : *package.Images()) {
        // Images in the factory folder are skipped even when the package is not marked as factory,
        // because a package may combine them with images of its own. With one image there and one
        // in a package folder below downloads, only that package folder remains in imageFolders.
        if (image.Path().isEmpty() || ContainingFolder(image.Path()) == factoryFolder)
            continue;
        ownImages.append(NormalizedPath(image.Path()));
        if (!imageFolders.contains(ContainingFolder(image.Path())))
            imageFolders.append(ContainingFolder(image.Path()));
    }
    // A downloaded package goes as a whole folder, which also takes the files that are not images.
    // In other cases only the images lying in the store are removed, and paths elsewhere are
    // passed over without an error.
    if (const auto downloadFolder = DownloadedPackageFolder(imageFolders)) {
        RemoveFolder(*downloadFolder);
        return;
    }
    for (const QString& image : ownImages) {
        if (IsStoreFile(image))
            RemoveEntry(image);
    }
}

std::optional<QString> FirmwareRepository::DownloadedPackageFolder(const QStringList& imageFolders) const {
    // Only a package whose own images share a single folder can be removed by folder. With none or
    // several, the images are handled one by one.
    if (imageFolders.size() != 1)
        return std::nullopt;
    const QFileInfo folder(imageFolders.first());
    // The parent is compared instead of a path prefix, so neither the downloads folder itself nor
    // anything deeper than its direct children qualifies. A link in that place does qualify, and
    // RemoveFolder then deletes just the link.
    if (ContainingFolder(folder.filePath()) != NormalizedPath(downloadsFolder_) ||
        (!folder.exists() && !folder.isSymLink()))
        return std::nullopt;
    return folder.filePath();
}

// A file the store may delete lies directly in the backups or imports folder, or in a real package folder
// directly below the downloads folder (not a link that leads elsewhere).
bool FirmwareRepository::IsStoreFile(const QString& path) const {
    const QString folder = ContainingFolder(path);
    if (folder == NormalizedPath(backupsFolder_) || folder == NormalizedPath(importsFolder_))
        return true;
    // The folder must be a direct child of downloads, so a file lying loose in the downloads
    // folder is not deleted. For a linked folder the file would really be elsewhere, which the
    // textual path does not show.
    return ContainingFolder(folder) == NormalizedPath(downloadsFolder_) && !QFileInfo(folder).isSymLink();
}

} // namespace Tarnwick::Services
