#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Tarnwick::Services {

// Who the application is and where its own files live: the title every page shows, the names QSettings and
// the per-user data folder are kept under, the resource folder installed beside the executable and the
// artwork in it.
class ApplicationIdentity {
public:
    static inline const QString Title = QStringLiteral("Tarnwick Updater");
    static inline const QString OrganizationName = QStringLiteral("Tarnwick");
    static inline const QString ApplicationName = QStringLiteral("tarnwick-updater");
    // The resource folder as installed (share/tarnwick under the prefix) and as staged in the build tree.
    static inline const QString ResourceFolderBesideBinaries = QStringLiteral("../share/tarnwick");
    static inline const QString ImagesFolderName = QStringLiteral("Images");
    static inline const QString LogoFileName = QStringLiteral("thermometer.svg");

    // Organisation and application name, read by QSettings and the per-user data folder.
    static void Apply();

    // The resource folder beside the running executable, or none when there is no such folder.
    static std::optional<QString> ResourceFolder();
    // A picture of the resource folder's Images folder; empty when the resource folder is missing.
    static QUrl ImageUrl(const QString& fileName);
    // The per-user data folder, read anew at every call.
    static QString DataFolder();
};

} // namespace Tarnwick::Services
