#pragma once

#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FactorySupportImage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Tarnwick::Services {

// A read-only image list, compared by identity.
using FactorySupportImageList = FactoryImageList;

// The factory manifest as the release download reads it: the factory version and the image entries; every
// other member of the file is ignored. File names and rules: FactoryManifest.
class FactorySupportManifest {
public:
    FactorySupportManifest(std::optional<QString> version, FactorySupportImageList images);

    // Reads the manifest's text: none for the literal null; JsonError when it is not well-formed JSON or
    // a member has another JSON type than declared.
    static std::optional<FactorySupportManifest> FromJson(const QByteArray& json);

    const std::optional<QString>& Version() const { return version_; }
    // Absent (null) when the manifest has no image list.
    const FactorySupportImageList& Images() const { return images_; }

    bool operator==(const FactorySupportManifest&) const = default;
    QString ToString() const;

private:
    std::optional<QString> version_;
    FactorySupportImageList images_;
};

size_t qHash(const FactorySupportManifest& manifest, size_t seed = 0);

} // namespace Tarnwick::Services
