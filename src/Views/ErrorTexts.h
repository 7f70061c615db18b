#pragma once

#include <QString>

#include <optional>

namespace Tarnwick::Views {

// The user's text of each error code the services return (Models::ErrorCodes, HTTP statuses included), read
// from Lang in the interface language. A code no service returns, or none, is shown in the unknown-error
// template.
class ErrorTexts final {
public:
    static QString For(const std::optional<QString>& code);

private:
    ErrorTexts() = delete;
    static std::optional<QString> ForHttpStatus(const QString& code);
};

} // namespace Tarnwick::Views
