/*
 * Parses JSON text with Qt and reads typed members out of the resulting objects. The typed readers
 * all look a member up through Member, then decide separately what a missing member, a null and a
 * wrong type mean. Only a wrong type, or a null where none is accepted, becomes a JsonError that
 * names the member.
 */
#include "Services/Json/JsonReading.h"

#include "Services/Json/JsonError.h"

#include <QJsonDocument>

#include <cmath>

namespace Tarnwick::Services {
namespace {

const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

JsonError TypeError(QStringView name, const char* expected) {
    return JsonError(QStringLiteral("The member %1 is not a %2.").arg(name, QLatin1String(expected)));
}

} // namespace

// Qt's parser takes only objects and arrays as the root, so the text is read as the one element of an array.
QJsonValue JsonReading::ParseValue(const QByteArray& json) {
    // Qt would meet the byte order mark after the added '[' and reject it there, so its three
    // bytes are cut off first.
    const QByteArray text = json.startsWith(Utf8ByteOrderMark) ? json.mid(Utf8ByteOrderMark.size()) : json;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    // The count matters as much as the syntax: the text 1,2 becomes the valid array [1,2] and an
    // empty text becomes [], yet neither is one value.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw JsonError(QStringLiteral("The text is not one JSON value: %1").arg(error.errorString()));
    return document.array().first();
}

std::optional<QJsonObject> JsonReading::ParseObject(const QByteArray& json) {
    const QJsonValue root = ParseValue(json);
    if (root.isNull())
        return std::nullopt;
    return Object(root);
}

// The loop runs to the end, so when several names differ only in case the last one in key order
// wins: of "ID" and "id", the value of "id".
std::optional<QJsonValue> JsonReading::Member(const QJsonObject& object, QStringView name) {
    std::optional<QJsonValue> found;
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (member.key().compare(name, Qt::CaseInsensitive) == 0)
            found = member.value();
    }
    return found;
}

std::optional<QString> JsonReading::Text(const QJsonObject& object, QStringView name) {
    const auto value = Member(object, name);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isString())
        throw TypeError(name, "string");
    return value->toString();
}

bool JsonReading::Flag(const QJsonObject& object, QStringView name) {
    const auto value = Member(object, name);
    if (!value)
        return false;
    if (!value->isBool())
        throw TypeError(name, "boolean");
    return value->toBool();
}

qint64 JsonReading::Int64(const QJsonObject& object, QStringView name) {
    const auto value = Member(object, name);
    if (!value)
        return 0;
    const double number = value->toDouble();
    if (!value->isDouble() || number != std::trunc(number) || std::abs(number) > 9.2e18)
        throw TypeError(name, "64-bit integer number");
    return value->toInteger();
}

std::optional<QJsonArray> JsonReading::Array(const QJsonObject& object, QStringView name) {
    const auto value = Member(object, name);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isArray())
        throw TypeError(name, "array");
    return value->toArray();
}

QJsonObject JsonReading::Object(const QJsonValue& value) {
    if (!value.isObject())
        throw JsonError(QStringLiteral("An object was expected."));
    return value.toObject();
}

} // namespace Tarnwick::Services
