#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// Raised when a file or folder cannot be created, read, written, renamed or deleted.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString& action, const QString& path, const QString& reason)
        : std::runtime_error(QStringLiteral("Cannot %1 %2: %3").arg(action, path, reason).toStdString()) {}
};

} // namespace Tarnwick::Services
