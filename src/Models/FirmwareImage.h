#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace Tarnwick::Models {

// One image file of a firmware package and where it goes in flash.
class FirmwareImage {
public:
    FirmwareImage(QString path, qint64 offset, qint64 size, QString sha256);

    const QString& Path() const { return path_; }
    qint64 Offset() const { return offset_; }
    qint64 Size() const { return size_; }
    const QString& Sha256() const { return sha256_; }

    bool operator==(const FirmwareImage&) const = default;
    QString ToString() const;

private:
    QString path_;
    qint64 offset_;
    qint64 size_;
    QString sha256_;
};

size_t qHash(const FirmwareImage& image, size_t seed = 0);

// A read-only image list; lists are compared by identity, not by content.
using FirmwareImageList = std::shared_ptr<const QList<FirmwareImage>>;

inline size_t qHash(const FirmwareImageList& images, size_t seed = 0) {
    return ::qHash(quintptr(images.get()), seed);
}

} // namespace Tarnwick::Models
