#pragma once

#include <QString>

#include <stdexcept>

namespace Tarnwick::Services {

// A failure of an HTTP request itself: name resolution, connection, the proxy, secure channel, protocol or
// a refused redirect. A status outside the success range is an answer, not this error.
class HttpRequestError : public std::runtime_error {
public:
    explicit HttpRequestError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    // The short class name callers hand out as a diagnostic.
    static QString ClassName() { return QStringLiteral("HttpRequestError"); }
};

} // namespace Tarnwick::Services
