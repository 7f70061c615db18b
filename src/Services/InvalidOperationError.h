#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// Raised when the operation cannot run in the current state.
class InvalidOperationError : public std::runtime_error {
public:
    explicit InvalidOperationError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace Tarnwick::Services
