/*
 * Gives a port change its text form and its hash, both built from the kind and the device.
 */
#include "Services/Device/SerialDeviceChange.h"

#include "Models/RecordText.h"

#include <QHashFunctions>

namespace Tarnwick::Services {

QString SerialDeviceChangeKindName(SerialDeviceChangeKind kind) {
    switch (kind) {
    case SerialDeviceChangeKind::Existing:
        return QStringLiteral("Existing");
    case SerialDeviceChangeKind::Added:
        return QStringLiteral("Added");
    case SerialDeviceChangeKind::Removed:
        return QStringLiteral("Removed");
    }
    // Reached only by a value outside the enumerators: 7 cast to the type yields "7". Without a
    // default label, compilers can warn about an enumerator that has no case.
    return QString::number(static_cast<std::int32_t>(kind));
}

SerialDeviceChange::SerialDeviceChange(SerialDeviceChangeKind kind, Models::SerialDevice device)
    : kind_(kind)
    , device_(std::move(device)) {}

QString SerialDeviceChange::ToString() const {
    return Models::RecordText(QStringLiteral("SerialDeviceChange"))
        .Add(QStringLiteral("Kind"), SerialDeviceChangeKindName(kind_))
        .Add(QStringLiteral("Device"), device_.ToString())
        .ToString();
}

size_t qHash(const SerialDeviceChange& change, size_t seed) {
    // Takes both fields the defaulted comparison looks at, so equal changes hash alike.
    return qHashMulti(seed, QStringLiteral("SerialDeviceChange"), static_cast<std::int32_t>(change.Kind()),
                      change.Device());
}

} // namespace Tarnwick::Services
