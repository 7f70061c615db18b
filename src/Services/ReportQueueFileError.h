#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// Raised when the report queue file cannot be read as a list of reports, or cannot be written.
class ReportQueueFileError : public std::runtime_error {
public:
    explicit ReportQueueFileError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace Tarnwick::Services
