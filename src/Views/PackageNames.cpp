/*
 * Translates a stored package name by recognising its fixed English parts and putting the
 * remainder into a template in the interface language. The import suffix is tried first, then the
 * download pair, then the demonstration pair; a name that fits none is returned unchanged.
 */
#include "Views/PackageNames.h"

#include "Resources/Strings/Lang.h"
#include "Services/Firmware/DemonstrationFirmware.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Firmware/PackageFolderReader.h"

namespace Tarnwick::Views {

using Resources::Strings::Lang;

QString PackageNames::Shown(const QString& storedName) {
    const QString importSuffix = Services::FirmwareRepository::ImportDisplaySuffix;
    // Only the ending is tested, so the imported name in front of it may hold any text.
    if (storedName.endsWith(importSuffix))
        return Lang::ImportedPackageNameTemplate().arg(storedName.chopped(importSuffix.size()));
    using Services::PackageFolderReader;
    if (const auto version = Between(storedName, PackageFolderReader::DownloadDisplayPrefix,
                                     PackageFolderReader::DownloadDisplaySuffix))
        return Lang::DownloadedPackageNameTemplate().arg(*version);
    using Services::DemonstrationFirmware;
    if (const auto version =
            Between(storedName, DemonstrationFirmware::DisplayPrefix, DemonstrationFirmware::DisplaySuffix))
        return Lang::DemonstrationPackageNameTemplate().arg(*version);
    return storedName;
}

std::optional<QString> PackageNames::Between(const QString& name, QLatin1String prefix,
                                             QLatin1String suffix) {
    // The size test rejects an empty middle and a prefix and suffix that overlap. With a prefix of
    // 10 and a suffix of 1, a name of 11 characters gives nothing, and one of 14 gives the 3 from
    // position 10.
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    return name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
}

} // namespace Tarnwick::Views
