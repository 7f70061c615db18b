#pragma once

#include <QString>

namespace Tarnwick::Resources::Strings {

// The language of the interface texts that Lang reads. Switching it swaps the one translator this class
// installs and makes that language's QLocale the default, so that the dates and numbers of the alerts and
// of the file dialogs are written as the texts around them; file-name time stamps take the system's locale
// by name and stay as they are. Used from the UI thread only.
class InterfaceLanguage final {
public:
    // Installs the texts of "pl", "en" or "de"; a regional form such as "de-AT" or "pl_PL" picks its
    // language, and any other code picks English.
    static void Switch(const QString& languageCode);

    // The code of the installed texts, or the empty text before the first switch (Lang then gives its
    // English fallbacks).
    static QString Current();

private:
    InterfaceLanguage() = delete;
};

} // namespace Tarnwick::Resources::Strings
