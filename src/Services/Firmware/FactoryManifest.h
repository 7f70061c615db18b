#pragma once

#include "Services/Firmware/FactoryImage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Tarnwick::Services {

// A read-only image list, compared by identity.
using FactoryImageList = std::shared_ptr<const QList<FactoryImage>>;

// The factory manifest as the store's listing reads it: the whole factory package. The file lies in the
// factory folder, the application's resource folder joined with FirmwareFolderName.
class FactoryManifest {
public:
    // The folder of firmware below the resource folder (factory package) and the data folder (backups,
    // imports, downloads).
    static constexpr QLatin1String FirmwareFolderName{"Firmware"};
    static constexpr QLatin1String ManifestFileName{"manifest.json"};

    FactoryManifest(std::optional<QString> id, std::optional<QString> displayName,
                    std::optional<QString> version, std::optional<QString> chip, FactoryImageList images);

    // Reads the manifest's text: none for the literal null; JsonError when it is not well-formed JSON or
    // a member has another JSON type than declared (a quoted Size, for one).
    static std::optional<FactoryManifest> FromJson(const QByteArray& json);
    // The image list of a parsed manifest, for both views of the manifest.
    static FactoryImageList ImagesFromJson(const QJsonObject& manifest);

    const std::optional<QString>& Id() const { return id_; }
    const std::optional<QString>& DisplayName() const { return displayName_; }
    const std::optional<QString>& Version() const { return version_; }
    const std::optional<QString>& Chip() const { return chip_; }
    // Absent (null) when the manifest has no image list.
    const FactoryImageList& Images() const { return images_; }

    bool operator==(const FactoryManifest&) const = default;
    QString ToString() const;

private:
    std::optional<QString> id_;
    std::optional<QString> displayName_;
    std::optional<QString> version_;
    std::optional<QString> chip_;
    FactoryImageList images_;
};

size_t qHash(const FactoryManifest& manifest, size_t seed = 0);

} // namespace Tarnwick::Services
