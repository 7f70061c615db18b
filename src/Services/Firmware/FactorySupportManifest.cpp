/*
 * Reads the same manifest text as FactoryManifest but keeps just the version and the image list,
 * taking the list through FactoryManifest::ImagesFromJson so that both views apply one set of
 * rules to the entries.
 */
#include "Services/Firmware/FactorySupportManifest.h"

#include "Models/RecordHash.h"
#include "Models/RecordText.h"
#include "Services/Json/JsonReading.h"

namespace Tarnwick::Services {

FactorySupportManifest::FactorySupportManifest(std::optional<QString> version, FactorySupportImageList images)
    : version_(std::move(version))
    , images_(std::move(images)) {}

std::optional<FactorySupportManifest> FactorySupportManifest::FromJson(const QByteArray& json) {
    const auto object = JsonReading::ParseObject(json);
    // Without an object there is nothing to dereference below, so the caller gets no manifest
    // rather than an empty one.
    if (!object)
        return std::nullopt;
    return FactorySupportManifest(JsonReading::Text(*object, u"Version"),
                                  FactoryManifest::ImagesFromJson(*object));
}

QString FactorySupportManifest::ToString() const {
    return Models::RecordText(QStringLiteral("FactorySupportManifest"))
        .Add(QStringLiteral("Version"), version_)
        .Add(QStringLiteral("Images"),
             images_ ? QStringLiteral("[%1 images]").arg(images_->size()) : QString())
        .ToString();
}

size_t qHash(const FactorySupportManifest& manifest, size_t seed) {
    seed = ::qHash(QStringLiteral("FactorySupportManifest"), seed);
    seed = Models::HashOptional(manifest.Version(), seed);
    // Must stay in step with operator==, which compares list pointers: copies of one manifest
    // share the list and hash alike under the same seed.
    return ::qHash(quintptr(manifest.Images().get()), seed);
}

} // namespace Tarnwick::Services
