/*
 * Fills a firmware image's description and turns it into text or a hash; the file at the path is
 * not opened here, so size and digest are the caller's word.
 */
#include "Models/FirmwareImage.h"

#include "Models/RecordText.h"

namespace Tarnwick::Models {

FirmwareImage::FirmwareImage(QString path, qint64 offset, qint64 size, QString sha256)
    : path_(std::move(path))
    , offset_(offset)
    , size_(size)
    , sha256_(std::move(sha256)) {}

QString FirmwareImage::ToString() const {
    return RecordText(QStringLiteral("FirmwareImage"))
        .Add(QStringLiteral("Path"), path_)
        .Add(QStringLiteral("Offset"), offset_)
        .Add(QStringLiteral("Size"), size_)
        .Add(QStringLiteral("Sha256"), sha256_)
        .ToString();
}

// Uses the four fields that equality compares; a field left out of equality must stay out of here
// too.
size_t qHash(const FirmwareImage& image, size_t seed) {
    return qHashMulti(seed, QStringLiteral("FirmwareImage"), image.Path(), image.Offset(), image.Size(),
                      image.Sha256());
}

} // namespace Tarnwick::Models
