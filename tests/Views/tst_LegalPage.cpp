/*
 * Checks the page that shows the privacy policy and then the licence terms, and records that both
 * were accepted. The page loads a document in the background, cleans it and offers it through Html
 * and htmlChanged. A navigation to the end address unlocks the accept button of the document on
 * show. Accepting the policy loads the licence terms, and accepting those stores the consent and
 * opens the registration page. Each test starts with cleared preferences and a new application
 * object.
 */
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/InvalidOperationError.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/PageTestApplication.h"
#include "Support/TaskWaiter.h"
#include "Views/LegalHtmlCleaner.h"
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
using Views::LegalHtmlCleaner;
using Views::LegalPage;

namespace {

const QString ShippedDocuments = QStringLiteral(TARNWICK_RESOURCE_DIR "/legal");
const QString Anchor = LegalHtmlCleaner::LegalStyleAnchor;

QString Shown(const QString& code) {
    return LegalHtmlCleaner::LegalSectionPrefix + code + LegalHtmlCleaner::LegalSectionShownSuffix;
}

QString Hidden(const QString& code) {
    return LegalHtmlCleaner::LegalSectionPrefix + code + LegalHtmlCleaner::LegalSectionHiddenSuffix;
}

QString StyleBlock(bool dark) {
    return LegalHtmlCleaner::BuildLegalStyle(dark);
}

// The markers of the cleaned document's sections, in document order.
QStringList SectionMarkers(const QString& html) {
    // Static, so the pattern is compiled once. It takes in the whole opening tag, which lets the
    // result be compared with Shown and Hidden.
    static const QRegularExpression marker(QStringLiteral("<section[^>]*>"));
    QStringList markers;
    for (const QRegularExpressionMatch& match : marker.globalMatch(html))
        markers.append(match.captured());
    return markers;
}

QStringList LinkTargets(const QString& html) {
    // Takes the address between double quotes, with or without spaces around the equals sign.
    static const QRegularExpression link(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (const QRegularExpressionMatch& match : link.globalMatch(html))
        targets.append(match.captured(1));
    return targets;
}

// Html stays empty until loading has ended. The error text ends this wait too, so it does not
// prove that a document was found.
void WaitUntilLoaded(LegalPage& page) {
    QTRY_VERIFY(!page.Html().isEmpty());
}

// Reads the privacy policy to its end and accepts it, so that the page loads the licence terms.
void ShowLicenceTerms(LegalPage& page) {
    // The spy is set up before the button is pressed, so it counts just the change to the licence
    // terms. Waiting for Html would not do, as it still holds the privacy policy.
    QSignalSpy htmlChanged(&page, &LegalPage::htmlChanged);
    QVERIFY(page.LegalWebView_Navigating(QUrl(LegalPage::LegalEndReachedUrl)));
    page.AcceptPrivacyButton_Clicked();
    QTRY_COMPARE(htmlChanged.size(), 1);
}

} // namespace

class tst_LegalPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(configHome_.isValid());
        // Done once before the first test, so that the preferences written here go to the
        // temporary folder.
        PageTestApplication::IsolatePreferences(configHome_, QStringLiteral("tst_LegalPage"));
    }

    void init() {
        PageTestApplication::ClearPreferences();
        // The old application is destroyed before the new one is built. Assigning without this
        // reset would build the new one while the old one still exists.
        app_.reset();
        app_ = std::make_unique<PageTestApplication>();
        InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
    }

    // Two documents in three languages give six rows.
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
        // The stored language has to be set before the page is built, because the page picks the
        // section to show while loading.
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey, language);
        LegalPage page(ShippedDocuments, nullptr);
        WaitUntilLoaded(page);
        // The licence terms can be reached just by way of the accepted privacy policy, so these
        // rows go through that step first.
        if (fileName == LegalPage::EULAHtmlFileName)
            ShowLicenceTerms(page);
        const QString html = page.Html();

        // For "en" the expected order is Hidden("pl"), Shown("en"), Hidden("de"): one section
        // shown, and the order of the document kept.
        QStringList expectedMarkers;
        for (const QString& code : {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("de")})
            expectedMarkers.append(code == language ? Shown(code) : Hidden(code));
        QCOMPARE(SectionMarkers(html), expectedMarkers);
        QCOMPARE(html.count(StyleBlock(false)), 1);
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        // One end link for each of the three sections and no other address. Hidden sections count
        // as well, since they remain in the document.
        QCOMPARE(LinkTargets(html), QStringList(3, LegalPage::LegalEndReachedUrl));
        QVERIFY(!html.contains(LegalHtmlCleaner::LegalReplaceFrom));
    }

    void documentWithByteOrderMarkIsDecoded() {
        QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(LegalPage::PrivacyHtmlFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes UTF-16 with its byte order mark, so the umlaut and the sharp s come out right
        // only if the page heeds the mark.
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        file.write(encoder.encode(QStringLiteral("<section lang=\"de\">Größe</section>")));
        file.close();
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey,
                                      Services::AppPreferences::GermanLanguageCode);

        LegalPage page(folder.path(), nullptr);
        WaitUntilLoaded(page);
        // The text has no style anchor, so nothing but the section marker changes. The byte order
        // mark must not turn up in the result.
        QCOMPARE(page.Html(), Shown("de") + QStringLiteral("Größe</section>"));
    }

    void readingToTheEndAcceptsBothDocuments() {
        LegalPage page(ShippedDocuments, nullptr);
        QVERIFY(page.AcceptPrivacyVisible() && !page.AcceptPrivacyEnabled());
        QVERIFY(!page.AcceptEulaVisible() && !page.AcceptEulaEnabled());
        WaitUntilLoaded(page);
        const QString privacy = page.Html();

        // A foreign address is answered with false and unlocks nothing. The end address is
        // answered with true and unlocks the button of the current document.
        QVERIFY(!page.LegalWebView_Navigating(QUrl(QStringLiteral("https://example.com/"))));
        QVERIFY(!page.AcceptPrivacyEnabled());
        QVERIFY(page.LegalWebView_Navigating(QUrl(LegalPage::LegalEndReachedUrl)));
        QVERIFY(page.AcceptPrivacyEnabled());
        QVERIFY(!page.AcceptEulaEnabled());

        QSignalSpy htmlChanged(&page, &LegalPage::htmlChanged);
        page.AcceptPrivacyButton_Clicked();
        QVERIFY(!page.AcceptPrivacyVisible());
        QVERIFY(page.AcceptEulaVisible() && !page.AcceptEulaEnabled());
        // The licence terms load in the background, so Html is compared with the privacy policy
        // after this signal.
        QTRY_COMPARE(htmlChanged.size(), 1);
        QVERIFY(page.Html() != privacy);
        QVERIFY(page.Html().contains(QStringLiteral("licence terms")));
        // Having read the first document does not count for the second: its end must be reached
        // anew.
        QVERIFY(!page.AcceptEulaEnabled());
        QVERIFY(page.LegalWebView_Navigating(QUrl(LegalPage::LegalEndReachedUrl)));
        QVERIFY(page.AcceptEulaEnabled());
        QVERIFY(app_->ui.pushedPages.isEmpty());

        // One second of slack, for a stored time that is cut to whole seconds. With a start at
        // 12:00:05.6 and a stored 12:00:05, the limit of 12:00:04.6 still holds.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        TaskWaiter::Wait(page.AcceptEulaAsync());
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedKey, QString()),
                 Services::AppPreferences::LegalAcceptedMarker);
        QDateTime acceptedAt = QDateTime::fromString(
            Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedAtKey, QString()),
            Services::AppPreferences::LegalAcceptedAtFormat);
        // The parsed value counts as local time at first. This marks the same clock reading as UTC
        // without shifting it, so it can be compared with the two UTC times.
        acceptedAt.setTimeSpec(Qt::UTC);
        QVERIFY(acceptedAt.isValid());
        QVERIFY(before <= acceptedAt && acceptedAt <= QDateTime::currentDateTimeUtc());
        // Registration is opened once, and after the consent: the list was still empty before the
        // licence terms were accepted.
        QCOMPARE(app_->ui.pushedPages, QList<PageKind>{PageKind::Registration});
    }

    // A screen reader can press a button that is grey: before the end of a document is reached, neither
    // accept button does anything.
    void acceptPressesBeforeTheEndAreRefused() {
        LegalPage page(ShippedDocuments, nullptr);
        WaitUntilLoaded(page);
        // Both handlers are called directly, as a screen reader would do, past the disabled state
        // of the buttons.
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
        // The licence terms are on show now, but their end has not been reached, so this press
        // must be refused as well.
        page.AcceptEULAButton_Clicked();
        // Lets queued work run, so that an acceptance started by mistake would show in the checks
        // below.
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
        // The appearance goes into the document while it is cleaned. A later change does not
        // rebuild the text on show.
        app_->ui.dark = false;
        QVERIFY(page.Html().contains(StyleBlock(true)));
    }

    void missingDocumentShowsTheErrorAndIgnoresAcceptPresses() {
        QTemporaryDir emptyFolder;
        LegalPage page(emptyFolder.path(), nullptr);
        QTRY_VERIFY(!page.Html().isEmpty());
        // The message is escaped, so a character such as "<" in a translation appears as text and
        // not as markup.
        QCOMPARE(page.Html(), LegalPage::LegalErrorHtmlPrefix + Lang::DownloadLegalError().toHtmlEscaped() +
                                  LegalPage::LegalErrorHtmlSuffix);

        page.AcceptPrivacyButton_Clicked();
        QVERIFY(!page.PrivacyAccepted());
        QVERIFY(page.AcceptPrivacyVisible());

        // Called directly instead of through the button. It marks both documents as accepted on
        // the page, yet stores no consent and opens no page, because no document was shown.
        TaskWaiter::Wait(page.AcceptEulaAsync());
        QVERIFY(page.PrivacyAccepted());
        QVERIFY(page.EulaAccepted());
        QVERIFY(!QSettings().contains(Services::AppPreferences::LegalAcceptedKey));
        QVERIFY(!QSettings().contains(Services::AppPreferences::LegalAcceptedAtKey));
        QVERIFY(app_->ui.pushedPages.isEmpty());
    }

    void pageClosedWhileItsDocumentLoads() {
        auto* page = new LegalPage(ShippedDocuments, nullptr);
        QSignalSpy destroyed(page, &QObject::destroyed);
        delete page;
        QCOMPARE(destroyed.size(), 1);
        // Gives the loading that was under way time to end after the page is gone. A late access
        // to the deleted page would come up during this wait.
        QTest::qWait(200);
    }

    void noPageWithoutARunningApplication() {
        // Takes away the running application that init has set up. The constructor must then throw
        // and not leave a half-built page.
        app_->running.reset();
        QVERIFY_THROWS_EXCEPTION(Services::InvalidOperationError, LegalPage(QString(), nullptr));
    }

private:
    // Declared before app_, so the folder with the preferences is removed after the application is
    // gone.
    QTemporaryDir configHome_;
    std::unique_ptr<PageTestApplication> app_;
};

// Provides the event loop that loading and the waits need, without a graphical platform.
QTEST_GUILESS_MAIN(tst_LegalPage)
#include "tst_LegalPage.moc"
