#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace Tarnwick::Tests {

// The simulator's /dev/ttySIM<n> ports are names without a device entry: such a port exists while the
// simulator keeps a device for it (in $TARNWICK_ESPTOOL_SIM_DIR/ttySIM<n>). Any other port exists as a real
// one does.
inline bool SimulatedPortExists(const QString& portName) {
    const QString name = QFileInfo(portName).fileName();
    if (!name.startsWith(QLatin1String("ttySIM")))
        return QFileInfo::exists(portName);
    const QDir root(qEnvironmentVariable("TARNWICK_ESPTOOL_SIM_DIR"));
    return QFileInfo::exists(root.filePath(name + QStringLiteral("/device.ini")));
}

} // namespace Tarnwick::Tests
