// Writes a firmware package through the flashing engine, for scripts/bench-flash-write.sh.
// usage: bench_flash_write <resource root> <port> <MAC> <baud rate> <offset> <image> [<offset> <image> ...]

#include "Services/Device/EspToolLocator.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Services/Device/EspToolService.h"
#include "Support/SimulatedPorts.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Tarnwick::Models;
using namespace Tarnwick::Services;

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Four fixed arguments followed by offset and image pairs make an even count: one image gives
    // 6, two give 8. An odd count means that an offset has no image.
    if (arguments.size() < 6 || arguments.size() % 2 != 0) {
        QTextStream(stderr)
            << "usage: bench_flash_write <resource root> <port> <MAC> <baud> <offset> <image> ...\n";
        return 2;
    }
    QList<FirmwareImage> images;
    // The pairs start at index 4, with the offset first and its file second. Base 0 lets an offset
    // be written as 0x10000 or as 65536.
    for (qsizetype index = 4; index + 1 < arguments.size(); index += 2)
        images << FirmwareImage(arguments[index + 1], arguments[index].toLongLong(nullptr, 0),
                                QFileInfo(arguments[index + 1]).size(), QString());
    const FirmwarePackage package(QStringLiteral("bench"), QStringLiteral("Benchmark"), QStringLiteral("1"),
                                  QStringLiteral("ESP32"), false, false,
                                  std::make_shared<const QList<FirmwareImage>>(images));
    const DeviceInfo device(SerialDevice(arguments[1], std::nullopt, std::nullopt, QString()),
                            QStringLiteral("ESP32"), 0, arguments[2], arguments[3].toInt());

    EspToolService service(std::make_shared<EspToolLocator>(arguments[0]),
                           std::make_shared<EspToolProcessRunner>(), {},
                           Tarnwick::Tests::SimulatedPortExists);
    // Wait hands back the result only once the write has ended, so the device, the package and the
    // service in this scope outlive the operation that uses them.
    const auto result =
        Tarnwick::Tests::TaskWaiter::Wait(service.WriteFirmwareAsync(device, package, nullptr, {}));
    // A failed write exits with 1 and a wrong command line with 2, so a calling script can tell
    // them apart.
    if (!result.IsSuccess()) {
        QTextStream(stderr) << result.ToString() << '\n';
        return 1;
    }
    return 0;
}
