#pragma once

#include <exception>

namespace Tarnwick::Services {

// Raised where an operation ends because its caller cancelled it.
class OperationCanceledError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

} // namespace Tarnwick::Services
