#pragma once

#include <QString>

namespace Tarnwick::Services {

// The application's preferences entries (text values under text keys) in the user's QSettings store.
// Reading an absent key gives the default the reader passes. No entry is ever removed. The store holds the
// user's name and e-mail address: its folder and file are the user's alone (0700 and 0600), those an older
// version left readable by others included.
class AppPreferences {
public:
    // The confirmed interface language, one of the three language codes.
    static inline const QString AppLanguageKey = QStringLiteral("AppLanguage");
    // LegalAcceptedMarker once the licence terms are accepted.
    static inline const QString LegalAcceptedKey = QStringLiteral("LegalAccepted");
    // The time of that acceptance, in UTC, formatted with LegalAcceptedAtFormat.
    static inline const QString LegalAcceptedAtKey = QStringLiteral("LegalAcceptedAt");
    static inline const QString RegisteredNameKey = QStringLiteral("RegisteredName");
    static inline const QString RegisteredEmailKey = QStringLiteral("RegisteredEmail");

    static inline const QString PolishLanguageCode = QStringLiteral("pl");
    static inline const QString EnglishLanguageCode = QStringLiteral("en");
    static inline const QString GermanLanguageCode = QStringLiteral("de");

    static inline const QString LegalAcceptedMarker = QStringLiteral("accepted");
    static inline const QString LegalAcceptedAtFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");

    static QString Get(const QString& key, const QString& defaultValue);
    static void Set(const QString& key, const QString& value);
};

} // namespace Tarnwick::Services
