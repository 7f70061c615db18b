#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// The platform's store of secrets, one text per key. Calls are served in the order they were made, so a
// read made after a removal sees the entry gone. Failures raise SecureKeyStoreError.
class ISecureKeyStore {
public:
    virtual ~ISecureKeyStore() = default;

    // Absent when the store holds no entry under the key.
    virtual QCoro::Task<std::optional<QString>> ReadAsync(QString key) = 0;
    virtual QCoro::Task<void> WriteAsync(QString key, QString value) = 0;
    // Starts the removal and returns at once; its outcome is not reported.
    virtual void Remove(QString key) = 0;
};

} // namespace Tarnwick::Services
