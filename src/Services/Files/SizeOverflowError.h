#pragma once

#include <stdexcept>

namespace Tarnwick::Services {

// A bounded copy met more bytes than it may write.
class SizeOverflowError : public std::runtime_error {
public:
    SizeOverflowError()
        : std::runtime_error("The source holds more bytes than allowed.") {}
};

} // namespace Tarnwick::Services
