#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// Raised when a file the operation needs is missing.
class FileNotFoundError : public std::runtime_error {
public:
    FileNotFoundError(const QString& message, QString fileName)
        : std::runtime_error(message.toStdString())
        , fileName_(std::move(fileName)) {}

    const QString& FileName() const { return fileName_; }

private:
    QString fileName_;
};

} // namespace Tarnwick::Services
