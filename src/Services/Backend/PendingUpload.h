/*
 * Holds a flash report as a value that can be compared and hashed, with no setters for its fields.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace Tarnwick::Services {

// One flash report waiting in the report queue.
class PendingUpload {
public:
    PendingUpload(QUuid id, QString email, QString macAddress, QString firmwareVersion, QDateTime createdAt);

    const QUuid& Id() const { return id_; }
    const QString& Email() const { return email_; }
    const QString& MacAddress() const { return macAddress_; }
    const QString& FirmwareVersion() const { return firmwareVersion_; }
    const QDateTime& CreatedAt() const { return createdAt_; }

    // Compares all five fields, so two reports of the same device and firmware still differ when
    // their ids do.
    bool operator==(const PendingUpload&) const = default;
    QString ToString() const;

private:
    QUuid id_;
    QString email_;
    QString macAddress_;
    QString firmwareVersion_;
    QDateTime createdAt_;
};

// Found through argument-dependent lookup when Qt's hash containers use the class as a key.
size_t qHash(const PendingUpload& upload, size_t seed = 0);

} // namespace Tarnwick::Services
