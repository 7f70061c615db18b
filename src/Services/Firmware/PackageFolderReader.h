#pragma once

#include "Models/FirmwareImage.h"
#include "Models/FirmwarePackage.h"
#include "Models/OperationResult.h"
#include "Services/Async/CancellationToken.h"
#include "Services/Firmware/RemoteRelease.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// Reads a downloaded release's package folder back into a package, verified on every call, for the release
// download and the store's listing alike. A package folder, named by the release Id, holds ReleaseFileName
// (the release record as announced) and ApplicationImageFileName (the image); its three support images are
// those of the factory manifest in the factory folder.
class PackageFolderReader {
public:
    static constexpr qint64 MaxSizeBytes = 32 * 1024 * 1024;
    // A stored release record is a few hundred bytes; anything much larger is not one.
    static constexpr qint64 MaxReleaseRecordSize = 64 * 1024;
    static constexpr QLatin1String SupportedModel{"TW-T1"};
    static constexpr QLatin1String DownloadsFolderName{"Downloads"};
    static constexpr QLatin1String ReleaseFileName{"release.json"};
    static constexpr QLatin1String ApplicationImageFileName{"application.bin"};
    static constexpr QLatin1String DownloadIdPrefix{"download-"};
    // A downloaded package's name, as stored and logged; the pages show it in the interface language.
    static constexpr QLatin1String DownloadDisplayPrefix{"Firmware "};
    static constexpr QLatin1String DownloadDisplaySuffix{" (downloaded)"};

    using PackageResult = Models::OperationResult<Models::FirmwarePackage>;

    // The package stored in a package folder (or a staging folder), verified on every call.
    static QCoro::Task<PackageResult> LoadPackageAsync(QString packageFolder, QString factoryFolder,
                                                       CancellationToken token);
    // The three support images of the factory manifest, in the order of FlashLayout::SupportImageOffsets,
    // verified.
    static QCoro::Task<Models::OperationResult<Models::FirmwareImageList>>
    LoadFactorySupportImagesAsync(QString factoryFolder, CancellationToken token);
    // A release record that names a safe Id, a version, this device's model, a size within bounds and a
    // SHA-256 digest.
    static bool Valid(const std::optional<RemoteRelease>& release);
    static QCoro::Task<bool> HashMatchesAsync(QString path, QString expected, CancellationToken token);
    // Release ids that are safe as one folder name and one URL path segment.
    static const QRegularExpression& IdRegex();
};

} // namespace Tarnwick::Services
