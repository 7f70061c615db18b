#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// An input/output failure: a file that cannot be created, read, written, moved or deleted, or a response
// body whose transfer breaks off.
class IoError : public std::runtime_error {
public:
    explicit IoError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    // The short class name callers hand out as a diagnostic.
    static QString ClassName() { return QStringLiteral("IoError"); }
};

} // namespace Tarnwick::Services
