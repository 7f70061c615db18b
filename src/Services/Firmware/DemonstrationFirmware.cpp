#include "Services/Firmware/DemonstrationFirmware.h"

#include <QDir>
#include <QFileInfo>

namespace Tarnwick::Services {

DemonstrationFirmware::DemonstrationFirmware(const QString& factoryFolder, bool toolIsSimulator)
    : folder_(QFileInfo(factoryFolder).canonicalFilePath())
    , toolIsSimulator_(toolIsSimulator) {
    // A folder that cannot be resolved yet is compared by its clean absolute path.
    if (folder_->isEmpty())
        folder_ = QDir::cleanPath(QFileInfo(factoryFolder).absoluteFilePath());
}

bool DemonstrationFirmware::Refuses(const Models::FirmwarePackage& package) const {
    if (!folder_ || toolIsSimulator_ || !package.Images())
        return false;
    for (const Models::FirmwareImage& image : *package.Images())
        if (IsInFolder(image.Path()))
            return true;
    return false;
}

// By the canonical path, so that a link to an image of the package counts as that image.
bool DemonstrationFirmware::IsInFolder(const QString& imagePath) const {
    const QFileInfo image(imagePath);
    const QString resolved = image.canonicalFilePath();
    const QString path = resolved.isEmpty() ? QDir::cleanPath(image.absoluteFilePath()) : resolved;
    return path.startsWith(*folder_ + QLatin1Char('/'));
}

} // namespace Tarnwick::Services
