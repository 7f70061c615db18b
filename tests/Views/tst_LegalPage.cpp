#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/InvalidOperationError.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/PageTestApplication.h"
#include "Support/TaskWaiter.h"
#include "Views/LegalPage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include <memory>

using namespace Tarnwick;
using Resources::Strings::InterfaceLanguage;
using Resources::Strings::Lang;
using Services::PageKind;
using Tests::PageTestApplication;
using Tests::TaskWaiter;
using Views::LegalPage;

namespace {

const QString ShippedDocuments = QStringLiteral(TARNWICK_RESOURCE_DIR "/legal");
const QString Anchor = LegalPage::LegalStyleAnchor;

QString Shown(const QString& code) {
    return LegalPage::LegalSectionPrefix + code + LegalPage::LegalSectionShownSuffix;
}

QString Hidden(const QString& code) {
    return LegalPage::LegalSectionPrefix + code + LegalPage::LegalSectionHiddenSuffix;
}

QString StyleBlock(bool dark) {
    return LegalPage::LegalStyleText1 + (dark ? LegalPage::LegalColor1Dark : LegalPage::LegalColor1Light) +
           LegalPage::LegalStyleText2 + (dark ? LegalPage::LegalColor2Dark : LegalPage::LegalColor2Light) +
           LegalPage::LegalStyleText3 + (dark ? LegalPage::LegalColor3Dark : LegalPage::LegalColor3Light) +
           LegalPage::LegalStyleText4;
}

// The markers of the cleaned document's sections, in document order.
QStringList SectionMarkers(const QString& html) {
    static const QRegularExpression marker(QStringLiteral("<section[^>]*>"));
    QStringList markers;
    for (const QRegularExpressionMatch& match : marker.globalMatch(html))
        markers.append(match.captured());
    return markers;
}

QStringList LinkTargets(const QString& html) {
    static const QRegularExpression link(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (const QRegularExpressionMatch& match : link.globalMatch(html))
        targets.append(match.captured(1));
    return targets;
}

void WaitUntilLoaded(LegalPage& page) {
    QTRY_VERIFY(!page.Html().isEmpty());
}

} // namespace

class tst_LegalPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(configHome_.isValid());
        PageTestApplication::IsolatePreferences(configHome_, QStringLiteral("tst_LegalPage"));
    }

    void init() {
        PageTestApplication::ClearPreferences();
        app_.reset();
        app_ = std::make_unique<PageTestApplication>();
        InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
    }

    void fixedTexts() {
        QCOMPARE((LegalPage::LegalStyleText1 + LegalPage::LegalStyleText2 + LegalPage::LegalStyleText3 +
                  LegalPage::LegalStyleText4)
                     .size(),
                 292);
        QVERIFY(QRegularExpression(LegalPage::LegalSectionPattern).isValid());
        QVERIFY(QRegularExpression(LegalPage::LegalStripPattern).isValid());
        QCOMPARE(QRegularExpression(LegalPage::LegalSectionPattern).captureCount(), 1);
    }

    void sectionMarking_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        const QString three = QStringLiteral("<section lang=\"pl\">P</section><section "
                                             "lang=\"en\">E</section><section lang=\"de\">D</section>");
        QTest::newRow("German stored")
            << "de" << three
            << Hidden("pl") + "P</section>" + Hidden("en") + "E</section>" + Shown("de") + "D</section>";
        QTest::newRow("Polish stored")
            << "pl" << three
            << Shown("pl") + "P</section>" + Hidden("en") + "E</section>" + Hidden("de") + "D</section>";
        QTest::newRow("upper-case code of the stored language")
            << "de" << QStringLiteral("<SECTION LANG=\"DE\">D</SECTION><Section lang=\"En\">E</Section>")
            << Shown("de") + "D</SECTION>" + Hidden("en") + "E</Section>";
        QTest::newRow("other attributes go with the marker")
            << "en" << QStringLiteral("<section  lang = \"en\" class=\"x\" hidden>E</section>")
            << Shown("en") + "E</section>";
        QTest::newRow("code that differs in more than case")
            << "de" << QStringLiteral("<section lang=\"dk\">K</section>") << Hidden("dk") + "K</section>";
        QTest::newRow("no markers") << "de" << QStringLiteral("<p>plain</p>")
                                    << QStringLiteral("<p>plain</p>");
    }

    void sectionMarking() {
        QFETCH(QString, language);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        LegalPage page(ShippedDocuments, nullptr);
        QCOMPARE(page.CleanLegalHtml(document, language), expected);
    }

    void styleBlock_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        const QString head = QStringLiteral("<head>") + Anchor + QStringLiteral("</head>");
        QTest::newRow("light") << false << head << "<head>" + StyleBlock(false) + Anchor + "</head>";
        QTest::newRow("dark") << true << head << "<head>" + StyleBlock(true) + Anchor + "</head>";
        QTest::newRow("no anchor") << true << QStringLiteral("<head></head>")
                                   << QStringLiteral("<head></head>");
        QTest::newRow("two anchors") << false << Anchor + "<p>x</p>" + Anchor
                                     << StyleBlock(false) + Anchor + "<p>x</p>" + StyleBlock(false) + Anchor;
    }

    void styleBlock() {
        QFETCH(bool, dark);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        app_->ui.dark = dark;
        LegalPage page(ShippedDocuments, nullptr);
        QCOMPARE(page.CleanLegalHtml(document, Services::AppPreferences::EnglishLanguageCode), expected);
    }

    void styleBlockWithoutApplicationIsLight() {
        app_->ui.dark = true;
        app_->running.reset();
        QCOMPARE(LegalPage::BuildLegalStyle(), StyleBlock(false));
    }

    void scriptsAreRemoved_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        QTest::newRow("script element") << "<p>a</p><script>alert(1)</script><p>b</p>"
                                        << "<p>a</p><p>b</p>";
        QTest::newRow("upper case over lines")
            << "<p>a</p><SCRIPT type=\"text/javascript\">\nlet x = '<p>';\n</Script ><p>b</p>"
            << "<p>a</p><p>b</p>";
        QTest::newRow("two scripts, text between stays")
            << "<script src=\"x.js\"></script>k<script>y</script>"
            << "k";
        QTest::newRow("script without end tag runs to the end") << "<p>a</p><script>never ends <p>b</p>"
                                                                << "<p>a</p>";
        QTest::newRow("look-alike elements stay") << "<noscript>n</noscript><scripts>s</scripts>"
                                                  << "<noscript>n</noscript><scripts>s</scripts>";
    }

    void scriptsAreRemoved() {
        QFETCH(QString, document);
        QFETCH(QString, expected);
        LegalPage page(ShippedDocuments, nullptr);
        QCOMPARE(page.CleanLegalHtml(document, Services::AppPreferences::EnglishLanguageCode), expected);
    }

    void endLinkPlaceholderBecomesTheAddress() {
        LegalPage page(ShippedDocuments, nullptr);
        QCOMPARE(page.CleanLegalHtml("<a href=\"{{LegalEndReachedUrl}}\">end</a>", QStringLiteral("en")),
                 "<a href=\"" + LegalPage::LegalEndReachedUrl + "\">end</a>");
    }

    void shippedDocuments_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("language");
        for (const QString& file : {LegalPage::PrivacyHtmlFileName, LegalPage::EULAHtmlFileName})
            for (const QString& language :
                 {Services::AppPreferences::PolishLanguageCode, Services::AppPreferences::EnglishLanguageCode,
                  Services::AppPreferences::GermanLanguageCode})
                QTest::addRow("%s %s", qPrintable(file), qPrintable(language)) << file << language;
    }

    // Each shipped document has the three sections, shows the stored language's only, has its style block,
    // no script and no link but the end link.
    void shippedDocuments() {
        QFETCH(QString, fileName);
        QFETCH(QString, language);
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey, language);
        LegalPage page(ShippedDocuments, nullptr);
        const QString html =
            TaskWaiter::Wait(fileName == LegalPage::PrivacyHtmlFileName ? page.PrivacyLoadAndCleanHtmlAsync()
                                                                        : page.EULALoadAndCleanHtmlAsync());

        QStringList expectedMarkers;
        for (const QString& code : {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("de")})
            expectedMarkers.append(code == language ? Shown(code) : Hidden(code));
        QCOMPARE(SectionMarkers(html), expectedMarkers);
        QCOMPARE(html.count(StyleBlock(false)), 1);
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QCOMPARE(LinkTargets(html), QStringList(3, LegalPage::LegalEndReachedUrl));
        QVERIFY(!html.contains(LegalPage::LegalReplaceFrom));
    }

    void documentWithByteOrderMarkIsDecoded() {
        QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(LegalPage::PrivacyHtmlFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        file.write(encoder.encode(QStringLiteral("<section lang=\"de\">Größe</section>")));
        file.close();
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey,
                                      Services::AppPreferences::GermanLanguageCode);

        LegalPage page(folder.path(), nullptr);
        WaitUntilLoaded(page);
        QCOMPARE(page.Html(), Shown("de") + QStringLiteral("Größe</section>"));
        QVERIFY(!page.LegalTextNotReady());
    }

    void readingToTheEndAcceptsBothDocuments() {
        LegalPage page(ShippedDocuments, nullptr);
        QVERIFY(page.AcceptPrivacyVisible() && !page.AcceptPrivacyEnabled());
        QVERIFY(!page.AcceptEulaVisible() && !page.AcceptEulaEnabled());
        WaitUntilLoaded(page);
        const QString privacy = page.Html();
        QVERIFY(!page.LegalTextNotReady());

        QVERIFY(!page.LegalWebView_Navigating(QUrl(QStringLiteral("https://example.com/"))));
        QVERIFY(!page.AcceptPrivacyEnabled());
        QVERIFY(page.LegalWebView_Navigating(QUrl(LegalPage::LegalEndReachedUrl)));
        QVERIFY(page.AcceptPrivacyEnabled());
        QVERIFY(!page.AcceptEulaEnabled());

        QSignalSpy htmlChanged(&page, &LegalPage::htmlChanged);
        page.AcceptPrivacyButton_Clicked();
        QVERIFY(!page.AcceptPrivacyVisible());
        QVERIFY(page.AcceptEulaVisible() && !page.AcceptEulaEnabled());
        QTRY_COMPARE(htmlChanged.size(), 1);
        QVERIFY(page.Html() != privacy);
        QVERIFY(page.Html().contains(QStringLiteral("licence terms")));
        QVERIFY(!page.AcceptEulaEnabled());
        QVERIFY(page.LegalWebView_Navigating(QUrl(LegalPage::LegalEndReachedUrl)));
        QVERIFY(page.AcceptEulaEnabled());
        QVERIFY(app_->ui.pushedPages.isEmpty());

        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        TaskWaiter::Wait(page.AcceptEulaAsync());
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedKey, QString()),
                 Services::AppPreferences::LegalAcceptedMarker);
        QDateTime acceptedAt = QDateTime::fromString(
            Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedAtKey, QString()),
            Services::AppPreferences::LegalAcceptedAtFormat);
        acceptedAt.setTimeSpec(Qt::UTC);
        QVERIFY(acceptedAt.isValid());
        QVERIFY(before <= acceptedAt && acceptedAt <= QDateTime::currentDateTimeUtc());
        QCOMPARE(app_->ui.pushedPages, QList<PageKind>{PageKind::Registration});
    }

    // A screen reader can press a button that is grey: before the end of a document is reached, neither
    // accept button does anything.
    void acceptPressesBeforeTheEndAreRefused() {
        LegalPage page(ShippedDocuments, nullptr);
        WaitUntilLoaded(page);
        page.AcceptPrivacyButton_Clicked();
        page.AcceptEULAButton_Clicked();
        QVERIFY(!page.PrivacyAccepted());
        QVERIFY(page.AcceptPrivacyVisible());
        QVERIFY(!page.AcceptEulaVisible());

        QVERIFY(page.LegalWebView_Navigating(QUrl(LegalPage::LegalEndReachedUrl)));
        QSignalSpy htmlChanged(&page, &LegalPage::htmlChanged);
        page.AcceptPrivacyButton_Clicked();
        QVERIFY(page.PrivacyAccepted());
        QTRY_COMPARE(htmlChanged.size(), 1);
        page.AcceptEULAButton_Clicked();
        QCoreApplication::processEvents();
        QVERIFY(!page.EulaAccepted());
        QVERIFY(!QSettings().contains(Services::AppPreferences::LegalAcceptedKey));
        QVERIFY(app_->ui.pushedPages.isEmpty());
    }

    void appearanceIsReadOncePerLoad() {
        app_->ui.dark = true;
        LegalPage page(ShippedDocuments, nullptr);
        WaitUntilLoaded(page);
        QVERIFY(page.Html().contains(StyleBlock(true)));
        app_->ui.dark = false;
        QVERIFY(page.Html().contains(StyleBlock(true)));
    }

    void missingDocumentShowsTheErrorAndIgnoresAcceptPresses() {
        QTemporaryDir emptyFolder;
        LegalPage page(emptyFolder.path(), nullptr);
        QTRY_VERIFY(!page.Html().isEmpty());
        QCOMPARE(page.Html(), LegalPage::LegalErrorHtmlPrefix + Lang::DownloadLegalError().toHtmlEscaped() +
                                  LegalPage::LegalErrorHtmlSuffix);
        QVERIFY(page.LegalTextNotReady());

        page.AcceptPrivacyButton_Clicked();
        QVERIFY(!page.PrivacyAccepted());
        QVERIFY(page.AcceptPrivacyVisible());

        TaskWaiter::Wait(page.AcceptEulaAsync());
        QVERIFY(page.PrivacyAccepted());
        QVERIFY(page.EulaAccepted());
        QVERIFY(!QSettings().contains(Services::AppPreferences::LegalAcceptedKey));
        QVERIFY(!QSettings().contains(Services::AppPreferences::LegalAcceptedAtKey));
        QVERIFY(app_->ui.pushedPages.isEmpty());
    }

    void noPageWithoutARunningApplication() {
        app_->running.reset();
        QVERIFY_THROWS_EXCEPTION(Services::InvalidOperationError, LegalPage(QString(), nullptr));
    }

private:
    QTemporaryDir configHome_;
    std::unique_ptr<PageTestApplication> app_;
};

QTEST_GUILESS_MAIN(tst_LegalPage)
#include "tst_LegalPage.moc"
