/*
 * Implements the construction, text form and hash of a queued flash report. Equality is defaulted
 * in the class, so the hash has to follow the same fields.
 */
#include "Services/Backend/PendingUpload.h"

#include "Models/RecordText.h"

#include <QHashFunctions>

namespace Tarnwick::Services {

PendingUpload::PendingUpload(QUuid id, QString email, QString macAddress, QString firmwareVersion,
                             QDateTime createdAt)
    : id_(id)
    , email_(std::move(email))
    , macAddress_(std::move(macAddress))
    , firmwareVersion_(std::move(firmwareVersion))
    , createdAt_(std::move(createdAt)) {}

// The time is written as ISO text down to the millisecond.
QString PendingUpload::ToString() const {
    return Models::RecordText(QStringLiteral("PendingUpload"))
        .Add(QStringLiteral("Id"), id_.toString(QUuid::WithoutBraces))
        .Add(QStringLiteral("Email"), email_)
        .Add(QStringLiteral("MacAddress"), macAddress_)
        .Add(QStringLiteral("FirmwareVersion"), firmwareVersion_)
        .Add(QStringLiteral("CreatedAt"), createdAt_.toString(Qt::ISODateWithMs))
        .ToString();
}

// Covers each field that operator== compares, so equal reports hash alike. A field left out of the
// comparison must be left out here too, or equal reports could land in different buckets.
size_t qHash(const PendingUpload& upload, size_t seed) {
    return qHashMulti(seed, QStringLiteral("PendingUpload"), upload.Id(), upload.Email(), upload.MacAddress(),
                      upload.FirmwareVersion(), upload.CreatedAt());
}

} // namespace Tarnwick::Services
