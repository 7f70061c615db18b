#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// Raised when the running platform cannot do what was asked.
class NotSupportedError : public std::runtime_error {
public:
    explicit NotSupportedError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace Tarnwick::Services
