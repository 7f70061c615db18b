#include "Views/PackageNames.h"

#include "Resources/Strings/Lang.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Firmware/PackageFolderReader.h"

namespace Tarnwick::Views {

using Resources::Strings::Lang;

QString PackageNames::Shown(const QString& storedName) {
    const QString importSuffix = Services::FirmwareRepository::ImportDisplaySuffix;
    if (storedName.endsWith(importSuffix))
        return Lang::ImportedPackageNameTemplate().arg(storedName.chopped(importSuffix.size()));
    const QLatin1String downloadPrefix = Services::PackageFolderReader::DownloadDisplayPrefix;
    const QLatin1String downloadSuffix = Services::PackageFolderReader::DownloadDisplaySuffix;
    if (storedName.startsWith(downloadPrefix) && storedName.endsWith(downloadSuffix) &&
        storedName.size() > downloadPrefix.size() + downloadSuffix.size())
        return Lang::DownloadedPackageNameTemplate().arg(storedName.sliced(
            downloadPrefix.size(), storedName.size() - downloadPrefix.size() - downloadSuffix.size()));
    return storedName;
}

} // namespace Tarnwick::Views
