#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// Raised when the secure key store fails or does not answer in time. Its message never holds a secret.
class SecureKeyStoreError : public std::runtime_error {
public:
    explicit SecureKeyStoreError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace Tarnwick::Services
