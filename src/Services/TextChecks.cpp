/*
 * Tests text by UTF-16 code values or by what trimming leaves, with no state and no locale.
 */
#include "Services/TextChecks.h"

#include <algorithm>

namespace Tarnwick::Services {

// The absent case is tested first, because dereferencing an empty optional is undefined.
bool TextChecks::IsBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

bool TextChecks::IsHexDigit(QChar character) {
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F');
}

bool TextChecks::IsHexDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), IsHexDigit);
}

} // namespace Tarnwick::Services
