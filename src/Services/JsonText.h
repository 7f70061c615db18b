#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Tarnwick::Services {

// JSON text beyond what QJsonDocument offers: any value at the top level (null included), objects
// written with their members in a given order, and member lookup that ignores letter case.
class JsonText {
public:
    using Member = std::pair<QString, QJsonValue>;

    // The value the whole text holds, or nothing when the text is not exactly one JSON value.
    static std::optional<QJsonValue> Parse(const QByteArray& text);
    // A value as compact JSON text.
    static QByteArray Write(const QJsonValue& value);
    // An object as compact JSON text, its members in the given order.
    static QByteArray WriteObject(const QList<Member>& members);
    // The member whose name equals the given one when letter case is ignored (ordinal comparison);
    // undefined when the object has none.
    static QJsonValue MemberIgnoringCase(const QJsonObject& object, const QString& name);
};

} // namespace Tarnwick::Services
