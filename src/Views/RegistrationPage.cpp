/*
 * Runs the registration dialogue with the backend as coroutines that the buttons start without
 * waiting. A send request checks the entries, asks about the address and then opens the next page,
 * registers the user or requests a new code; a verification checks the token storage, submits the
 * code and opens the next page. Both flows mark the page busy, take a fresh cancellation token and
 * hold a QPointer to the page, because the page may be destroyed while they are suspended. The
 * send button is shared by the busy state and the resend countdown, and a running countdown takes
 * precedence.
 */
#include "Views/RegistrationPage.h"

#include "Models/ErrorCodes.h"
#include "Resources/Strings/Lang.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/TarnwickApiClient.h"
#include "Services/Diagnostics.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Hosting/RunningApplication.h"
#include "Services/Settings/AppPreferences.h"
#include "Views/ErrorTexts.h"
#include "Views/PictureProvider.h"

#include <QLocale>
#include <QtDebug>

namespace Tarnwick::Views {

using Resources::Strings::Lang;
using Services::CancellationToken;
using Services::OperationCanceledError;
using Services::TarnwickApiClient;

namespace {

bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

bool IsWhiteSpaceOrControl(QChar character) {
    return character.isSpace() || character.category() == QChar::Other_Control;
}

// The split keeps empty parts, so one test catches a leading, trailing or doubled dot: "a..b"
// gives "a", "" and "b" and is refused. "localhost" gives a single label and fails the count.
bool IsValidDomain(const QString& domain) {
    const QStringList labels = domain.split(QLatin1Char('.'));
    return labels.size() >= 2 &&
           std::none_of(labels.cbegin(), labels.cend(), [](const QString& label) { return label.isEmpty(); });
}

// The message is an argument and not the format string, so a percent sign in it is printed as it
// stands. Both button handlers pass this function to DetachedTask, and VerifyCodeAsync calls it
// for the exceptions it handles itself.
void WarnOfFailedFlow(const QString& message) {
    qCWarning(lcPages, "The registration page's flow failed: %s", qPrintable(message));
}

} // namespace

// The label texts are read from Lang once, which fits their CONSTANT properties: an existing page
// keeps the texts it was built with. Name and address start with what StoreRegistration last
// saved, or empty. The timer is only prepared here; StartResendCountdown starts it.
RegistrationPage::RegistrationPage(QObject* parent)
    : QObject(parent)
    , ui_(Services::RunningApplication::Require(NoApplicationMessage).Ui())
    , apiClient_(
          Services::RunningApplication::RequireService<Services::ITarnwickApiClient>(NoApplicationMessage))
    , registrationFormText_(Lang::RegistrationForm())
    , namePlaceholder_(Lang::NameOrCompany())
    , emailPlaceholder_(Lang::EmailAddress())
    , newsletterText_(Lang::NewsletterConsent())
    , activationCodeLabelText_(Lang::ActivationCodeLabel())
    , codePlaceholder_(Lang::CodeEntry())
    , verifyButtonText_(Lang::VerifyCodeButton())
    , name_(Services::AppPreferences::Get(Services::AppPreferences::RegisteredNameKey, QString()))
    , email_(Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString()))
    , sendButtonText_(Lang::SendActivationCode()) {
    resendTimer_.setInterval(ResendTickInterval);
    connect(&resendTimer_, &QTimer::timeout, this, &RegistrationPage::OnResendTick);
}

RegistrationPage::~RegistrationPage() {
    // A suspended flow can outlive the page, so destroying the page also has to cancel its
    // request.
    OnDisappearing();
}

bool RegistrationPage::IsValidEmailAddress(const QString& email) {
    if (email.isEmpty() || email.size() > MaxEmailLength)
        return false;
    if (std::any_of(email.cbegin(), email.cend(), IsWhiteSpaceOrControl))
        return false;
    if (email.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && IsValidDomain(email.sliced(at + 1));
}

QString RegistrationPage::DetectedLanguage() {
    // A language without a two-letter code gives an empty string here, so the length test below
    // sends it to English as well.
    const QString code = QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part1);
    // The C locale has no language of its own; it formats as English does.
    return code.size() == 2 ? code : Services::AppPreferences::EnglishLanguageCode;
}

QString RegistrationPage::AppVersion() {
    return QStringLiteral(TARNWICK_APP_VERSION);
}

QString RegistrationPage::ApiErrorText(const std::optional<QString>& code) {
    return ErrorTexts::For(code);
}

// The server refuses a code that is wrong or spent with a client error, one that has run out with 410.
QString RegistrationPage::VerificationErrorText(const std::optional<QString>& code) {
    // Tested before the list of refusals, so that an expired code gets its own text.
    if (code == Models::ErrorCodes::VerificationCodeExpired)
        return Lang::CodeExpired();
    static const QStringList refusals{
        Models::ErrorCodes::ForHttpStatus(400), Models::ErrorCodes::ForHttpStatus(404),
        Models::ErrorCodes::ForHttpStatus(409), Models::ErrorCodes::ForHttpStatus(422)};
    // An absent code, or one outside the list, falls through to the general error texts.
    if (code && refusals.contains(*code))
        return Lang::CodeRefusedError();
    return ApiErrorText(code);
}

QUrl RegistrationPage::LogoImage() {
    return PictureProvider::Logo();
}

QString RegistrationPage::PageTitleText() {
    return Lang::RegistrationPageTitle();
}

QString RegistrationPage::AppTitleText() const {
    return Services::ApplicationIdentity::Title;
}

void RegistrationPage::SetName(const QString& name) {
    // Signalling only a real change keeps a two-way binding from sending the same value back and
    // forth; the other setters keep the same rule.
    if (name_ == name)
        return;
    name_ = name;
    emit nameChanged();
}

void RegistrationPage::SetEmail(const QString& email) {
    if (email_ == email)
        return;
    email_ = email;
    emit emailChanged();
}

void RegistrationPage::SetNewsletterConsent(bool consent) {
    if (newsletterConsent_ == consent)
        return;
    newsletterConsent_ = consent;
    emit newsletterConsentChanged();
}

void RegistrationPage::SetCode(const QString& code) {
    if (code_ == code)
        return;
    code_ = code;
    emit codeChanged();
}

// Changes the length of a tick but not their number: at 10 ms the 30 ticks take about 300 ms.
void RegistrationPage::SetResendTickInterval(std::chrono::milliseconds interval) {
    resendTimer_.setInterval(interval);
}

// The button and the field's Enter come here; neither does anything while the button is disabled (a
// request runs, the countdown runs), whatever sends it: a repeated key, a screen reader.
void RegistrationPage::OnSendCodeClicked() {
    if (!sendButtonEnabled_)
        return;
    Services::DetachedTask::Start(SendCodeAsync(), WarnOfFailedFlow);
}

void RegistrationPage::OnVerifyCodeClicked() {
    if (!verifyButtonEnabled_)
        return;
    Services::DetachedTask::Start(VerifyCodeAsync(), WarnOfFailedFlow);
}

void RegistrationPage::OnDisappearing() {
    // Null until the first request has begun.
    if (requestCancellation_)
        requestCancellation_->Cancel();
    resendTimer_.stop();
}

QCoro::Task<void> RegistrationPage::SendCodeAsync() {
    // Trimmed copies are taken before the first await, so typing during the request changes
    // neither the name and address sent nor those stored.
    const QString name = name_.trimmed();
    const QString email = email_.trimmed();
    // Entry errors return before SetBusy, so there is no busy state to undo.
    if (IsBlank(name) || IsBlank(email)) {
        co_await ui_.ShowAlertAsync(Lang::Error(), Lang::EntryError(), Lang::OK());
        co_return;
    }
    if (!IsValidEmailAddress(email)) {
        co_await ui_.ShowAlertAsync(Lang::Error(), Lang::EmailError(), Lang::OK());
        co_return;
    }

    SetBusy(true);
    const CancellationToken token = BeginRequest();
    // Becomes null when the page is destroyed; it is tested before members are touched again after
    // the await.
    QPointer<RegistrationPage> self(this);
    // A cancellation ends here quietly. Any other exception first clears the busy state, if the
    // page still exists, and then goes on to whoever awaits or started the flow.
    try {
        co_await RequestCodeAsync(self, name, email, token);
    } catch (const OperationCanceledError&) {
    } catch (...) {
        if (self)
            SetBusy(false);
        throw;
    }
    if (self)
        SetBusy(false);
}

// Every step after an await first makes sure that the page still exists and that its request was not
// cancelled: a cancelled request ends the flow without a word, also when the client answered it with a
// failure instead of raising the cancellation.
QCoro::Task<void> RegistrationPage::RequestCodeAsync(QPointer<RegistrationPage> self, QString name,
                                                     QString email, CancellationToken token) {
    // Taken while the page surely exists: after an await, reading ui_ would go through a page that
    // may be gone.
    Services::IUiServices& ui = ui_;
    const auto check = co_await apiClient_->CheckUserAsync(email, token);
    if (!self)
        co_return;
    token.ThrowIfCancellationRequested();
    // A successful answer without a value is treated as a failure too, so Value() can be
    // dereferenced below.
    if (!check.IsSuccess() || !check.Value()) {
        co_await ui.ShowAlertAsync(Lang::Error(), ApiErrorText(check.ErrorCode()), Lang::OK());
        co_return;
    }

    const Services::UserCheckResult user = *check.Value();
    // A verified address needs no code: the entries are stored and the flow ends without showing
    // the code fields.
    if (user.Exists() && user.Verified()) {
        StoreRegistration(name, email);
        co_await ui.ShowAlertAsync(Lang::infoTitle(), Lang::ActivationCodeActivated(), Lang::OK());
        if (self)
            ui.PushPage(Services::PageKind::Connecting);
        co_return;
    }

    const QString selectedLanguage = Services::AppPreferences::Get(
        Services::AppPreferences::AppLanguageKey, Services::AppPreferences::EnglishLanguageCode);
    // Filled by one of two calls, so that the checks after the await are written once. A known but
    // unverified address gets a new code, an unknown one is registered.
    std::optional<Models::OperationResult<>> sent;
    if (user.Exists())
        sent.emplace(co_await apiClient_->SendVerificationCodeAsync(email, selectedLanguage, token));
    else
        sent.emplace(co_await apiClient_->RegisterAsync(name, email, selectedLanguage, DetectedLanguage(),
                                                        newsletterConsent_, CurrentNewsletterConsentVersion,
                                                        AppVersion(), CurrentPrivacyPolicyVersion, token));
    if (!self)
        co_return;
    token.ThrowIfCancellationRequested();
    if (!sent->IsSuccess()) {
        co_await ui.ShowAlertAsync(Lang::Error(), ApiErrorText(sent->ErrorCode()), Lang::OK());
        co_return;
    }

    if (user.Exists())
        co_await ui.ShowAlertAsync(Lang::CodeSent(), Lang::SendSuccessAgain(), Lang::OK());
    else
        co_await ui.ShowAlertAsync(Lang::NewAccount(), Lang::SendSuccess(), Lang::OK());
    if (!self)
        co_return;
    // Both steps run before SendCodeAsync clears the busy state: SetBusy(false) then finds 30
    // seconds left and leaves the send button blocked.
    ShowVerificationFields();
    StartResendCountdown();
}

QCoro::Task<void> RegistrationPage::VerifyCodeAsync() {
    // Covers direct callers; the button's handler tests verifyButtonEnabled_ instead.
    if (isVerifying_)
        co_return;
    const QString code = code_.trimmed();
    const QString email = email_.trimmed();
    const QString name = name_.trimmed();
    if (IsBlank(code)) {
        co_await ui_.ShowAlertAsync(Lang::Error(), Lang::CodeError(), Lang::OK());
        co_return;
    }

    isVerifying_ = true;
    SetBusy(true);
    const CancellationToken token = BeginRequest();
    QPointer<RegistrationPage> self(this);
    Services::IUiServices& ui = ui_;
    // C++ allows no co_await inside a catch handler, so the handler only sets this flag and the
    // alert follows after the try block.
    bool failed = false;
    try {
        co_await CompleteVerificationAsync(self, name, email, code, token);
    } catch (const OperationCanceledError&) {
    } catch (const std::exception& error) {
        // The fault's own message is English and technical: the log keeps it, the user reads why in words.
        WarnOfFailedFlow(QString::fromUtf8(error.what()));
        failed = true;
    }
    if (failed)
        co_await ui.ShowAlertAsync(Lang::Error(), Lang::OperationFailedError(), Lang::OK());
    if (!self)
        co_return;
    isVerifying_ = false;
    SetBusy(false);
}

QCoro::Task<void> RegistrationPage::CompleteVerificationAsync(QPointer<RegistrationPage> self, QString name,
                                                              QString email, QString code,
                                                              CancellationToken token) {
    Services::IUiServices& ui = ui_;
    // The backend spends the code as it accepts it: a key store that could not keep the token afterwards
    // would leave the user with a spent code and no session. It is asked first, while the code still holds.
    const bool storable = co_await apiClient_->CanStoreTokenAsync();
    if (!self)
        co_return;
    token.ThrowIfCancellationRequested();
    if (!storable) {
        co_await ui.ShowAlertAsync(Lang::Error(), Lang::KeyStoreUnavailableError(), Lang::OK());
        co_return;
    }
    const Models::OperationResult<> verified = co_await apiClient_->VerifyCodeAsync(email, code, token);
    if (!self)
        co_return;
    token.ThrowIfCancellationRequested();
    if (!verified.IsSuccess()) {
        co_await ui.ShowAlertAsync(Lang::Error(), VerificationErrorText(verified.ErrorCode()), Lang::OK());
        co_return;
    }

    // Stored only after the backend has accepted the code, so a refused attempt leaves the earlier
    // name and address in place.
    StoreRegistration(name, email);
    resendTimer_.stop();
    co_await ui.ShowAlertAsync(Lang::Success(), Lang::CodeCorrect(), Lang::OK());
    if (self)
        ui.PushPage(Services::PageKind::Connecting);
}

CancellationToken RegistrationPage::BeginRequest() {
    // The page keeps the source so that OnDisappearing can cancel it; the flow works with the
    // token.
    requestCancellation_ = std::make_unique<Services::CancellationTokenSource>();
    return requestCancellation_->Token();
}

void RegistrationPage::StoreRegistration(const QString& name, const QString& email) {
    Services::AppPreferences::Set(Services::AppPreferences::RegisteredNameKey, name);
    Services::AppPreferences::Set(Services::AppPreferences::RegisteredEmailKey, email);
}

void RegistrationPage::SetBusy(bool busy) {
    busy_ = busy;
    emit busyChanged();
    verifyButtonEnabled_ = !busy;
    emit verifyButtonChanged();
    // While seconds remain, the countdown owns the button's text and its blocked state. Otherwise
    // the text stays as it is and only the enabled state changes.
    if (resendSecondsLeft_ <= 0)
        SetSendButton(sendButtonText_, !busy);
}

// Nothing hides the fields again, so they stay visible during a later code request.
void RegistrationPage::ShowVerificationFields() {
    verificationFieldsVisible_ = true;
    emit verificationFieldsChanged();
}

void RegistrationPage::StartResendCountdown() {
    // Set before the text is built, because CountdownText and the button's property getters read
    // this number.
    resendSecondsLeft_ = ResendCountdownSeconds;
    SetSendButton(CountdownText(), false);
    resendTimer_.start();
}

void RegistrationPage::OnResendTick() {
    // The first tick turns 30 into 29; the thirtieth reaches 0, stops the timer and enables the
    // button.
    --resendSecondsLeft_;
    if (resendSecondsLeft_ < 1) {
        resendTimer_.stop();
        SetSendButton(Lang::SendActivationCodeAgain(), true);
        return;
    }
    SetSendButton(CountdownText(), false);
}

QString RegistrationPage::SendButtonName() const {
    return resendSecondsLeft_ > 0 ? Lang::SendActivationCodeAgain() : sendButtonText_;
}

QString RegistrationPage::SendButtonCountdown() const {
    return resendSecondsLeft_ > 0 ? Lang::ResendCountdownTemplate().arg(resendSecondsLeft_) : QString();
}

QString RegistrationPage::CountdownText() const {
    return Lang::SendActivationCodeAgain() + ValueSeparator + QString::number(resendSecondsLeft_) +
           ResendCountdownSuffix;
}

// The text is taken by value, so SetBusy can pass sendButtonText_ itself: the copy exists before
// the member is overwritten.
void RegistrationPage::SetSendButton(QString text, bool enabled) {
    sendButtonText_ = std::move(text);
    sendButtonEnabled_ = enabled;
    emit sendButtonChanged();
}

} // namespace Tarnwick::Views
