#include "Resources/Strings/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QtGlobal>

namespace Tarnwick::Resources::Strings {

namespace {

Q_LOGGING_CATEGORY(lcStrings, "tarnwick.strings")

const QString EnglishCode = QStringLiteral("en");
const QStringList KnownCodes{QStringLiteral("pl"), EnglishCode, QStringLiteral("de")};
const QString TranslationPathTemplate = QStringLiteral(":/tarnwick/i18n/tarnwick_%1.qm");

struct InstalledLanguage {
    // Owned by the application object, so it goes with it; the pointer then turns null.
    QPointer<QTranslator> translator;
    QString code;
};

InstalledLanguage& Installed() {
    static InstalledLanguage installed;
    return installed;
}

QString SupportedCodeFor(const QString& languageCode) {
    const QString language = languageCode.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    const QString lowered = language.toLower();
    return KnownCodes.contains(lowered) ? lowered : EnglishCode;
}

} // namespace

void InterfaceLanguage::Switch(const QString& languageCode) {
    const QString code = SupportedCodeFor(languageCode);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(TranslationPathTemplate.arg(code)))
        qCWarning(lcStrings, "Interface texts for \"%s\" are missing; English fallbacks are shown.",
                  qPrintable(code));
    // The new translator goes in before the old one leaves, so no read falls through to the fallbacks.
    QCoreApplication::installTranslator(translator);
    InstalledLanguage& installed = Installed();
    if (installed.translator) {
        QCoreApplication::removeTranslator(installed.translator);
        delete installed.translator;
    }
    installed.translator = translator;
    installed.code = code;
}

QString InterfaceLanguage::Current() {
    return Installed().code;
}

} // namespace Tarnwick::Resources::Strings
