/*
 * Builds a firmware package around a shared image list, and gives it a text form and a hash. The
 * text spells out the images one by one, while the hash, like equality, looks only at which list
 * is held.
 */
#include "Models/FirmwarePackage.h"

#include "Models/RecordText.h"

namespace Tarnwick::Models {

// A null list is replaced by a new empty one, so ToString can dereference it without a check. Two
// packages built from null therefore hold different lists and are unequal.
FirmwarePackage::FirmwarePackage(QString id, QString displayName, QString version, QString chip,
                                 bool isFactory, bool isConfirmedFullImage, FirmwareImageList images)
    : id_(std::move(id))
    , displayName_(std::move(displayName))
    , version_(std::move(version))
    , chip_(std::move(chip))
    , isFactory_(isFactory)
    , isConfirmedFullImage_(isConfirmedFullImage)
    , images_(images ? std::move(images) : std::make_shared<const QList<FirmwareImage>>()) {}

QString FirmwarePackage::ToString() const {
    QStringList images;
    // Two images come out as "[first, second]", an empty list as "[]".
    for (const auto& image : *images_)
        images.append(image.ToString());
    return RecordText(QStringLiteral("FirmwarePackage"))
        .Add(QStringLiteral("Id"), id_)
        .Add(QStringLiteral("DisplayName"), displayName_)
        .Add(QStringLiteral("Version"), version_)
        .Add(QStringLiteral("Chip"), chip_)
        .Add(QStringLiteral("IsFactory"), isFactory_)
        .Add(QStringLiteral("IsConfirmedFullImage"), isConfirmedFullImage_)
        .Add(QStringLiteral("Images"),
             QLatin1Char('[') + images.join(QStringLiteral(", ")) + QLatin1Char(']'))
        .ToString();
}

// The list enters as its address, so copies of a package hash alike, but the value does not carry
// over to another run.
size_t qHash(const FirmwarePackage& package, size_t seed) {
    return qHashMulti(seed, QStringLiteral("FirmwarePackage"), package.Id(), package.DisplayName(),
                      package.Version(), package.Chip(), package.IsFactory(), package.IsConfirmedFullImage(),
                      quintptr(package.Images().get()));
}

} // namespace Tarnwick::Models
