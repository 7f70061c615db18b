/*
 * Parses and writes single JSON values by wrapping them in a one-element array, and builds objects
 * by hand so that their members keep the order of the list.
 */
#include "Services/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Tarnwick::Services {

// QJsonDocument reads only objects and arrays, so the text is read as the single element of an array.
std::optional<QJsonValue> JsonText::Parse(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    // The text 1,2 parses as two elements and an empty text as none, so both are refused although
    // the array is valid.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

QByteArray JsonText::Write(const QJsonValue& value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Strips the array's brackets: [5] becomes 5.
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray JsonText::WriteObject(const QList<Member>& members) {
    QByteArray text = "{";
    for (const auto& [name, value] : members) {
        if (text.size() > 1)
            text += ',';
        text += Write(name) + ':' + Write(value);
    }
    return text + '}';
}

// Returns the first match in key order, so "ID" wins over "id" when an object holds both.
QJsonValue JsonText::MemberIgnoringCase(const QJsonObject& object, const QString& name) {
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (member.key().compare(name, Qt::CaseInsensitive) == 0)
            return member.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace Tarnwick::Services
