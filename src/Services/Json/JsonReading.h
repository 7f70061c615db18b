#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace Tarnwick::Services {

// Strict JSON reading into records: member names match ignoring letter case, unknown members are ignored,
// a missing or null text is absent, a missing number is zero, and a member of another JSON type than
// declared is an error (JsonError), as is any text that is not well-formed JSON.
class JsonReading {
public:
    // The one value the whole text holds, whatever its type (null included).
    static QJsonValue ParseValue(const QByteArray& json);
    // The document's object, or none for the literal null; any other root is an error.
    static std::optional<QJsonObject> ParseObject(const QByteArray& json);

    static std::optional<QJsonValue> Member(const QJsonObject& object, QStringView name);
    static std::optional<QString> Text(const QJsonObject& object, QStringView name);
    // A JSON boolean; a missing member is false, null or any other type is an error.
    static bool Flag(const QJsonObject& object, QStringView name);
    // A JSON number holding a signed 64-bit integer; a quoted number is an error.
    static qint64 Int64(const QJsonObject& object, QStringView name);
    static std::optional<QJsonArray> Array(const QJsonObject& object, QStringView name);
    static QJsonObject Object(const QJsonValue& value);

    // A list of objects read by Record::FromJson, or null when the member is missing or null.
    template <typename Record>
    static std::shared_ptr<const QList<Record>> RecordList(const QJsonObject& object, QStringView name) {
        const auto entries = Array(object, name);
        if (!entries)
            return nullptr;
        QList<Record> records;
        for (const QJsonValue& entry : *entries)
            records.append(Record::FromJson(Object(entry)));
        return std::make_shared<const QList<Record>>(std::move(records));
    }
};

} // namespace Tarnwick::Services
