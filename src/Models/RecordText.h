#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Tarnwick::Models {

// Builds the readable text form of a record: "Type { Name = value, ... }". An absent value is written as
// nothing. The form serves diagnostics only; nothing parses it.
class RecordText {
public:
    explicit RecordText(QString typeName)
        : typeName_(std::move(typeName)) {}

    RecordText& Add(const QString& name, const QString& value) {
        members_.append(name + QStringLiteral(" = ") + value);
        return *this;
    }
    RecordText& Add(const QString& name, const char* value) { return Add(name, QString::fromUtf8(value)); }
    RecordText& Add(const QString& name, bool value) {
        return Add(name, value ? QStringLiteral("True") : QStringLiteral("False"));
    }
    RecordText& Add(const QString& name, int value) { return Add(name, QString::number(value)); }
    RecordText& Add(const QString& name, qint64 value) { return Add(name, QString::number(value)); }
    RecordText& Add(const QString& name, double value) { return Add(name, QString::number(value)); }
    template <typename T>
    RecordText& Add(const QString& name, const std::optional<T>& value) {
        return value ? Add(name, *value) : Add(name, QString());
    }

    QString ToString() const {
        return typeName_ + QStringLiteral(" { ") + members_.join(QStringLiteral(", ")) + QStringLiteral(" }");
    }

private:
    QString typeName_;
    QStringList members_;
};

} // namespace Tarnwick::Models
