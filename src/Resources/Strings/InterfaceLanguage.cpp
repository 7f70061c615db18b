#include "Resources/Strings/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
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
// Qt's own texts (the file dialogs' buttons): Qt's catalogue of the language, and the few texts of Qt's
// dialogs that it leaves out. English needs neither.
const QString QtCatalogueTemplate = QStringLiteral("qt_%1");
const QString QtDialogTextsPathTemplate = QStringLiteral(":/tarnwick/i18n/qtdialogs_%1.qm");

struct InstalledLanguage {
    // Owned by the application object, so they go with it; the pointers then turn null.
    QList<QPointer<QTranslator>> translators;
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

QList<QPointer<QTranslator>> LoadTranslators(const QString& code) {
    QList<QPointer<QTranslator>> translators;
    auto* ours = new QTranslator(QCoreApplication::instance());
    if (!ours->load(TranslationPathTemplate.arg(code)))
        qCWarning(lcStrings, "Interface texts for \"%s\" are missing; English fallbacks are shown.",
                  qPrintable(code));
    translators.append(ours);
    if (code == EnglishCode)
        return translators;
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QtCatalogueTemplate.arg(code), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qCWarning(lcStrings,
                  "Qt's own texts for \"%s\" are missing (qt6-translations-l10n); its dialogs show "
                  "English.",
                  qPrintable(code));
    translators.append(qt);
    auto* dialogs = new QTranslator(QCoreApplication::instance());
    if (!dialogs->load(QtDialogTextsPathTemplate.arg(code)))
        qCWarning(lcStrings, "The texts of Qt's dialogs for \"%s\" are missing.", qPrintable(code));
    translators.append(dialogs);
    return translators;
}

} // namespace

void InterfaceLanguage::Switch(const QString& languageCode) {
    const QString code = SupportedCodeFor(languageCode);
    const QList<QPointer<QTranslator>> translators = LoadTranslators(code);
    // The new translators go in before the old ones leave, so no read falls through to the fallbacks.
    for (const QPointer<QTranslator>& translator : translators)
        QCoreApplication::installTranslator(translator);
    InstalledLanguage& installed = Installed();
    for (const QPointer<QTranslator>& translator : std::as_const(installed.translators)) {
        if (!translator)
            continue;
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    installed.translators = translators;
    installed.code = code;
    QLocale::setDefault(QLocale(code));
}

QString InterfaceLanguage::Current() {
    return Installed().code;
}

} // namespace Tarnwick::Resources::Strings
