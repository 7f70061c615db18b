#pragma once

#include <exception>

namespace Tarnwick::Services {

// Raised into a coroutine whose object was destroyed while the coroutine waited, so that it unwinds without
// touching the object. The object's public coroutines end on it as cancelled.
class OwnerDestroyedError final : public std::exception {
public:
    const char* what() const noexcept override { return "The object of the operation was destroyed."; }
};

} // namespace Tarnwick::Services
