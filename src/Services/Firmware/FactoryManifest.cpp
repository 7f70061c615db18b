/*
 * Turns the factory manifest's JSON text into a record of four optional texts and a shared image
 * list, which FirmwareRepository::LoadFactory then checks and turns into a package. Parsing judges
 * only JSON types, so an absent member passes through here and is left to the caller.
 */
#include "Services/Firmware/FactoryManifest.h"

#include "Models/RecordHash.h"
#include "Models/RecordText.h"
#include "Services/Json/JsonReading.h"

namespace Tarnwick::Services {

FactoryManifest::FactoryManifest(std::optional<QString> id, std::optional<QString> displayName,
                                 std::optional<QString> version, std::optional<QString> chip,
                                 FactoryImageList images)
    : id_(std::move(id))
    , displayName_(std::move(displayName))
    , version_(std::move(version))
    , chip_(std::move(chip))
    , images_(std::move(images)) {}

std::optional<FactoryManifest> FactoryManifest::FromJson(const QByteArray& json) {
    const auto object = JsonReading::ParseObject(json);
    if (!object)
        return std::nullopt;
    return FactoryManifest(JsonReading::Text(*object, u"Id"), JsonReading::Text(*object, u"DisplayName"),
                           JsonReading::Text(*object, u"Version"), JsonReading::Text(*object, u"Chip"),
                           ImagesFromJson(*object));
}

// Also called by FactorySupportManifest::FromJson, so a change to the member name or the entry
// rules reaches both views.
FactoryImageList FactoryManifest::ImagesFromJson(const QJsonObject& manifest) {
    return JsonReading::RecordList<FactoryImage>(manifest, u"Images");
}

// Gives only the image count, so a list of three reads "[3 images]" and an empty one "[0 images]";
// an absent list passes a null string instead.
QString FactoryManifest::ToString() const {
    return Models::RecordText(QStringLiteral("FactoryManifest"))
        .Add(QStringLiteral("Id"), id_)
        .Add(QStringLiteral("DisplayName"), displayName_)
        .Add(QStringLiteral("Version"), version_)
        .Add(QStringLiteral("Chip"), chip_)
        .Add(QStringLiteral("Images"),
             images_ ? QStringLiteral("[%1 images]").arg(images_->size()) : QString())
        .ToString();
}

size_t qHash(const FactoryManifest& manifest, size_t seed) {
    seed = ::qHash(QStringLiteral("FactoryManifest"), seed);
    seed = Models::HashOptional(manifest.Id(), seed);
    seed = Models::HashOptional(manifest.DisplayName(), seed);
    seed = Models::HashOptional(manifest.Version(), seed);
    seed = Models::HashOptional(manifest.Chip(), seed);
    // Hashes the list's address, not its entries, because the defaulted operator== compares the
    // shared pointers; separate lists with equal entries make unequal manifests.
    return ::qHash(quintptr(manifest.Images().get()), seed);
}

} // namespace Tarnwick::Services
