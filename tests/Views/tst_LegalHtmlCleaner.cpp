/*
 * Feeds small hand-written documents to the cleaner of the legal texts and compares the whole
 * result. The cases cover its separate jobs: showing one language's section and hiding the others,
 * putting a style block before the anchor, removing scripts and filling in the end link. Most
 * expected texts are put together from the cleaner's own constants, so these can be reworded
 * without touching the tests.
 */
#include "Views/LegalHtmlCleaner.h"

#include <QRegularExpression>
#include <QTest>

using Tarnwick::Views::LegalHtmlCleaner;

namespace {

const QString Anchor = LegalHtmlCleaner::LegalStyleAnchor;

// The replacement for the whole opening tag of a section in the stored language. Hidden is its
// counterpart for the other sections.
QString Shown(const QString& code) {
    return LegalHtmlCleaner::LegalSectionPrefix + code + LegalHtmlCleaner::LegalSectionShownSuffix;
}

QString Hidden(const QString& code) {
    return LegalHtmlCleaner::LegalSectionPrefix + code + LegalHtmlCleaner::LegalSectionHiddenSuffix;
}

QString StyleBlock(bool dark) {
    return LegalHtmlCleaner::BuildLegalStyle(dark);
}

} // namespace

class tst_LegalHtmlCleaner : public QObject {
    Q_OBJECT

private slots:
    void fixedTexts() {
        // Fixes the joined length of the four parts. The other tests build their expectation from
        // the same texts and would not notice a character lost there.
        QCOMPARE((LegalHtmlCleaner::LegalStyleText1 + LegalHtmlCleaner::LegalStyleText2 +
                  LegalHtmlCleaner::LegalStyleText3 + LegalHtmlCleaner::LegalStyleText4)
                     .size(),
                 292);
        QVERIFY(QRegularExpression(LegalHtmlCleaner::LegalSectionPattern).isValid());
        QVERIFY(QRegularExpression(LegalHtmlCleaner::LegalStripPattern).isValid());
        // The single group holds the language code, the one part of a marker that is carried over
        // into its replacement.
        QCOMPARE(QRegularExpression(LegalHtmlCleaner::LegalSectionPattern).captureCount(), 1);
    }

    void sectionMarking_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        // Each section holds one letter, so a mix-up between languages shows at once in the
        // result.
        const QString three = QStringLiteral("<section lang=\"pl\">P</section><section "
                                             "lang=\"en\">E</section><section lang=\"de\">D</section>");
        QTest::newRow("German stored")
            << "de" << three
            << Hidden("pl") + "P</section>" + Hidden("en") + "E</section>" + Shown("de") + "D</section>";
        QTest::newRow("Polish stored")
            << "pl" << three
            << Shown("pl") + "P</section>" + Hidden("en") + "E</section>" + Hidden("de") + "D</section>";
        // Codes and tag names match in any case, and the new marker has the code in lower case:
        // "DE" gives Shown("de"). The end tags are left as they were written.
        QTest::newRow("upper-case code of the stored language")
            << "de" << QStringLiteral("<SECTION LANG=\"DE\">D</SECTION><Section lang=\"En\">E</Section>")
            << Shown("de") + "D</SECTION>" + Hidden("en") + "E</Section>";
        // The marker is replaced as a whole, so the spaces around the equals sign, the class and
        // the hidden attribute are gone afterwards.
        QTest::newRow("other attributes go with the marker")
            << "en" << QStringLiteral("<section  lang = \"en\" class=\"x\" hidden>E</section>")
            << Shown("en") + "E</section>";
        // A code that is not the stored language is hidden, even if it is unknown. "dk" shares its
        // first letter with "de", but the full code is compared.
        QTest::newRow("code that differs in more than case")
            << "de" << QStringLiteral("<section lang=\"dk\">K</section>") << Hidden("dk") + "K</section>";
        QTest::newRow("no markers") << "de" << QStringLiteral("<p>plain</p>")
                                    << QStringLiteral("<p>plain</p>");
    }

    void sectionMarking() {
        QFETCH(QString, language);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QCOMPARE(LegalHtmlCleaner::Clean(document, language, false), expected);
    }

    void styleBlock_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        const QString head = QStringLiteral("<head>") + Anchor + QStringLiteral("</head>");
        // The style block goes directly before the anchor, and the anchor itself stays.
        QTest::newRow("light") << false << head << "<head>" + StyleBlock(false) + Anchor + "</head>";
        QTest::newRow("dark") << true << head << "<head>" + StyleBlock(true) + Anchor + "</head>";
        // The anchor decides where the style goes, so a document without one is returned
        // unchanged.
        QTest::newRow("no anchor") << true << QStringLiteral("<head></head>")
                                   << QStringLiteral("<head></head>");
        // Each anchor gets its own block, so a document that wants one style must hold one anchor.
        QTest::newRow("two anchors") << false << Anchor + "<p>x</p>" + Anchor
                                     << StyleBlock(false) + Anchor + "<p>x</p>" + StyleBlock(false) + Anchor;
    }

    void styleBlock() {
        QFETCH(bool, dark);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QCOMPARE(LegalHtmlCleaner::Clean(document, QStringLiteral("en"), dark), expected);
    }

    void scriptsAreRemoved_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        QTest::newRow("script element") << "<p>a</p><script>alert(1)</script><p>b</p>"
                                        << "<p>a</p><p>b</p>";
        // Covers tag names in mixed case, line breaks inside the script, a space before the
        // closing bracket, and markup in a string that is not the end of the script.
        QTest::newRow("upper case over lines")
            << "<p>a</p><SCRIPT type=\"text/javascript\">\nlet x = '<p>';\n</Script ><p>b</p>"
            << "<p>a</p><p>b</p>";
        // Each removal must stop at the nearest end tag. Running on to the last one would swallow
        // the "k" between the two scripts.
        QTest::newRow("two scripts, text between stays")
            << "<script src=\"x.js\"></script>k<script>y</script>"
            << "k";
        // Without an end tag everything after the opening tag is dropped, the paragraph "b"
        // included.
        QTest::newRow("script without end tag runs to the end") << "<p>a</p><script>never ends <p>b</p>"
                                                                << "<p>a</p>";
        // The tag name must be exactly "script": neither a longer name nor one that ends in it is
        // removed.
        QTest::newRow("look-alike elements stay") << "<noscript>n</noscript><scripts>s</scripts>"
                                                  << "<noscript>n</noscript><scripts>s</scripts>";
    }

    void scriptsAreRemoved() {
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QCOMPARE(LegalHtmlCleaner::Clean(document, QStringLiteral("en"), false), expected);
    }

    void endLinkPlaceholderBecomesTheAddress() {
        QCOMPARE(LegalHtmlCleaner::Clean("<a href=\"{{LegalEndReachedUrl}}\">end</a>", QStringLiteral("en"),
                                         false),
                 "<a href=\"" + LegalHtmlCleaner::LegalEndReachedUrl + "\">end</a>");
    }
};

// The functions under test work on strings alone, so no application object is created.
QTEST_APPLESS_MAIN(tst_LegalHtmlCleaner)
#include "tst_LegalHtmlCleaner.moc"
