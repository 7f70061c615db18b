#pragma once

#include "Models/FirmwareImage.h"

#include <QString>

namespace Tarnwick::Models {

// A set of images written to the device in one run. Equality compares the image list by identity:
// two packages are equal only when they share the very same list.
class FirmwarePackage {
public:
    FirmwarePackage(QString id, QString displayName, QString version, QString chip, bool isFactory,
                    bool isConfirmedFullImage, FirmwareImageList images);

    const QString& Id() const { return id_; }
    const QString& DisplayName() const { return displayName_; }
    const QString& Version() const { return version_; }
    const QString& Chip() const { return chip_; }
    bool IsFactory() const { return isFactory_; }
    bool IsConfirmedFullImage() const { return isConfirmedFullImage_; }
    const FirmwareImageList& Images() const { return images_; }

    bool operator==(const FirmwarePackage&) const = default;
    QString ToString() const;

private:
    QString id_;
    QString displayName_;
    QString version_;
    QString chip_;
    bool isFactory_;
    bool isConfirmedFullImage_;
    FirmwareImageList images_;
};

size_t qHash(const FirmwarePackage& package, size_t seed = 0);

} // namespace Tarnwick::Models
