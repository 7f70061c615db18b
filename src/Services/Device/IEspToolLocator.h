#pragma once

#include <QString>

namespace Tarnwick::Services {

// Finds the flashing tool's executable for the running processor.
class IEspToolLocator {
public:
    virtual ~IEspToolLocator() = default;

    // Computes and checks the path anew at every call. Throws NotSupportedError or FileNotFoundError.
    virtual QString GetExecutablePath() const = 0;
};

} // namespace Tarnwick::Services
