#include "Application/App.h"
#include "Application/AppShell.h"
#include "Resources/Strings/Lang.h"
#include "Services/Backend/AppSessionStore.h"
#include "Services/Backend/BackendAddress.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/GuiDriver.h"
#include "Support/QmlPageHarness.h"
#include "Support/TaskWaiter.h"
#include "Theme/Qml/LiveAppearance.h"
#include "Views/LegalPage.h"
#include "Views/SystemAppearance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineFindTextResult>

#include <algorithm>
#include <memory>

using namespace Tarnwick;
using Tests::BackendStandIn;
using Tests::GuiDriver;
using Tests::TaskWaiter;

namespace {

const QString Name = QStringLiteral("Anna Nowak");
const QString Email = QStringLiteral("anna.nowak@example.com");
// The codes are also the endings of the LanguageItem_ object names and part of the screenshot
// names.
const QStringList Languages{Services::AppPreferences::PolishLanguageCode,
                            Services::AppPreferences::EnglishLanguageCode,
                            Services::AppPreferences::GermanLanguageCode};

// How often the web view finds the text among what it shows (hidden sections do not count).
int Matches(QObject* webView, const QString& text) {
    // The spy has to exist before the search starts, because the result comes back as a signal.
    // The view is known here just as a QObject, hence the string-based signal and the calls by
    // name.
    QSignalSpy finished(webView, SIGNAL(findTextFinished(QWebEngineFindTextResult)));
    QMetaObject::invokeMethod(webView, "findText", Q_ARG(QString, text));
    // A timeout gives -1 and not 0, so a caller that expects no match cannot take a search without
    // an answer for success.
    if (!finished.wait(10000))
        return -1;
    const int matches = finished.takeFirst().at(0).value<QWebEngineFindTextResult>().numberOfMatches();
    QMetaObject::invokeMethod(webView, "findText", Q_ARG(QString, QString()));
    return matches;
}

// Returns the view once it has finished loading a data: document that shows the text exactly once,
// and null when there is no view or that does not happen in time. Callers therefore pass a text
// that occurs a single time, such as a document's heading.
QObject* LoadedWebView(const GuiDriver& gui, const QString& expectedText) {
    auto* webView = gui.Find<QObject>(QStringLiteral("LegalWebView"));
    if (webView == nullptr)
        return nullptr;
    // The order of the conditions matters: Matches() starts a search and can wait ten seconds
    // itself, so it is reached after the two cheap property checks have passed. A timed-out search
    // gives -1, which is not 1, and the condition is tried again until the 30 seconds are over.
    const bool shown = QTest::qWaitFor(
        [&] {
            return !webView->property("loading").toBool() &&
                   webView->property("url").toUrl().scheme() == QLatin1String("data") &&
                   Matches(webView, expectedText) == 1;
        },
        30000);
    return shown ? webView : nullptr;
}

// Follows the end link of the section shown, by a click inside the page.
void FollowEndLink(QObject* webView) {
    // An element inside a section with display: none has a null offsetParent, so this finds the
    // first link of the section on show even though the document holds links of other sections
    // too.
    const QString script = QStringLiteral(
        "Array.from(document.querySelectorAll('a')).find(link => link.offsetParent !== null).click()");
    // The script runs asynchronously and its result is not awaited. Callers poll for the effect,
    // the accept button becoming enabled.
    QMetaObject::invokeMethod(webView, "runJavaScript", Q_ARG(QString, script));
}

// The workflow page's first load lists the packages; the application is not closed in the middle of it.
void WaitForThePackageList(const GuiDriver& gui) {
    // A failed check in here marks the test as failed but returns from this helper alone; the
    // calling test goes on with its next line.
    auto* picker = gui.Find(QStringLiteral("FirmwarePicker"));
    QVERIFY(picker != nullptr);
    QTRY_VERIFY(picker->property("count").toInt() > 0);
}

} // namespace

class tst_AppFirstRun : public QObject {
    Q_OBJECT

private slots:
    // The order counts. The home is replaced before anything touches settings, and the application
    // identity is set before init() runs, because a default-constructed QSettings finds its store
    // through that identity. The backend address has to be in the environment before a GuiDriver
    // starts the application.
    void initTestCase() {
        QVERIFY(home_.isValid());
        GuiDriver::IsolateHome(home_.path());
        App::SetApplicationIdentity();
        QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString()));
        qputenv(Services::BackendAddress::OverrideVariable, standIn_.BaseUrl().toString().toUtf8());
    }

    // Runs before each test and each data row. Without it, the acceptance, language or
    // registration stored by one test would send the next one to a different page, and a dark row
    // would leave later tests dark.
    void init() {
        QSettings().clear();
        SetAppearance(false);
    }

    void pagesInBothAppearancesAndAllLanguages_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Screenshots of the three pages in each language: the legal page opens while nothing is accepted, the
    // registration page once the acceptance is stored.
    void pagesInBothAppearancesAndAllLanguages() {
        QFETCH(bool, dark);
        SetAppearance(dark);
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        GuiDriver gui;
        QVERIFY(gui.Start());
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        QVERIFY(!gui.SaveScreenshot(QStringLiteral("MainPage-nothing-picked-") + appearance).isEmpty());

        for (const QString& language : Languages) {
            // The previous pass through the loop ended with the acceptance stored. Left in place,
            // it would make the confirm button open the registration page for the second language,
            // where the legal page is expected.
            QSettings().remove(Services::AppPreferences::LegalAcceptedKey);
            QVERIFY(gui.Click(QStringLiteral("LanguageItem_") + language));
            QVERIFY(
                !gui.SaveScreenshot(QStringLiteral("MainPage-%1-%2").arg(language, appearance)).isEmpty());
            QVERIFY(gui.Click(QStringLiteral("ConfirmLanguageButton")));
            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("LegalPage"));
            // The text has to occur exactly once in the section shown, in each of the three
            // languages, since LoadedWebView() accepts no other number.
            QVERIFY(LoadedWebView(gui, QStringLiteral("1.0,")));
            QVERIFY(
                !gui.SaveScreenshot(QStringLiteral("LegalPage-%1-%2").arg(language, appearance)).isEmpty());
            QTest::keyClick(gui.Window(), Qt::Key_Escape);
            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));

            // Stands for a walk through both documents: Escape left the legal page without
            // accepting anything, and with the marker stored the same button now leads on to the
            // registration page.
            Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                          Services::AppPreferences::LegalAcceptedMarker);
            QVERIFY(gui.Click(QStringLiteral("ConfirmLanguageButton")));
            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
            QVERIFY(!gui.SaveScreenshot(QStringLiteral("RegistrationPage-%1-%2").arg(language, appearance))
                         .isEmpty());
            QTest::keyClick(gui.Window(), Qt::Key_Escape);
            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        }
    }

    // A new user goes from the language page through both legal documents and the registration to the
    // workflow page; the next start goes straight there.
    void newUserReachesTheWorkflowPage() {
        if (!qEnvironmentVariableIsSet("TARNWICK_PRIVATE_SECRET_SERVICE"))
            QSKIP("Needs the private Secret Service of scripts/with-secret-service.sh for the token.");
        {
            // The block ends the first run of the application. The settings and the stored token
            // outlive it, and the second GuiDriver below starts from them.
            GuiDriver gui;
            QVERIFY(gui.StartAndPickLanguage(Services::AppPreferences::GermanLanguageCode));

            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("LegalPage"));
            QObject* webView =
                LoadedWebView(gui, QStringLiteral("Datenschutzerklärung für Tarnwick Updater"));
            QVERIFY(webView);
            // Headings of the other two languages must have no match. Since a timed-out search
            // gives -1, these comparisons also fail when the search gave no answer.
            QCOMPARE(Matches(webView, QStringLiteral("Tarnwick Updater privacy policy")), 0);
            QCOMPARE(Matches(webView, QStringLiteral("Polityka prywatności aplikacji")), 0);
            auto* acceptPrivacy = gui.Find(QStringLiteral("AcceptPrivacyButton"));
            // The button stays disabled until the end link has been followed, so the state before
            // the click is checked as well as the one after it.
            QVERIFY(!acceptPrivacy->isEnabled());
            FollowEndLink(webView);
            QTRY_VERIFY(acceptPrivacy->isEnabled());
            // The refused navigation left the document in place.
            QCOMPARE(webView->property("url").toUrl().scheme(), QStringLiteral("data"));
            gui.SaveScreenshot(QStringLiteral("walk-1-privacy-read"));
            QVERIFY(gui.Click(acceptPrivacy, QStringLiteral("AcceptPrivacyButton")));

            // The licence appears in the same web view, so the pointer taken for the privacy
            // policy stays in use; this call just waits until the other text is the one showing.
            QVERIFY(LoadedWebView(gui, QStringLiteral("Lizenzbedingungen für Tarnwick Updater")));
            auto* acceptLicence = gui.Find(QStringLiteral("AcceptEULAButton"));
            QVERIFY(!acceptPrivacy->isVisible());
            QVERIFY(acceptLicence->isVisible() && !acceptLicence->isEnabled());
            FollowEndLink(webView);
            QTRY_VERIFY(acceptLicence->isEnabled());
            gui.SaveScreenshot(QStringLiteral("walk-2-licence-read"));
            // One second of slack, because a stored time without fractions can lie before the
            // click. Clicked at 12:00:05.700 and stored as 12:00:05, it would fail against a bound
            // of 12:00:05.700 but passes against 12:00:04.700.
            const QDateTime acceptedAfter = QDateTime::currentDateTimeUtc().addSecs(-1);
            QVERIFY(gui.Click(acceptLicence, QStringLiteral("AcceptEULAButton")));

            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
            QVERIFY(gui.TypeInto(QStringLiteral("NameOrCompany"), Name));
            QVERIFY(gui.TypeInto(QStringLiteral("EmailAddress"), Email));
            QVERIFY(gui.Click(QStringLiteral("NewsletterCheckBox")));
            QVERIFY(gui.Click(QStringLiteral("SendActivationCode")));
            // The alert has to be closed before the form can be used again; the code field is
            // looked for after that.
            QVERIFY(gui.AcceptAlert(QStringLiteral("walk-3-code-sent")));
            QTRY_VERIFY(gui.Find(QStringLiteral("CodeEntry"))->isVisible());
            QVERIFY(!gui.Find(QStringLiteral("SendActivationCode"))->isEnabled());
            const QString code = standIn_.PendingCode(Email);
            QCOMPARE(code.size(), 6);
            QVERIFY(gui.TypeInto(QStringLiteral("CodeEntry"), code));
            gui.SaveScreenshot(QStringLiteral("walk-4-code-entered"));
            QVERIFY(gui.Click(QStringLiteral("VerifyCodeButton")));
            QVERIFY(gui.AcceptAlert(QStringLiteral("walk-5-code-correct")));
            QTRY_COMPARE(gui.TopPageName(), QStringLiteral("ConnectingPage"));
            WaitForThePackageList(gui);
            gui.SaveScreenshot(QStringLiteral("walk-6-workflow-page"));

            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::AppLanguageKey, QString()),
                     Services::AppPreferences::GermanLanguageCode);
            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedKey, QString()),
                     Services::AppPreferences::LegalAcceptedMarker);
            QDateTime acceptedAt = QDateTime::fromString(
                Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedAtKey, QString()),
                Services::AppPreferences::LegalAcceptedAtFormat);
            // Relabels the parsed time as UTC without shifting its clock time. Left as local time
            // in a zone two hours ahead of UTC, a stored 12:00 would mean 10:00 UTC and miss the
            // range checked below.
            acceptedAt.setTimeSpec(Qt::UTC);
            QVERIFY(acceptedAt.isValid());
            QVERIFY(acceptedAfter <= acceptedAt && acceptedAt <= QDateTime::currentDateTimeUtc());
            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredNameKey, QString()),
                     Name);
            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString()),
                     Email);

            const std::optional<QString> token = TaskWaiter::Wait(Services::AppSessionStore().GetAsync());
            QVERIFY(token.has_value());
            const QJsonObject tokens = standIn_.Accounts().value(QStringLiteral("tokens")).toObject();
            QCOMPARE(tokens.value(*token).toString(), Email);
            const QJsonObject user =
                standIn_.Accounts().value(QStringLiteral("users")).toObject().value(Email).toObject();
            QCOMPARE(user.value(QStringLiteral("newsletterConsent")).toBool(), true);
            // The backend's country field receives the language code that was picked.
            QCOMPARE(user.value(QStringLiteral("selectedCountry")).toString(),
                     Services::AppPreferences::GermanLanguageCode);
        }

        // No init() runs between the two starts, so this one finds the language, the acceptance
        // and the registration of the first. A depth of 2 leaves room for one page beneath the
        // workflow page, so the legal and registration pages were not stacked on the way.
        GuiDriver gui;
        QVERIFY(gui.StartAndPickLanguage(Services::AppPreferences::GermanLanguageCode));
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("ConnectingPage"));
        QCOMPARE(gui.Depth(), 2);
        WaitForThePackageList(gui);
    }

    // A wrong code sent with Return, and Return pressed again before the alert that answers it was drawn:
    // that press was meant for the field, which has a request running, not for the alert the user has not
    // seen. The alert stays until a key pressed while it shows closes it, and the code was sent once.
    void returnPressedBeforeTheAlertShowsLeavesItOpen() {
        if (!qEnvironmentVariableIsSet("TARNWICK_PRIVATE_SECRET_SERVICE"))
            QSKIP("Needs the private Secret Service of scripts/with-secret-service.sh for the token.");
        const QString email = QStringLiteral("quick.return@example.com");
        Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                      Services::AppPreferences::LegalAcceptedMarker);
        GuiDriver gui;
        QVERIFY(gui.StartAndPickLanguage(Services::AppPreferences::EnglishLanguageCode));
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
        QVERIFY(gui.TypeInto(QStringLiteral("NameOrCompany"), Name));
        QVERIFY(gui.TypeInto(QStringLiteral("EmailAddress"), email));
        QVERIFY(gui.Click(QStringLiteral("SendActivationCode")));
        QVERIFY(gui.AcceptAlert());
        // The code has to be wrong for certain: 000000 is sent unless that happens to be the
        // pending code, in which case 111111 is.
        const QString wrongCode = standIn_.PendingCode(email) == QStringLiteral("000000")
                                      ? QStringLiteral("111111")
                                      : QStringLiteral("000000");
        QVERIFY(gui.TypeInto(QStringLiteral("CodeEntry"), wrongCode));
        // Counted after the request for the code, so the sole addition expected below is the one
        // verification.
        const qsizetype requestsBefore = standIn_.Requests().size();

        // The second Return comes with the alert's request, right after the window opened the alert and
        // before it drew a frame with it. Delivered within the request itself: a queued press could come
        // after the render thread's first frame, when closing the alert is the right answer.
        QObject secondPress;
        // secondPress is the context of the connection. Declared after gui, it is destroyed first,
        // which cuts the connection before the driver that the lambda refers to goes away.
        connect(
            &gui.Application().Shell(), &AppShell::alertRequested, &secondPress,
            [&] { QTest::keyClick(gui.Window(), Qt::Key_Return); }, Qt::DirectConnection);
        // The code field has the focus after the typing, so this first Return submits the wrong
        // code.
        QTest::keyClick(gui.Window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(gui.OpenDialog(), GuiDriver::StepTimeout);
        // Guarded, because closing the alert may delete it. The check after the last Return
        // accepts either outcome, a deleted alert or one that is no longer open.
        QPointer<QObject> alert = gui.OpenDialog();
        // Waiting for the button to come to rest gives the early press time to take effect. If it
        // had closed the alert, the next line would find no dialog or a different one.
        QVERIFY(
            gui.WaitUntilAtRest(alert->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"))));
        QVERIFY(gui.OpenDialog() == alert);
        QCOMPARE(alert->property("title").toString(), Resources::Strings::Lang::Error());
        // A second Return that reached the field as a new submission would show up here as two
        // more requests.
        const QJsonArray requests = standIn_.Requests();
        QCOMPARE(requests.size(), requestsBefore + 1);
        QCOMPARE(requests.last().toObject().value(QStringLiteral("route")).toString(),
                 QStringLiteral("verifyCode"));

        QTest::keyClick(gui.Window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(alert.isNull() || !gui.OpenDialog(), GuiDriver::StepTimeout);
        QCOMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
    }

    // Tab walks the language page's controls in page order.
    void languagePageKeyboardOrder() {
        GuiDriver gui;
        QVERIFY(gui.Start());
        QQuickWindow* window = gui.Window();
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        QStringList order;
        // A step that leaves nothing focused is noted as an empty name, so the loop completes and
        // the comparison shows at which step the order broke.
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem* focused = window->activeFocusItem();
            order.append(focused == nullptr ? QString() : focused->objectName());
        }
        QCOMPARE(order, (QStringList{"LanguageItem_pl", "LanguageItem_en", "LanguageItem_de",
                                     "ConfirmLanguageButton"}));
        // Space picks the focused entry.
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        // The four Tabs ended on the confirm button, so one step back puts the focus on
        // LanguageItem_de, the last entry.
        QTest::keyClick(window, Qt::Key_Space);
        // Reads the selection from the object behind the list entry, not from how the entry looks.
        QTRY_VERIFY(gui.Find(QStringLiteral("LanguageItem_de"))
                        ->property("modelData")
                        .value<QObject*>()
                        ->property("isSelected")
                        .toBool());
    }

    // Tab walks the registration page's controls in page order.
    void registrationPageKeyboardOrder() {
        // Stored before the start, so confirming the language leads straight to the registration
        // page.
        Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                      Services::AppPreferences::LegalAcceptedMarker);
        GuiDriver gui;
        QVERIFY(gui.StartAndPickLanguage(Services::AppPreferences::EnglishLanguageCode));
        QQuickWindow* window = gui.Window();
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
        QStringList order;
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem* focused = window->activeFocusItem();
            order.append(focused == nullptr ? QString() : focused->objectName());
        }
        QCOMPARE(order, (QStringList{"BackButton", "NameOrCompany", "EmailAddress", "NewsletterCheckBox",
                                     "SendActivationCode"}));
    }

private:
    // Sets the environment override and the live appearance together: the latter is shared by the
    // whole process and would otherwise keep the value of the test before.
    static void SetAppearance(bool dark) {
        qputenv(Views::SystemAppearance::OverrideVariable.toUtf8(), dark ? "dark" : "light");
        Theme::LiveAppearance::Instance().SetDark(dark);
    }

    QTemporaryDir home_;
    BackendStandIn standIn_;
};

TARNWICK_GUI_TEST_MAIN(tst_AppFirstRun)
#include "tst_AppFirstRun.moc"
