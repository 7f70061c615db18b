/*
 * Holds one image entry read from JSON, with its file name, offset, size and SHA-256 digest, and
 * offers it as text and as a hash value. The offset and digest stay text just as they were read;
 * nothing here parses or checks them.
 */
#include "Services/Firmware/FactoryImage.h"

#include "Models/RecordHash.h"
#include "Models/RecordText.h"
#include "Services/Json/JsonReading.h"

namespace Tarnwick::Services {

FactoryImage::FactoryImage(std::optional<QString> file, std::optional<QString> offset, qint64 size,
                           std::optional<QString> sha256)
    : file_(std::move(file))
    , offset_(std::move(offset))
    , size_(size)
    , sha256_(std::move(sha256)) {}

FactoryImage FactoryImage::FromJson(const QJsonObject& object) {
    return FactoryImage(JsonReading::Text(object, u"File"), JsonReading::Text(object, u"Offset"),
                        JsonReading::Int64(object, u"Size"), JsonReading::Text(object, u"Sha256"));
}

QString FactoryImage::ToString() const {
    return Models::RecordText(QStringLiteral("FactoryImage"))
        .Add(QStringLiteral("File"), file_)
        .Add(QStringLiteral("Offset"), offset_)
        .Add(QStringLiteral("Size"), size_)
        .Add(QStringLiteral("Sha256"), sha256_)
        .ToString();
}

size_t qHash(const FactoryImage& image, size_t seed) {
    // Each step's result seeds the next, so all four fields and their order shape the hash. Images
    // that count as equal must agree in every one of them.
    seed = qHashMulti(seed, QStringLiteral("FactoryImage"), image.Size());
    seed = Models::HashOptional(image.File(), seed);
    seed = Models::HashOptional(image.Offset(), seed);
    return Models::HashOptional(image.Sha256(), seed);
}

} // namespace Tarnwick::Services
