/*
 * Converts a release record to JSON, display text and a hash value, and reads it back from JSON.
 * FromJson takes the texts as they come without judging their content, so a release can exist with
 * absent ones, which ToJson writes as null through JsonText. A new field has to be added by hand
 * to the reader, the writer, the text and the hash, while the defaulted equality picks it up by
 * itself.
 */
#include "Services/Firmware/RemoteRelease.h"

#include "Models/RecordHash.h"
#include "Models/RecordText.h"
#include "Services/Json/JsonReading.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Tarnwick::Services {
namespace {

// A JSON string with the writer's standard escaping, or null.
QByteArray JsonText(const std::optional<QString>& text) {
    if (!text)
        return QByteArrayLiteral("null");
    // QJsonDocument has an array or an object at its top level, so the text is wrapped in an array
    // and the two brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{*text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

RemoteRelease::RemoteRelease(std::optional<QString> id, std::optional<QString> version,
                             std::optional<QString> model, qint64 sizeBytes, std::optional<QString> sha256)
    : id_(std::move(id))
    , version_(std::move(version))
    , model_(std::move(model))
    , sizeBytes_(sizeBytes)
    , sha256_(std::move(sha256)) {}

std::optional<RemoteRelease> RemoteRelease::FromJson(const QByteArray& json) {
    const auto object = JsonReading::ParseObject(json);
    if (!object)
        return std::nullopt;
    return RemoteRelease(JsonReading::Text(*object, u"Id"), JsonReading::Text(*object, u"Version"),
                         JsonReading::Text(*object, u"Model"), JsonReading::Int64(*object, u"SizeBytes"),
                         JsonReading::Text(*object, u"Sha256"));
}

QByteArray RemoteRelease::ToJson() const {
    // Joined by hand because QJsonObject keeps its keys sorted, which would move Version to the
    // end.
    return QByteArrayLiteral("{\"Id\":") + JsonText(id_) + QByteArrayLiteral(",\"Version\":") +
           JsonText(version_) + QByteArrayLiteral(",\"Model\":") + JsonText(model_) +
           QByteArrayLiteral(",\"SizeBytes\":") + QByteArray::number(sizeBytes_) +
           QByteArrayLiteral(",\"Sha256\":") + JsonText(sha256_) + '}';
}

QString RemoteRelease::ToString() const {
    return Models::RecordText(QStringLiteral("RemoteRelease"))
        .Add(QStringLiteral("Id"), id_)
        .Add(QStringLiteral("Version"), version_)
        .Add(QStringLiteral("Model"), model_)
        .Add(QStringLiteral("SizeBytes"), sizeBytes_)
        .Add(QStringLiteral("Sha256"), sha256_)
        .ToString();
}

size_t qHash(const RemoteRelease& release, size_t seed) {
    // Covers the same fields as operator==, so equal releases hash alike.
    seed = qHashMulti(seed, QStringLiteral("RemoteRelease"), release.SizeBytes());
    seed = Models::HashOptional(release.Id(), seed);
    seed = Models::HashOptional(release.Version(), seed);
    seed = Models::HashOptional(release.Model(), seed);
    return Models::HashOptional(release.Sha256(), seed);
}

} // namespace Tarnwick::Services
