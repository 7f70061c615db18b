#pragma once

#include "Services/Device/SerialDeviceDiscovery.h"
#include "Services/Firmware/DemonstrationFirmware.h"
#include "Services/Hosting/ServiceContainer.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace Tarnwick {

// What the build put in the resource folder (tools/ sets both): the demonstration package in the factory
// folder or the maker's, the esptool simulator in the tool slot or a real esptool.
struct ResourceBundle {
    bool demonstrationFirmware = TARNWICK_DEMONSTRATION_FIRMWARE;
    bool simulatorInToolSlot = TARNWICK_TOOL_SLOT_HOLDS_SIMULATOR;
};

// The service half of start-up: finds the application's resource folder and registers the ten services
// of the flashing engine, the port watch, the firmware store and the backend, each once, as a single
// instance behind its interface, with the one HTTP client the backend client and the release download
// share. Pages take their services from the container; it never makes pages or view models.
class CompositionRoot {
public:
    static inline const QString ResourcePathMissingMessage =
        QStringLiteral("The application's resource folder was not found beside the executable.");
    static constexpr std::chrono::seconds HttpTimeout{60};
    // Development settings of the port watch: the sysfs tree and the device folder it reads, by default the
    // machine's own /sys and /dev. scripts/run.sh points them at a simulated device.
    static inline const QString SysfsRootVariable = QStringLiteral("TARNWICK_SYSFS_ROOT");
    static inline const QString DeviceFolderVariable = QStringLiteral("TARNWICK_DEVICE_FOLDER");

    // Reads the resource folder and the backend address, then registers the services. Throws
    // InvalidOperationError with ResourcePathMissingMessage when the resource folder is missing.
    static std::unique_ptr<Services::ServiceContainer> ComposeServices();

    // Registers the services with a resource folder (none when it is missing), the backend's base address and
    // what the resource folder holds. Nothing is registered when the resource folder is missing.
    static void RegisterServices(Services::ServiceContainer& services,
                                 const std::optional<QString>& resourceFolder, const QUrl& backendBaseAddress,
                                 ResourceBundle bundle = ResourceBundle());

    // The demonstration package the flashing engine refuses to write to real hardware; none when the bundle
    // holds the maker's package.
    static Services::DemonstrationFirmware BundledDemonstration(const QString& resourceFolder,
                                                                ResourceBundle bundle);

    // The folder of the factory package inside the resource folder.
    static QString FactoryFolder(const QString& resourceFolder);

    // Where the port watch reads the ports: the development settings above, or /sys and /dev.
    static Services::SerialDeviceDiscovery::Sources PortSources(const QString& resourceFolder);

private:
    static QString RequireResourceFolder(const std::optional<QString>& resourceFolder);
};

} // namespace Tarnwick
