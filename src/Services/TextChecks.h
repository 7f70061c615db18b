#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace Tarnwick::Services {

// The small tests of text that the services share.
class TextChecks {
public:
    // Absent, empty or white space only.
    static bool IsBlank(const std::optional<QString>& text);
    // 0-9, a-f or A-F; no other digit of any script.
    static bool IsHexDigit(QChar character);
    // Every character is a hexadecimal digit; true for an empty text.
    static bool IsHexDigits(QStringView text);
};

} // namespace Tarnwick::Services
