#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace Tarnwick::Services {

// Compact JSON text with the members of an object in a given order, which QJsonObject (sorted by name)
// cannot keep.
class JsonWriting {
public:
    using Member = std::pair<QString, QJsonValue>;

    // A value as compact JSON text.
    static QByteArray Write(const QJsonValue& value);
    // An object as compact JSON text, its members in the given order.
    static QByteArray WriteObject(const QList<Member>& members);
};

} // namespace Tarnwick::Services
