#pragma once

#include <QRegularExpressionMatch>
#include <QString>

namespace Tarnwick::Views {

// Prepares a bundled legal document for the web view. A document holds one section per interface
// language; the cleaned document shows the section of the given language and hides the others, carries the
// style block of the appearance before every style anchor, has no script left, and names the end link by
// its address instead of its placeholder.
class LegalHtmlCleaner {
public:
    // A reserved address that never resolves; the documents reach it only through LegalReplaceFrom.
    static inline const QString LegalEndReachedUrl =
        QStringLiteral("https://legal.tarnwick.invalid/end-reached");

    // A section marker, <section lang="xx">, with the language code as the first group; any other attribute
    // the marker carries is dropped with it.
    static inline const QString LegalSectionPattern =
        QStringLiteral("<section\\s+lang\\s*=\\s*\"([a-z]{2})\"[^>]*>");
    static inline const QString LegalSectionPrefix = QStringLiteral("<section lang=\"");
    static inline const QString LegalSectionShownSuffix = QStringLiteral("\">");
    static inline const QString LegalSectionHiddenSuffix = QStringLiteral("\" hidden>");
    static inline const QString LegalStyleAnchor = QStringLiteral("<!--legal-style-->");
    // Every script element, also one whose end tag is missing (it then runs to the end of the text).
    static inline const QString LegalStripPattern = QStringLiteral("<script\\b.*?(?:</script\\s*>|$)");
    // The documents name the end link by a placeholder, so that its address lives in one place.
    static inline const QString LegalReplaceFrom = QStringLiteral("{{LegalEndReachedUrl}}");
    static inline const QString LegalReplaceTo = LegalEndReachedUrl;

    // The style block: background, text and link colour, in this order.
    static inline const QString LegalStyleText1 = QStringLiteral("<style>html,body{background:");
    static inline const QString LegalStyleText2 = QStringLiteral(";color:");
    static inline const QString LegalStyleText3 =
        QStringLiteral(";margin:0;padding:6px 10px;font:15px/1.5 sans-serif;overflow-wrap:anywhere}"
                       "h1{font-size:1.35em}h2{font-size:1.1em;margin-top:1.5em}a{color:");
    static inline const QString LegalStyleText4 =
        QStringLiteral(";font-weight:bold}section[hidden]{display:none}p.end{margin:2em 0 1em;"
                       "text-align:center}ul{padding-left:1.4em}</style>");
    static inline const QString LegalColor1Light = QStringLiteral("#FFFFFF");
    static inline const QString LegalColor1Dark = QStringLiteral("#1E1E1E");
    static inline const QString LegalColor2Light = QStringLiteral("#141414");
    static inline const QString LegalColor2Dark = QStringLiteral("#E1E1E1");
    static inline const QString LegalColor3Light = QStringLiteral("#0B57D0");
    static inline const QString LegalColor3Dark = QStringLiteral("#8AB4F8");

    // The document with the language's section shown, the style block of the appearance before every style
    // anchor, the scripts removed and the end link's address in place.
    static QString Clean(const QString& html, const QString& legalLanguage, bool dark);
    static QString BuildLegalStyle(bool dark);

private:
    static QString MarkLanguageSection(const QRegularExpressionMatch& match, const QString& legalLanguage);
};

} // namespace Tarnwick::Views
