/*
 * Builds the probe result from values taken as they are, and derives a text form and a hash from
 * its five fields.
 */
#include "Models/DeviceInfo.h"

#include "Models/RecordText.h"

namespace Tarnwick::Models {

DeviceInfo::DeviceInfo(Models::SerialDevice serialDevice, QString chip, qint64 flashSizeBytes,
                       QString macAddress, int baudRate)
    : serialDevice_(std::move(serialDevice))
    , chip_(std::move(chip))
    , flashSizeBytes_(flashSizeBytes)
    , macAddress_(std::move(macAddress))
    , baudRate_(baudRate) {}

QString DeviceInfo::ToString() const {
    return RecordText(QStringLiteral("DeviceInfo"))
        .Add(QStringLiteral("SerialDevice"), serialDevice_.ToString())
        .Add(QStringLiteral("Chip"), chip_)
        .Add(QStringLiteral("FlashSizeBytes"), flashSizeBytes_)
        .Add(QStringLiteral("MacAddress"), macAddress_)
        .Add(QStringLiteral("BaudRate"), baudRate_)
        .ToString();
}

// Covers the same five fields as the defaulted equality, so equal objects get equal hashes. The
// type's name is mixed in first, which sets these hashes apart from those of other records with
// like values.
size_t qHash(const DeviceInfo& info, size_t seed) {
    return qHashMulti(seed, QStringLiteral("DeviceInfo"), info.SerialDevice(), info.Chip(),
                      info.FlashSizeBytes(), info.MacAddress(), info.BaudRate());
}

} // namespace Tarnwick::Models
