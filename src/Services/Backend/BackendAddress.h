#pragma once

#include <QString>
#include <QUrl>

namespace Tarnwick::Services {

// The base address of the maker's backend, which serves the account operations, the flash reports and the
// firmware releases. For development and tests the environment variable TARNWICK_BACKEND_URL replaces it.
class BackendAddress {
public:
    static inline const QUrl BackendBaseAddress = QUrl(QStringLiteral("https://backend.tarnwick.com/"));
    static constexpr const char* OverrideVariable = "TARNWICK_BACKEND_URL";

    // The override when the variable is set, else BackendBaseAddress. Read it once, at start-up.
    static QUrl FromEnvironment();
    // An override must be an absolute https address, or http on the loopback interface (the local
    // stand-in), so the access token never travels in the clear over a network. Raises
    // InvalidOperationError for anything else. The result ends with a slash, so that request paths extend
    // its path instead of replacing its last segment.
    static QUrl ParseOverride(const QString& text);
};

} // namespace Tarnwick::Services
