// Stands in the flashing tool's slot when no real esptool is bundled. Besides the tool's own command line it
// takes three commands of its own that manage simulated devices:
//   esptool sim-create /dev/ttySIM<n> [key=value ...]   create (or reset) a device with erased flash
//   esptool sim-set    /dev/ttySIM<n> key=value ...     change settings or inject faults
//   esptool sim-show   /dev/ttySIM<n>                   print the settings and the state folder
// Devices live in $TARNWICK_ESPTOOL_SIM_DIR/ttySIM<n>, or under the user's data folder when it is not set.

#include "EspToolSimulator.h"
#include "SimulatedDevice.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using Tarnwick::EspToolSim::EspToolSimulator;
using Tarnwick::EspToolSim::SimulatedDevice;

namespace {

const QString AdminUsage = QStringLiteral(
    "usage: esptool sim-create|sim-set|sim-show /dev/ttySIM<n> [key=value ...]\n"
    "keys: chip=<text> mac=<aa:bb:cc:dd:ee:ff> flash_size=<4MB|512KB|bytes> series=<4|5>\n"
    "      speedup=<factor, 1 real pace, 0 no waiting> bauds=<accepted rates, comma separated, empty: all>\n"
    "      mac_form=<colon|dash|bare|none: the MAC among the chip facts; none prints no MAC line>\n"
    "      stub=<yes|no: no runs without the stub upload, as for a chip in secure download mode>\n"
    "      fault.<any|flash_id|read_mac|read_flash|write_flash>=<fault[,fault...]>: each run takes the\n"
    "      first fault of the list, the last one stays; faults: %1\n");

int Fail(const QString& message) {
    QTextStream(stderr) << message << Qt::endl;
    return 2;
}

int Administer(const QString& command, const QStringList& arguments) {
    if (arguments.isEmpty() || !SimulatedDevice::FolderOf(arguments.front()))
        return Fail(AdminUsage.arg(SimulatedDevice::FaultNames.join(QLatin1String(", "))));
    const QString port = arguments.front();
    auto device = command == QLatin1String("sim-create") ? SimulatedDevice::Create(port, 0)
                                                         : SimulatedDevice::Open(port);
    if (!device)
        return Fail(QStringLiteral("no simulated device at %1").arg(port));
    for (const QString& setting : arguments.mid(1)) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        QString reason = QStringLiteral("expected key=value, got '%1'").arg(setting);
        if (equals < 0 || !device->Set(setting.left(equals), setting.mid(equals + 1), reason))
            return Fail(reason);
    }
    QTextStream(stdout) << device->Describe() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString first = arguments.value(0);
    if (first == QLatin1String("sim-create") || first == QLatin1String("sim-set") ||
        first == QLatin1String("sim-show"))
        return Administer(first, arguments.mid(1));
    return EspToolSimulator(arguments).Run();
}
