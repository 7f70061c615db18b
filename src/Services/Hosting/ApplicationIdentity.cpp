/*
 * Gives Qt the application's names and works out its folders from them and from the executable's
 * place. Apply must run before DataFolder, because Qt builds AppDataLocation from both names.
 */
#include "Services/Hosting/ApplicationIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Tarnwick::Services {

void ApplicationIdentity::Apply() {
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setApplicationName(ApplicationName);
}

std::optional<QString> ApplicationIdentity::ResourceFolder() {
    // An executable in /opt/app/bin gives /opt/app/share/tarnwick; cleanPath removes the "bin/.."
    // step from the text without needing the folder to exist.
    const QString folder =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(ResourceFolderBesideBinaries));
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

QUrl ApplicationIdentity::ImageUrl(const QString& fileName) {
    const std::optional<QString> resources = ResourceFolder();
    if (!resources)
        return QUrl();
    return QUrl::fromLocalFile(QDir(*resources).filePath(ImagesFolderName + QLatin1Char('/') + fileName));
}

QString ApplicationIdentity::DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace Tarnwick::Services
