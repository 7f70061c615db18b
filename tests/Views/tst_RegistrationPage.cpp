#include "Models/ErrorCodes.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Async/CancellationToken.h"
#include "Services/Backend/HttpClient.h"
#include "Services/Backend/TarnwickApiClient.h"
#include "Services/InvalidOperationError.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/MemorySessionStore.h"
#include "Support/PageTestApplication.h"
#include "Support/TaskWaiter.h"
#include "Views/RegistrationPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Tarnwick;
using namespace std::chrono_literals;
using Resources::Strings::InterfaceLanguage;
using Resources::Strings::Lang;
using Services::PageKind;
using Services::TarnwickApiClient;
using Tests::BackendStandIn;
using Tests::MemorySessionStore;
using Tests::PageTestApplication;
using Tests::TaskWaiter;
using Views::RegistrationPage;

namespace {

const QString Name = QStringLiteral("Anna Nowak");
// Serves the tests that create no account; the others use email_.
const QString Email = QStringLiteral("anna@example.com");
// The test's main sets the formatting settings to French, the interface language is set apart from them.
const QString FormattingLanguage = QStringLiteral("fr");

// Builds the description that BackendStandIn::SetFault takes. A status of 0 means none and leaves
// the key out: Fault("register", "drop") has two keys, Fault("checkUser", "status", 500) has
// three.
QJsonObject Fault(const QString& route, const QString& kind, int status = 0) {
    QJsonObject fault{{"route", route}, {"fault", kind}};
    if (status != 0)
        fault.insert(QStringLiteral("status"), status);
    return fault;
}

// Listening without a port number makes the system pick a free one. The server closes when the
// function returns, so a connection to that port finds nobody listening.
quint16 UnusedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Built from the page's own separator and suffix, so a change to those constants does not break
// the tests, while a change in the order of the parts does.
QString CountdownText(int seconds) {
    return Lang::SendActivationCodeAgain() + RegistrationPage::ValueSeparator + QString::number(seconds) +
           RegistrationPage::ResendCountdownSuffix;
}

} // namespace

class tst_RegistrationPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(configHome_.isValid());
        PageTestApplication::IsolatePreferences(configHome_, QStringLiteral("tst_RegistrationPage"));
        QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString()));
    }

    void init() {
        PageTestApplication::ClearPreferences();
        standIn_.Reset();
        // Some tests leave the interface in Polish or German, and the expected texts are read from
        // Lang in the current language.
        InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
        // Builds a new application and an empty session store, so no token is carried over from an
        // earlier test.
        StartApplication(standIn_.BaseUrl());
        // Every test uses an address of its own, so the accounts of earlier tests do not matter.
        email_ = QStringLiteral("user%1@example.com").arg(++emailCounter_);
    }

    void emailSyntax_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");

        const QString local64(64, QLatin1Char('a'));
        // Fills the domain so that the whole address has the asked length: for 254, the local part
        // and the at sign take 65 characters and ".com" takes 4, which leaves 185 letters b.
        const auto longAddress = [&](qsizetype length) {
            const QString domainEnd = QStringLiteral(".com");
            const QString prefix = local64 + QLatin1Char('@');
            return prefix + QString(length - prefix.size() - domainEnd.size(), QLatin1Char('b')) + domainEnd;
        };
        QTest::newRow("plain") << "a@b.co" << true;
        QTest::newRow("dots, plus and sub-domains") << "first.last+tag@mail.example.com" << true;
        QTest::newRow("letters beyond ASCII") << QStringLiteral("zoë@bücher.de") << true;
        // The 185-letter label passes, so this pair of rows tests the limit on the total length
        // and not one on a single label.
        QTest::newRow("254 characters") << longAddress(254) << true;
        QTest::newRow("255 characters") << longAddress(255) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at sign") << "anna.example.com" << false;
        QTest::newRow("two at signs") << "anna@home@example.com" << false;
        QTest::newRow("empty local part") << "@example.com" << false;
        QTest::newRow("empty domain") << "anna@" << false;
        QTest::newRow("domain without dot") << "anna@localhost" << false;
        QTest::newRow("domain starts with dot") << "anna@.example.com" << false;
        QTest::newRow("domain ends with dot") << "anna@example.com." << false;
        QTest::newRow("empty label") << "anna@example..com" << false;
        QTest::newRow("space") << "anna nowak@example.com" << false;
        // The check itself does not trim: white space at the end is refused too. Trimming is done
        // by the page before it sends.
        QTest::newRow("tab") << "anna@example.com\t" << false;
        QTest::newRow("line end") << "anna@exa\nmple.com" << false;
        // These three characters are written as escapes because they cannot be seen in the source.
        QTest::newRow("no-break space") << QStringLiteral("anna\u00A0@example.com") << false;
        QTest::newRow("control character") << QStringLiteral("anna\u0001@example.com") << false;
        QTest::newRow("delete character") << QStringLiteral("anna\u007F@example.com") << false;
    }

    void emailSyntax() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(RegistrationPage::IsValidEmailAddress(email), valid);
    }

    void apiErrorText_data() {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time-out") << std::optional(Models::ErrorCodes::NetworkTimeout)
                                  << RegistrationPage::NetworkTimeoutText;
        QTest::newRow("unreachable") << std::optional(Models::ErrorCodes::ServerUnreachable)
                                     << Lang::FailedConnect();
        QTest::newRow("invalid response")
            << std::optional(Models::ErrorCodes::InvalidResponse) << RegistrationPage::InvalidResponseText;
        QTest::newRow("key store") << std::optional(Models::ErrorCodes::TokenStoreUnavailable)
                                   << RegistrationPage::KeyStoreUnavailableText;
        // The number is taken out of the code and put into the text; 503 gives the server fault
        // text, while 400 below gives the one for a refused request.
        QTest::newRow("server fault")
            << std::optional(QStringLiteral("http_503")) << Lang::HttpServerFaultTemplate().arg(503);
        QTest::newRow("refused request")
            << std::optional(QStringLiteral("http_400")) << Lang::HttpRequestRefusedTemplate().arg(400);
        // An unknown code is shown as it is inside the general text, so the user can still report
        // it.
        QTest::newRow("code no service returns")
            << std::optional(QStringLiteral("something")) << Lang::UnknownErrorTemplate().arg("something");
        // An absent code has a wording of its own in place of the code.
        QTest::newRow("no code") << std::optional<QString>()
                                 << Lang::UnknownErrorTemplate().arg(Lang::UnknownErrorMissingCode());
    }

    void apiErrorText() {
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, expected);
        QCOMPARE(RegistrationPage::ApiErrorText(code), expected);
    }

    // The form is filled from the preferences when the page is built, so both entries have to be
    // stored first.
    void entriesStartWithTheStoredRegistration() {
        Services::AppPreferences::Set(Services::AppPreferences::RegisteredNameKey, Name);
        Services::AppPreferences::Set(Services::AppPreferences::RegisteredEmailKey, Email);
        RegistrationPage page;
        QCOMPARE(page.Name(), Name);
        QCOMPARE(page.Email(), Email);
        QCOMPARE(page.SendButtonText(), Lang::SendActivationCode());
        QVERIFY(page.SendButtonEnabled());
        // A stored registration fills the entries but does not open the code fields; sending a
        // code does that.
        QVERIFY(!page.VerificationFieldsVisible());
        QVERIFY(!page.IsBusy());
    }

    // There are two stages: an entry that is blank after trimming gives the general entry error,
    // and an address that is filled in but malformed gives the e-mail error.
    void entriesAreCheckedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("name of spaces") << "   " << Email << Lang::EntryError();
        QTest::newRow("no e-mail") << Name << "" << Lang::EntryError();
        QTest::newRow("blank e-mail") << Name << " \t" << Lang::EntryError();
        QTest::newRow("no at sign") << Name << "anna.example.com" << Lang::EmailError();
        QTest::newRow("domain without dot") << Name << "anna@localhost" << Lang::EmailError();
    }

    void entriesAreCheckedBeforeAnyRequest() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, message);
        RegistrationPage page;
        page.SetName(name);
        page.SetEmail(email);
        QSignalSpy busyChanged(&page, &RegistrationPage::busyChanged);
        TaskWaiter::Wait(page.SendCodeAsync());
        ExpectAlerts({{Lang::Error(), message}});
        // The page does not turn busy even briefly, which shows that the entries are checked
        // before any work starts.
        QCOMPARE(busyChanged.size(), 0);
        QCOMPARE(standIn_.Requests().size(), 0);
    }

    // The stored interface language is the selected language; the detected language comes from the
    // formatting settings.
    void newAddressRegistersAndStartsTheCountdown() {
        // init has set the interface to English, so the German code expected in the request can be
        // told apart from the current language.
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey,
                                      Services::AppPreferences::GermanLanguageCode);
        RegistrationPage page;
        // The spaces around the name and the address must be gone in the request that is checked
        // below.
        page.SetName(QStringLiteral("  ") + Name + QStringLiteral(" "));
        page.SetEmail(QStringLiteral(" ") + email_);
        page.SetNewsletterConsent(true);
        TaskWaiter::Wait(page.SendCodeAsync());

        ExpectAlerts({{Lang::NewAccount(), Lang::SendSuccess()}});
        const QJsonArray requests = standIn_.Requests();
        // A new address takes two requests, and their order matters: the answer to checkUser
        // decides whether register or sendCode follows.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].toObject().value("route").toString(), QStringLiteral("checkUser"));
        QCOMPARE(requests[1].toObject().value("route").toString(), QStringLiteral("register"));
        const QJsonObject registration =
            QJsonDocument::fromJson(requests[1].toObject().value("body").toString().toUtf8()).object();
        QCOMPARE(registration.value("name").toString(), Name);
        QCOMPARE(registration.value("email").toString(), email_);
        QCOMPARE(registration.value("selectedCountry").toString(),
                 Services::AppPreferences::GermanLanguageCode);
        // Comes from the LC_ALL value that main sets, which is why the program restarts itself.
        QCOMPARE(registration.value("detectedCountry").toString(), FormattingLanguage);
        QCOMPARE(registration.value("newsletterConsent").toBool(), true);
        QCOMPARE(registration.value("newsletterConsentVersion").toString(),
                 RegistrationPage::CurrentNewsletterConsentVersion);
        QCOMPARE(registration.value("appVersion").toString(), QStringLiteral(TARNWICK_PROJECT_VERSION));
        QCOMPARE(registration.value("privacyPolicyVersion").toString(),
                 RegistrationPage::CurrentPrivacyPolicyVersion);

        QVERIFY(page.VerificationFieldsVisible());
        // Read before the first one-second tick, so the countdown still stands at its starting
        // value.
        QCOMPARE(page.SendButtonText(), CountdownText(30));
        QVERIFY(!page.SendButtonEnabled());
        QVERIFY(page.IsResendCountdownRunning());
        QVERIFY(!page.IsBusy());
        // The countdown blocks the send button alone; a code can be entered straight away.
        QVERIFY(page.VerifyButtonEnabled());
        QVERIFY(app_->ui.pushedPages.isEmpty());
        // The address is not remembered yet; that waits for the verification.
        QVERIFY(!QSettings().contains(Services::AppPreferences::RegisteredEmailKey));
    }

    void knownUnverifiedAddressGetsANewCode() {
        // Creates the account through the client, without the page, so the page meets an address
        // that is known but not verified.
        RegisterDirectly(email_);
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());

        ExpectAlerts({{Lang::CodeSent(), Lang::SendSuccessAgain()}});
        // The last entry is taken because the direct registration is in the same log.
        const QJsonObject request = standIn_.Requests().last().toObject();
        QCOMPARE(request.value("route").toString(), QStringLiteral("sendCode"));
        const QJsonObject body = QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
        // With no stored language the request carries English, the language init has set.
        QCOMPARE(body.value("selectedCountry").toString(), Services::AppPreferences::EnglishLanguageCode);
        QVERIFY(page.VerificationFieldsVisible());
        QCOMPARE(page.SendButtonText(), CountdownText(30));
    }

    void knownVerifiedAddressGoesStraightToTheWorkflow() {
        RegisterDirectly(email_);
        // This also clears the session store, so the page starts without the token that the
        // verification brought.
        VerifyDirectly(email_);
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());

        ExpectAlerts({{Lang::infoTitle(), Lang::ActivationCodeActivated()}});
        QCOMPARE(app_->ui.pushedPages, QList<PageKind>{PageKind::Connecting});
        // No code has to be entered for a verified address, so the page stores the registration
        // itself at this point.
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredNameKey, QString()), Name);
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString()),
                 email_);
        // Neither the code fields nor the countdown start, because no code was sent.
        QVERIFY(!page.VerificationFieldsVisible());
        QVERIFY(!page.IsResendCountdownRunning());
        QVERIFY(page.SendButtonEnabled());
    }

    // The faults hit either of the two requests a new address needs, and the page must end in the
    // same state after each one.
    void failedRequestIsShownAndTheFormStays_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("user check refused")
            << Fault("checkUser", "status", 500) << Lang::HttpServerFaultTemplate().arg(500);
        QTest::newRow("user check unreadable")
            << Fault("checkUser", "notJson") << RegistrationPage::InvalidResponseText;
        QTest::newRow("registration refused")
            << Fault("register", "status", 503) << Lang::HttpServerFaultTemplate().arg(503);
        // A connection cut during the request reads the same to the user as a server that cannot
        // be reached.
        QTest::newRow("registration dropped") << Fault("register", "drop") << Lang::FailedConnect();
    }

    void failedRequestIsShownAndTheFormStays() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, message);
        standIn_.SetFault(fault);
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        ExpectFailedSend(page, message);
    }

    void unreachableServer() {
        // Replaces the application from init, since the backend address is fixed when the services
        // are registered.
        StartApplication(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(UnusedPort())));
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        ExpectFailedSend(page, Lang::FailedConnect());
    }

    void serverThatDoesNotAnswerInTime() {
        // A time-out of 300 ms in place of the default 60 s keeps the test short.
        StartApplication(standIn_.BaseUrl(), 300ms);
        // The account must exist before the send, because a new address would go to register and
        // not meet the stalled sendCode route.
        RegisterDirectly(email_);
        standIn_.SetFault(Fault("sendCode", "stall"));
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        ExpectFailedSend(page, RegistrationPage::NetworkTimeoutText);
    }

    // The send button counts down once a second from 30 and is usable again after the 30th tick.
    void countdownFrom30() {
        RegistrationPage page;
        // Thirty ticks then take a few hundredths of a second, not half a minute. The interval is
        // set before the countdown starts.
        page.SetResendTickInterval(1ms);
        page.SetName(Name);
        page.SetEmail(email_);
        QStringList texts;
        QList<bool> enabled;
        // Records text and state at each change, so the whole sequence can be checked afterwards
        // and not just the end.
        connect(&page, &RegistrationPage::sendButtonChanged, this, [&] {
            texts.append(page.SendButtonText());
            enabled.append(page.SendButtonEnabled());
        });
        TaskWaiter::Wait(page.SendCodeAsync());
        // Sending returns while the countdown still runs; this keeps the event loop going until
        // the last tick.
        QTRY_VERIFY(!page.IsResendCountdownRunning());

        // Thirty texts from 30 down to 1 and the plain one at the end make 31; the entry from the
        // busy state comes before them.
        QStringList expectedTexts;
        for (int seconds = 30; seconds >= 1; --seconds)
            expectedTexts.append(CountdownText(seconds));
        expectedTexts.append(Lang::SendActivationCodeAgain());
        // The busy state switched the button off first, and the countdown left it alone at the end.
        QCOMPARE(texts.first(), Lang::SendActivationCode());
        QCOMPARE(texts.mid(1), expectedTexts);
        QCOMPARE(enabled.last(), true);
        // The button turns usable exactly once, with the last change, so it does not flicker
        // between sending and counting.
        QCOMPARE(enabled.count(true), 1);
        QCOMPARE(page.ResendSecondsLeft(), 0);
    }

    // What a screen reader hears of the send button keeps its name while the seconds run: they go into the
    // description, which is empty again when the button is usable.
    void countdownGoesIntoTheDescriptionNotTheName() {
        RegistrationPage page;
        page.SetResendTickInterval(1ms);
        page.SetName(Name);
        page.SetEmail(email_);
        QStringList names;
        QStringList descriptions;
        connect(&page, &RegistrationPage::sendButtonChanged, this, [&] {
            names.append(page.SendButtonName());
            descriptions.append(page.SendButtonCountdown());
        });
        // Before the first send the button has its first name; from the countdown on it is called
        // "again".
        QCOMPARE(page.SendButtonName(), Lang::SendActivationCode());
        TaskWaiter::Wait(page.SendCodeAsync());
        QTRY_VERIFY(!page.IsResendCountdownRunning());

        QStringList expectedDescriptions;
        for (int seconds = 30; seconds >= 1; --seconds)
            expectedDescriptions.append(Lang::ResendCountdownTemplate().arg(seconds));
        QCOMPARE(names.first(), Lang::SendActivationCode());
        // The first entry belongs to the busy state and is skipped. A set of one shows that the
        // name did not change for the rest of the countdown.
        QCOMPARE(QSet<QString>(names.cbegin() + 1, names.cend()),
                 QSet<QString>{Lang::SendActivationCodeAgain()});
        // Entry 0 is again the busy state, so the thirty countdown texts are entries 1 to 30.
        QCOMPARE(descriptions.mid(1, 30), expectedDescriptions);
        QCOMPARE(descriptions.last(), QString());
    }

    void codeVerificationStoresTheRegistration() {
        MemorySessionStore& sessionStore = *sessionStore_;
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        // Drops the alert about the sent code, so ExpectAlerts below sees the dialogs of the
        // verification alone. Other tests clear the list for the same reason.
        app_->ui.dialogs.clear();

        page.SetCode(QStringLiteral(" ") + standIn_.PendingCode(email_) + QStringLiteral(" "));
        // Changed after the code was sent: the name that gets stored is the one in the field at
        // verification.
        page.SetName(QStringLiteral("Anna N."));
        TaskWaiter::Wait(page.VerifyCodeAsync());

        ExpectAlerts({{Lang::Success(), Lang::CodeCorrect()}});
        QCOMPARE(app_->ui.pushedPages, QList<PageKind>{PageKind::Connecting});
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredNameKey, QString()),
                 QStringLiteral("Anna N."));
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString()),
                 email_);
        // The verification brings a session token, which the client puts into the shared store.
        QVERIFY(sessionStore.token.has_value());
        // A successful verification ends the countdown early.
        QVERIFY(!page.IsResendCountdownRunning());
        QVERIFY(!page.IsBusy());
    }

    // The key store cannot keep a token: the user is told what is missing before the code is sent, so the
    // code still holds once the store works; nothing is stored and the form stays usable.
    void tokenThatCannotBeStored() {
        // Set before the send, which still succeeds: the store matters to the verification alone.
        sessionStore_->refuseWrites = true;
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        app_->ui.dialogs.clear();

        page.SetCode(standIn_.PendingCode(email_));
        TaskWaiter::Wait(page.VerifyCodeAsync());
        // The store is tested before the request goes out. Sent first, the code would be spent
        // with no place to keep its token.
        QCOMPARE(RequestsOf("verifyCode"), 0);
        ExpectAlerts({{Lang::Error(), RegistrationPage::KeyStoreUnavailableText}});
        QVERIFY(
            RegistrationPage::KeyStoreUnavailableText.contains(QStringLiteral("GNOME Keyring or KWallet")));
        QVERIFY(app_->ui.pushedPages.isEmpty());
        // A stored name or address would make the page look registered at the next start, although
        // no token exists.
        QVERIFY(!QSettings().contains(Services::AppPreferences::RegisteredNameKey));
        QVERIFY(!QSettings().contains(Services::AppPreferences::RegisteredEmailKey));
        QVERIFY(!sessionStore_->token);
        QVERIFY(page.VerifyButtonEnabled());
        QVERIFY(!page.IsBusy());

        // The same page with the same code succeeds on the second try, which shows that the first
        // try did not spend the code.
        sessionStore_->refuseWrites = false;
        app_->ui.dialogs.clear();
        TaskWaiter::Wait(page.VerifyCodeAsync());
        ExpectAlerts({{Lang::Success(), Lang::CodeCorrect()}});
        QVERIFY(sessionStore_->token.has_value());
    }

    // A code the server has already spent is refused with a client error: the user reads why, in the
    // interface language, and never the status.
    void spentCodeIsToldInTheInterfaceLanguage_data() {
        // The row carries the language and not the expected text, because Lang answers in the
        // current language and the switch happens inside the test.
        QTest::addColumn<QString>("language");
        QTest::newRow("Polish") << Services::AppPreferences::PolishLanguageCode;
        QTest::newRow("German") << Services::AppPreferences::GermanLanguageCode;
        QTest::newRow("English") << Services::AppPreferences::EnglishLanguageCode;
    }
    void spentCodeIsToldInTheInterfaceLanguage() {
        QFETCH(QString, language);
        // Overrides the English that init has set just before this row.
        InterfaceLanguage::Switch(language);
        RegistrationPage first;
        first.SetName(Name);
        first.SetEmail(email_);
        TaskWaiter::Wait(first.SendCodeAsync());
        const QString code = standIn_.PendingCode(email_);
        first.SetCode(code);
        TaskWaiter::Wait(first.VerifyCodeAsync());
        QCOMPARE(app_->ui.pushedPages, QList<PageKind>{PageKind::Connecting});
        app_->ui.dialogs.clear();

        // A second page sends the used code again. It needs no send of its own, because the code
        // and the address are enough for a verification.
        RegistrationPage again;
        again.SetName(Name);
        again.SetEmail(email_);
        again.SetCode(code);
        TaskWaiter::Wait(again.VerifyCodeAsync());
        ExpectAlerts({{Lang::Error(), Lang::CodeRefusedError()}});
        // The raw result code starts with "http", so this catches a text that shows it to the
        // user.
        QVERIFY(!Lang::CodeRefusedError().contains(QStringLiteral("http")));
    }

    // A fault no result code describes is told in the interface language, never by the fault's English
    // message; the message goes to the log.
    void unexpectedFaultIsToldInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Polish") << Services::AppPreferences::PolishLanguageCode;
        QTest::newRow("German") << Services::AppPreferences::GermanLanguageCode;
    }
    void unexpectedFaultIsToldInTheInterfaceLanguage() {
        QFETCH(QString, language);
        InterfaceLanguage::Switch(language);
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        app_->ui.dialogs.clear();
        // Switched on after the code was sent, so the fault comes up in the verification alone.
        sessionStore_->checkRaises = true;

        page.SetCode(standIn_.PendingCode(email_));
        // Announced before the call that logs it. The test also fails if the warning does not
        // appear, so this checks the log entry as well.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("The key store's check raised")));
        TaskWaiter::Wait(page.VerifyCodeAsync());
        ExpectAlerts({{Lang::Error(), Lang::OperationFailedError()}});
        // The page recovers from the fault: the button is usable again and no page was opened.
        QVERIFY(page.VerifyButtonEnabled());
        QVERIFY(app_->ui.pushedPages.isEmpty());
    }

    void emptyCodeIsRefusedWithoutARequest() {
        RegistrationPage page;
        page.SetEmail(email_);
        // Spaces alone count as no code. The name is left unset, and the message is still the one
        // about the code.
        page.SetCode(QStringLiteral("  "));
        TaskWaiter::Wait(page.VerifyCodeAsync());
        ExpectAlerts({{Lang::Error(), Lang::CodeError()}});
        QCOMPARE(standIn_.Requests().size(), 0);
    }

    void failedVerification_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("rightCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("expired code") << Fault("verifyCode", "expireCodes") << true << Lang::CodeExpired();
        // The empty object means that no fault is set; the wrong code itself causes the refusal.
        QTest::newRow("wrong code") << QJsonObject() << false << Lang::CodeRefusedError();
        QTest::newRow("server fault")
            << Fault("verifyCode", "status", 500) << true << Lang::HttpServerFaultTemplate().arg(500);
    }

    void failedVerification() {
        QFETCH(QJsonObject, fault);
        QFETCH(bool, rightCode);
        QFETCH(QString, message);
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        app_->ui.dialogs.clear();
        // Set after the send, so the first part of the test runs undisturbed.
        if (!fault.isEmpty())
            standIn_.SetFault(fault);

        const QString code = standIn_.PendingCode(email_);
        // Changes the first digit so that the code is wrong for certain but keeps its length:
        // 412345 becomes 912345, and 912345 becomes 012345.
        page.SetCode(rightCode ? code : QString(code).replace(0, 1, code[0] == '9' ? "0" : "9"));
        TaskWaiter::Wait(page.VerifyCodeAsync());
        ExpectAlerts({{Lang::Error(), message}});
        QVERIFY(app_->ui.pushedPages.isEmpty());
        // A failed verification leaves no trace in the preferences, so the next start does not
        // treat the address as registered.
        QVERIFY(!QSettings().contains(Services::AppPreferences::RegisteredEmailKey));
        QVERIFY(page.VerifyButtonEnabled());
        QVERIFY(!page.IsBusy());
    }

    void secondVerificationWhileOneRunsDoesNothing() {
        RegistrationPage page;
        page.SetEmail(email_);
        // The value does not matter, because the stalled route gives no answer about it.
        page.SetCode(QStringLiteral("123456"));
        RegisterDirectly(email_);
        standIn_.SetFault(Fault("verifyCode", "stall"));
        // The click handler starts the verification and returns without waiting, so the test can
        // act while it runs.
        page.OnVerifyCodeClicked();
        QVERIFY(page.IsBusy());
        QVERIFY(!page.VerifyButtonEnabled());
        // Waits until the request has reached the server; the second attempt must meet a
        // verification that is really under way.
        QTRY_COMPARE(RequestsOf("verifyCode"), 1);

        // Returns at once because the page is busy. Waiting for the stalled request here would
        // block the test.
        TaskWaiter::Wait(page.VerifyCodeAsync());
        QVERIFY(page.IsBusy());
        QVERIFY(app_->ui.dialogs.isEmpty());

        // Leaving the page cancels the verification without a word.
        page.OnDisappearing();
        // The cancellation ends the task through the event loop, so the busy state may clear a
        // little later than the call.
        QTRY_VERIFY(!page.IsBusy());
        QVERIFY(page.VerifyButtonEnabled());
        QVERIFY(app_->ui.dialogs.isEmpty());
        // Still one request: the second attempt was dropped, not queued for later.
        QCOMPARE(RequestsOf("verifyCode"), 1);
    }

    // The countdown disables the send button: its press (a repeated Enter in the field, a screen reader)
    // sends nothing.
    void sendPressDuringTheCountdownDoesNothing() {
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        QVERIFY(!page.SendButtonEnabled());
        // Counted after the first send, so the comparison below shows new requests alone.
        const int requests = int(standIn_.Requests().size());
        app_->ui.dialogs.clear();

        // Calls the handler directly and so gets past the disabled button: the handler has to
        // check the countdown itself.
        page.OnSendCodeClicked();
        // Gives a request that was started by mistake the chance to show before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!page.IsBusy());
        QCOMPARE(int(standIn_.Requests().size()), requests);
        QVERIFY(app_->ui.dialogs.isEmpty());
    }

    void leavingThePageCancelsACodeRequestSilently() {
        standIn_.SetFault(Fault("checkUser", "stall"));
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        page.OnSendCodeClicked();
        QVERIFY(page.IsBusy());
        // The request must be out before the page is left, so that the cancellation meets a
        // running one.
        QTRY_COMPARE(RequestsOf("checkUser"), 1);
        page.OnDisappearing();
        QTRY_VERIFY(!page.IsBusy());
        // A cancelled send starts no countdown, so the user can try again at once.
        QVERIFY(page.SendButtonEnabled());
        QVERIFY(app_->ui.dialogs.isEmpty());
        QVERIFY(!page.VerificationFieldsVisible());
    }

    void leavingThePageStopsTheCountdown() {
        RegistrationPage page;
        page.SetName(Name);
        page.SetEmail(email_);
        TaskWaiter::Wait(page.SendCodeAsync());
        QVERIFY(page.IsResendCountdownRunning());
        page.OnDisappearing();
        QVERIFY(!page.IsResendCountdownRunning());
        // Leaving stops the ticks but does not finish the countdown: the text stays at 30 and the
        // button stays off, unlike after the last tick.
        QCOMPARE(page.SendButtonText(), CountdownText(30));
        QVERIFY(!page.SendButtonEnabled());
    }

    void noPageWithoutARunningApplication() {
        // Ends the running application but leaves app_ in place for the next init to replace.
        app_->running.reset();
        QVERIFY_THROWS_EXCEPTION(Services::InvalidOperationError, RegistrationPage());
    }

private:
    // Builds the application with real clients for the given backend. A test may call it again to
    // change the address or the time-out, but before it creates a page, because the old
    // application is destroyed here.
    void StartApplication(const QUrl& backend, std::chrono::milliseconds timeout = 60s) {
        app_.reset();
        app_ = std::make_unique<PageTestApplication>();
        sessionStore_ = std::make_shared<MemorySessionStore>();
        // The local copy is what the factory below captures. It shares ownership, so the client
        // keeps this very store even if the member is replaced later.
        auto sessionStore = sessionStore_;
        app_->services.AddSingleton<Services::HttpClient>([backend, timeout](Services::ServiceContainer&) {
            return std::make_shared<Services::HttpClient>(backend, timeout);
        });
        // Built from the same HttpClient singleton, so calls made directly by a test and calls
        // made by the page share one backend and one time-out.
        app_->services.AddSingleton<Services::ITarnwickApiClient>(
            [sessionStore](Services::ServiceContainer& services) {
                return std::make_shared<TarnwickApiClient>(
                    services.GetRequiredService<Services::HttpClient>(), sessionStore);
            });
    }

    // The reference belongs to the current application; fetch it again after StartApplication and
    // do not keep it.
    Services::ITarnwickApiClient& Client() {
        return *app_->services.GetRequiredService<Services::ITarnwickApiClient>();
    }

    void RegisterDirectly(const QString& email) {
        const auto result = TaskWaiter::Wait(Client().RegisterAsync(
            Name, email, "en", "en", false, "1.0", "1.0.0", "1.0", Services::CancellationToken()));
        QVERIFY(result.IsSuccess());
    }

    // Needs an account with a pending code, so RegisterDirectly has to run first.
    void VerifyDirectly(const QString& email) {
        const auto result = TaskWaiter::Wait(
            Client().VerifyCodeAsync(email, standIn_.PendingCode(email), Services::CancellationToken()));
        QVERIFY(result.IsSuccess());
        // Removes the token that the verification stored, so the page under test does not start
        // with a session.
        sessionStore_->Clear();
    }

    // Counts the logged requests of one route, so other requests, such as those of a preceding
    // send, do not disturb the result.
    int RequestsOf(const QString& route) {
        int count = 0;
        for (const QJsonValue& request : standIn_.Requests())
            count += request.toObject().value("route").toString() == route ? 1 : 0;
        return count;
    }

    // Compares the complete list in order, so a missing, extra or swapped dialog fails. Each one
    // must also be an alert with a single OK button. A failed check returns from this helper
    // alone: the test is marked as failed, but its remaining lines still run.
    void ExpectAlerts(const QList<std::pair<QString, QString>>& expected) {
        QList<std::pair<QString, QString>> shown;
        for (const auto& dialog : app_->ui.dialogs) {
            QCOMPARE(dialog.kind, QStringLiteral("alert"));
            QCOMPARE(dialog.buttons, QStringList{Lang::OK()});
            shown.append({dialog.title, dialog.message});
        }
        QCOMPARE(shown, expected);
    }

    // The state every failed send has to end in: one error alert and a form as it was before, with
    // no countdown, no code fields and nothing stored.
    void ExpectFailedSend(const RegistrationPage& page, const QString& message) {
        ExpectAlerts({{Lang::Error(), message}});
        QVERIFY(page.SendButtonEnabled());
        QCOMPARE(page.SendButtonText(), Lang::SendActivationCode());
        QVERIFY(!page.IsResendCountdownRunning());
        QVERIFY(!page.VerificationFieldsVisible());
        QVERIFY(!page.IsBusy());
        QVERIFY(!QSettings().contains(Services::AppPreferences::RegisteredEmailKey));
    }

    QTemporaryDir configHome_;
    // Declared before app_ and so destroyed after it: the server is still there while the clients
    // shut down.
    BackendStandIn standIn_;
    std::unique_ptr<PageTestApplication> app_;
    // Shared with the API client, so a test can make the store fail or read its token while the
    // page is using it.
    std::shared_ptr<MemorySessionStore> sessionStore_;
    QString email_;
    // Not reset between tests, because the addresses have to differ over the whole run: user1,
    // user2 and so on.
    int emailCounter_ = 0;
};

// Qt reads the formatting settings once, before main runs: the test starts itself again with French ones.
int main(int argc, char* argv[]) {
    const QByteArray frenchSettings = QByteArrayLiteral("fr_FR.UTF-8");
    // Also ends the restart: the second start finds the value already set and goes on to the
    // tests.
    if (qgetenv("LC_ALL") != frenchSettings) {
        qputenv("LC_ALL", frenchSettings);
        ::execv("/proc/self/exe", argv);
        // Reached only when execv fails, since on success the new program takes the place of this
        // one with the same arguments.
        return 1;
    }
    // Created by hand because the ready-made test mains leave no room for the restart above. It
    // needs no display.
    QCoreApplication application(argc, argv);
    tst_RegistrationPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RegistrationPage.moc"
