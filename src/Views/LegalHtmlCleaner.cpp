/*
 * Rewrites one legal document in a fixed order: it rebuilds each section marker as shown or
 * hidden, puts the style block in front of the anchors, strips the scripts and finally fills in
 * the end link's address. Nothing is kept between calls except the two expressions, compiled once
 * on first use.
 */
#include "Views/LegalHtmlCleaner.h"

#include <QRegularExpression>

namespace Tarnwick::Views {

namespace {

const QRegularExpression& SectionExpression() {
    static const QRegularExpression expression(LegalHtmlCleaner::LegalSectionPattern,
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression& StripExpression() {
    static const QRegularExpression expression(LegalHtmlCleaner::LegalStripPattern,
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

} // namespace

QString LegalHtmlCleaner::Clean(const QString& html, const QString& legalLanguage, bool dark) {
    QString cleaned;
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch& match : SectionExpression().globalMatch(html)) {
        // Copies the text between markers. With markers at 100 to 119 and 300 to 319, the loop
        // copies 0 to 100 and 119 to 300, and the line after it copies from 319 on.
        cleaned += QStringView(html).sliced(copiedUpTo, match.capturedStart() - copiedUpTo);
        cleaned += MarkLanguageSection(match, legalLanguage);
        copiedUpTo = match.capturedEnd();
    }
    cleaned += QStringView(html).sliced(copiedUpTo);

    // The anchor stays behind the block, so cleaning a cleaned document would insert a second
    // block.
    cleaned.replace(LegalStyleAnchor, BuildLegalStyle(dark) + LegalStyleAnchor);
    cleaned.remove(StripExpression());
    cleaned.replace(LegalReplaceFrom, LegalReplaceTo);
    return cleaned;
}

QString LegalHtmlCleaner::MarkLanguageSection(const QRegularExpressionMatch& match,
                                              const QString& legalLanguage) {
    // The pattern ignores case, so both codes are lowered: "EN" matches "en". A longer code such
    // as "en-GB" equals no two-letter code and hides every section.
    const QString code = match.captured(1).toLower();
    const bool shown = code == legalLanguage.toLower();
    return LegalSectionPrefix + code + (shown ? LegalSectionShownSuffix : LegalSectionHiddenSuffix);
}

QString LegalHtmlCleaner::BuildLegalStyle(bool dark) {
    return LegalStyleText1 + (dark ? LegalColor1Dark : LegalColor1Light) + LegalStyleText2 +
           (dark ? LegalColor2Dark : LegalColor2Light) + LegalStyleText3 +
           (dark ? LegalColor3Dark : LegalColor3Light) + LegalStyleText4;
}

} // namespace Tarnwick::Views
