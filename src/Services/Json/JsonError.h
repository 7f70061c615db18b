#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// A JSON text that is not well-formed, or whose members do not have the declared JSON types.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    // The short class name callers hand out as a diagnostic.
    static QString ClassName() { return QStringLiteral("JsonError"); }
};

} // namespace Tarnwick::Services
