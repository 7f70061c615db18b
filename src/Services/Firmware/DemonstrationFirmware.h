#pragma once

#include "Models/FirmwarePackage.h"

#include <QString>

#include <optional>

namespace Tarnwick::Services {

// The demonstration package that a build without the maker's factory package puts in the factory folder:
// firmware for the simulated thermometer only. Its images, and the support images that downloaded releases
// take from the factory folder, go only to devices the simulator serves. The simulator serves its own ports
// alone and fails on any other, so with the simulator in the tool slot nothing is refused; with any other
// tool every device is real hardware, and every package holding such an image is refused.
class DemonstrationFirmware {
public:
    // The package's name as the build writes it into the factory manifest: prefix, version, suffix.
    static constexpr QLatin1String DisplayPrefix{"Factory firmware "};
    static constexpr QLatin1String DisplaySuffix{" (demonstration)"};

    // No demonstration package: nothing is refused.
    DemonstrationFirmware() = default;
    DemonstrationFirmware(const QString& factoryFolder, bool toolIsSimulator);

    // True when the package holds an image of the demonstration package and the tool is not the simulator.
    bool Refuses(const Models::FirmwarePackage& package) const;

private:
    bool IsInFolder(const QString& imagePath) const;

    std::optional<QString> folder_;
    bool toolIsSimulator_ = true;
};

} // namespace Tarnwick::Services
