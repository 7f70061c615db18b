#include "Services/Json/JsonWriting.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Tarnwick::Services {

// QJsonDocument writes only objects and arrays, so the value is written as the one element of an array.
QByteArray JsonWriting::Write(const QJsonValue& value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray JsonWriting::WriteObject(const QList<Member>& members) {
    QByteArray text = "{";
    for (const auto& [name, value] : members) {
        if (text.size() > 1)
            text += ',';
        text += Write(name) + ':' + Write(value);
    }
    return text + '}';
}

} // namespace Tarnwick::Services
