/*
 * Turns a package folder and the factory folder into a FirmwarePackage, ending with an error code
 * at the first check that fails. LoadPackageAsync reads the release record, tests it with Valid,
 * compares the image's size and digest with it, and last fetches the support images through
 * LoadFactorySupportImagesAsync. Sizes are compared before digests, because hashing has to read a
 * whole image. Error codes of the factory folder are passed on unchanged, which lets a caller tell
 * a damaged download from a damaged factory folder.
 */
#include "Services/Firmware/PackageFolderReader.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/Files/Sha256.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FactorySupportManifest.h"
#include "Services/Firmware/FlashLayout.h"
#include "Services/Json/JsonError.h"
#include "Services/TextChecks.h"

#include <QDir>
#include <QFileInfo>

namespace Tarnwick::Services {
namespace {

constexpr int MaxVersionLength = 64;
// A SHA-256 digest has 32 bytes, written as two hexadecimal digits each.
constexpr int DigestLength = 64;

using Models::FirmwareImage;
using Models::FirmwareImageList;
using Models::FirmwarePackage;
using Models::OperationResult;
using PackageResult = PackageFolderReader::PackageResult;

bool IsDigest(const std::optional<QString>& text) {
    return text && text->size() == DigestLength && TextChecks::IsHexDigits(*text);
}

// GCC 12 mishandles temporaries in conditions of coroutines, so the tests of files live in these helpers.
bool IsFile(const QString& path) {
    return QFileInfo(path).isFile();
}

bool HasLength(const QString& path, qint64 length) {
    return QFileInfo(path).size() == length;
}

// fileName() drops any folder part, so "sub/a.bin" or "../a.bin" differs from its own file name
// and is refused: a manifest can name files directly in the folder, not elsewhere.
bool IsPlainFileOfLength(const QString& folder, const QString& file, qint64 length) {
    const QFileInfo image(QDir(folder).filePath(file));
    return QFileInfo(file).fileName() == file && image.isFile() && image.size() == length;
}

// The first entry, in manifest order, whose offset denotes the given one.
std::optional<FactorySupportImage> EntryAt(const QList<FactorySupportImage>& entries, qint64 offset) {
    // Offsets are compared as numbers, so "0x8000" and "32768" both match 0x8000; an entry whose
    // offset does not parse is skipped.
    for (const auto& entry : entries) {
        qint64 parsed = 0;
        if (FlashLayout::TryParseOffset(entry.Offset(), parsed) && parsed == offset)
            return entry;
    }
    return std::nullopt;
}

} // namespace

// Anchored at both ends, 1 to 128 characters. No separator is allowed and the first character
// cannot be a dot, which rules out "..", hidden names and paths into other folders.
const QRegularExpression& PackageFolderReader::IdRegex() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_][A-Za-z0-9._-]{0,127}")));
    return pattern;
}

// Once this holds, callers dereference the release and its Id, Version and Sha256 without further
// tests, so a check dropped here would have to be made there. An absent Id becomes an empty text,
// which the pattern refuses.
bool PackageFolderReader::Valid(const std::optional<RemoteRelease>& release) {
    return release && IdRegex().match(release->Id().value_or(QString())).hasMatch() &&
           !TextChecks::IsBlank(release->Version()) && release->Version()->size() <= MaxVersionLength &&
           release->Model() == QString(SupportedModel) && release->SizeBytes() >= 1 &&
           release->SizeBytes() <= MaxSizeBytes && IsDigest(release->Sha256());
}

QCoro::Task<bool> PackageFolderReader::HashMatchesAsync(QString path, QString expected,
                                                        CancellationToken token) {
    // A malformed digest matches no file, and the file is not read for it.
    if (!IsDigest(expected))
        co_return false;
    QString actual;
    try {
        actual = co_await Sha256::HashFileAsync(path, token);
    } catch (const OperationCanceledError&) {
        // Handled first, so that the handler below cannot turn a cancellation into an IoError.
        throw;
    } catch (const std::runtime_error& error) {
        throw IoError(QString::fromStdString(error.what()));
    }
    co_return Sha256::DigestsEqual(actual, expected);
}

QCoro::Task<Models::OperationResult<FirmwareImageList>>
PackageFolderReader::LoadFactorySupportImagesAsync(QString factoryFolder, CancellationToken token) {
    using Result = OperationResult<FirmwareImageList>;
    const QString manifestPath = QDir(factoryFolder).filePath(FactoryManifest::ManifestFileName);
    if (!QFileInfo(manifestPath).isFile())
        co_return Result::Failure(Models::ErrorCodes::FactoryManifestMissing);
    auto readManifest = [manifestPath] {
        return FileAccess::ReadAll(manifestPath);
    };
    const QByteArray manifestText = co_await BackgroundWork::RunAsync(std::move(readManifest));
    const auto manifest = FactorySupportManifest::FromJson(manifestText);
    if (!manifest || !manifest->Images())
        co_return Result::Failure(Models::ErrorCodes::FactoryManifestInvalid);
    QList<FirmwareImage> images;
    // The loop follows the required offsets, not the manifest's entries: the result has the order
    // 0x1000, 0x8000, 0xE000 however the manifest is sorted, and entries at other offsets are
    // ignored.
    for (const qint64 offset : FlashLayout::SupportImageOffsets) {
        const auto entry = EntryAt(*manifest->Images(), offset);
        if (!entry || TextChecks::IsBlank(entry->File()) || TextChecks::IsBlank(entry->Sha256()))
            co_return Result::Failure(Models::ErrorCodes::FactorySupportMissing);
        const QString path = QDir(factoryFolder).filePath(*entry->File());
        const QString digest = *entry->Sha256();
        if (!IsPlainFileOfLength(factoryFolder, *entry->File(), entry->Size()))
            co_return Result::Failure(Models::ErrorCodes::FactorySupportInvalid);
        const bool matches = co_await HashMatchesAsync(path, digest, token);
        if (!matches)
            co_return Result::Failure(Models::ErrorCodes::FactorySupportInvalid);
        images.append(FirmwareImage(path, offset, entry->Size(), digest));
    }
    co_return Result::Success(std::make_shared<const QList<FirmwareImage>>(std::move(images)));
}

QCoro::Task<PackageResult> PackageFolderReader::LoadPackageAsync(QString packageFolder, QString factoryFolder,
                                                                 CancellationToken token) {
    const QDir folder(packageFolder);
    const QString releasePath = folder.filePath(ReleaseFileName);
    const QString imagePath = folder.filePath(ApplicationImageFileName);
    if (!IsFile(releasePath) || !IsFile(imagePath))
        co_return PackageResult::Failure(Models::ErrorCodes::PackageFilesMissing);
    auto readRelease = [releasePath] {
        return FileAccess::ReadAll(releasePath, {}, MaxReleaseRecordSize);
    };
    std::optional<RemoteRelease> release;
    // A torn or unreadable record becomes an error code instead of an exception.
    // RemoteFirmwareService::IsReplaceable takes this code as leave to download the release again.
    try {
        const QByteArray releaseText = co_await BackgroundWork::RunAsync(std::move(readRelease));
        release = RemoteRelease::FromJson(releaseText);
    } catch (const JsonError&) {
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    } catch (const IoError&) {
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    }
    // Valid has to come first, as the size comparison dereferences the release.
    if (!Valid(release) || !HasLength(imagePath, release->SizeBytes()))
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    const QString digest = *release->Sha256();
    const bool matches = co_await HashMatchesAsync(imagePath, digest, token);
    if (!matches)
        co_return PackageResult::Failure(Models::ErrorCodes::FirmwareIntegrityFailed);
    const auto support = co_await LoadFactorySupportImagesAsync(factoryFolder, token);
    // A success that carries no list is refused too; without an error code of its own it counts as
    // FactorySupportMissing.
    if (!support.IsSuccess() || !support.Value() || !*support.Value())
        co_return PackageResult::Failure(
            support.ErrorCode().value_or(QString(Models::ErrorCodes::FactorySupportMissing)));

    // The shared list is const, so it is copied before the application is added. The application
    // must stay last: that gives the order of FlashLayout::PackageOffsets, and
    // RemoteFirmwareService::HoldsRelease looks for it there.
    QList<FirmwareImage> images = **support.Value();
    images.append(FirmwareImage(imagePath, FlashLayout::ApplicationImageOffset, release->SizeBytes(),
                                *release->Sha256()));
    co_return PackageResult::Success(
        FirmwarePackage(DownloadIdPrefix + *release->Id(),
                        PackageFolderReader::DownloadDisplayPrefix + *release->Version() +
                            PackageFolderReader::DownloadDisplaySuffix,
                        *release->Version(), FlashLayout::SupportedChip, false, false,
                        std::make_shared<const QList<FirmwareImage>>(std::move(images))));
}

} // namespace Tarnwick::Services
