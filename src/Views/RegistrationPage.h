#pragma once

#include "Services/Async/CancellationTokenSource.h"
#include "Services/Backend/ITarnwickApiClient.h"
#include "Services/Hosting/IUiServices.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace Tarnwick::Views {

// The registration page: the user enters a name or company and an e-mail address and asks for a code. A
// known and verified address goes straight to the workflow page; otherwise the backend registers the user
// or sends a new code, the code fields appear and the send button stays blocked for 30 seconds. A correct
// code stores the name and the address and opens the workflow page.
class RegistrationPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RegistrationPageCode)
    Q_PROPERTY(QString appTitle READ AppTitleText CONSTANT)
    Q_PROPERTY(QUrl logoImage READ LogoImage CONSTANT)
    Q_PROPERTY(QString pageTitle READ PageTitleText CONSTANT)
    Q_PROPERTY(QString registrationFormText READ RegistrationFormText CONSTANT)
    Q_PROPERTY(QString namePlaceholder READ NamePlaceholder CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ EmailPlaceholder CONSTANT)
    Q_PROPERTY(QString newsletterText READ NewsletterText CONSTANT)
    Q_PROPERTY(QString activationCodeLabelText READ ActivationCodeLabelText CONSTANT)
    Q_PROPERTY(QString codePlaceholder READ CodePlaceholder CONSTANT)
    Q_PROPERTY(QString verifyButtonText READ VerifyButtonText CONSTANT)
    Q_PROPERTY(QString name READ Name WRITE SetName NOTIFY nameChanged)
    Q_PROPERTY(QString email READ Email WRITE SetEmail NOTIFY emailChanged)
    Q_PROPERTY(bool newsletterConsent READ NewsletterConsent WRITE SetNewsletterConsent NOTIFY
                   newsletterConsentChanged)
    Q_PROPERTY(QString code READ Code WRITE SetCode NOTIFY codeChanged)
    Q_PROPERTY(QString sendButtonText READ SendButtonText NOTIFY sendButtonChanged)
    Q_PROPERTY(bool sendButtonEnabled READ SendButtonEnabled NOTIFY sendButtonChanged)
    Q_PROPERTY(QString sendButtonName READ SendButtonName NOTIFY sendButtonChanged)
    Q_PROPERTY(QString sendButtonCountdown READ SendButtonCountdown NOTIFY sendButtonChanged)
    Q_PROPERTY(bool verifyButtonEnabled READ VerifyButtonEnabled NOTIFY verifyButtonChanged)
    Q_PROPERTY(bool busy READ IsBusy NOTIFY busyChanged)
    Q_PROPERTY(bool verificationFieldsVisible READ VerificationFieldsVisible NOTIFY verificationFieldsChanged)

public:
    // The English texts of the page title and the network errors; the shown texts are read from Lang.
    static inline const QString RegistrationPageTitle = QStringLiteral("Registration");
    static inline const QString NoApplicationMessage =
        QStringLiteral("The registration page needs the running application's backend client.");
    static inline const QString NetworkTimeoutText = QStringLiteral("The server did not answer in time.");
    static inline const QString InvalidResponseText =
        QStringLiteral("The server sent an answer that could not be read.");
    static inline const QString KeyStoreUnavailableText = QStringLiteral(
        "The access token could not be stored: a key store (GNOME Keyring or KWallet) must be running and "
        "unlocked. Nothing was stored. Start or unlock the key store and try again.");
    static inline const QString ValueSeparator = QStringLiteral(" ");
    static inline const QString ResendCountdownSuffix = QStringLiteral("s");
    static inline const QString CurrentNewsletterConsentVersion = QStringLiteral("1.0");
    static inline const QString CurrentPrivacyPolicyVersion = QStringLiteral("1.0");
    static constexpr int ResendCountdownSeconds = 30;
    static constexpr std::chrono::milliseconds ResendTickInterval{1000};
    static constexpr qsizetype MaxEmailLength = 254;

    // Takes the backend client of the running application and the stored name and e-mail address. Throws
    // InvalidOperationError when no application runs.
    explicit RegistrationPage(QObject* parent = nullptr);
    ~RegistrationPage() override;

    // Our own syntax check of an e-mail address: at most MaxEmailLength characters, no white space and no
    // control characters, exactly one @ with a non-empty local part before it and a domain after it that
    // holds at least one dot and no empty label (so no leading, trailing or doubled dot).
    static bool IsValidEmailAddress(const QString& email);
    // The language of the machine's formatting settings as a two-letter code (English for the C locale).
    static QString DetectedLanguage();
    // The application's version, from the project's version.
    static QString AppVersion();
    // The user's text for an error code of the backend client.
    static QString ApiErrorText(const std::optional<QString>& code);
    // The text of a refused verification: the code is wrong, spent or expired.
    static QString VerificationErrorText(const std::optional<QString>& code);

    QString AppTitleText() const;
    // The logo the workflow page shows too.
    static QUrl LogoImage();
    static QString PageTitleText();
    const QString& RegistrationFormText() const { return registrationFormText_; }
    const QString& NamePlaceholder() const { return namePlaceholder_; }
    const QString& EmailPlaceholder() const { return emailPlaceholder_; }
    const QString& NewsletterText() const { return newsletterText_; }
    const QString& ActivationCodeLabelText() const { return activationCodeLabelText_; }
    const QString& CodePlaceholder() const { return codePlaceholder_; }
    const QString& VerifyButtonText() const { return verifyButtonText_; }

    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    const QString& Email() const { return email_; }
    void SetEmail(const QString& email);
    bool NewsletterConsent() const { return newsletterConsent_; }
    void SetNewsletterConsent(bool consent);
    const QString& Code() const { return code_; }
    void SetCode(const QString& code);

    const QString& SendButtonText() const { return sendButtonText_; }
    // What a screen reader calls the send button: its text without the countdown, which goes into
    // SendButtonCountdown (empty while none runs), so the name stays the same while the seconds run.
    QString SendButtonName() const;
    QString SendButtonCountdown() const;
    bool SendButtonEnabled() const { return sendButtonEnabled_; }
    bool VerifyButtonEnabled() const { return verifyButtonEnabled_; }
    bool IsBusy() const { return busy_; }
    bool VerificationFieldsVisible() const { return verificationFieldsVisible_; }
    int ResendSecondsLeft() const { return resendSecondsLeft_; }
    bool IsResendCountdownRunning() const { return resendTimer_.isActive(); }

    // Test seam: the countdown's tick interval (ResendTickInterval unless changed).
    void SetResendTickInterval(std::chrono::milliseconds interval);

    // Start the flows without waiting for them.
    Q_INVOKABLE void OnSendCodeClicked();
    Q_INVOKABLE void OnVerifyCodeClicked();
    // The page is no longer shown: cancels the running request and stops the countdown.
    Q_INVOKABLE void OnDisappearing();

    // The code request: checks the entries, asks the backend about the address, then registers the user or
    // asks for a new code.
    QCoro::Task<void> SendCodeAsync();
    // The verification of the entered code; a second one while one runs does nothing.
    QCoro::Task<void> VerifyCodeAsync();

signals:
    void nameChanged();
    void emailChanged();
    void newsletterConsentChanged();
    void codeChanged();
    void sendButtonChanged();
    void verifyButtonChanged();
    void busyChanged();
    void verificationFieldsChanged();

private:
    QCoro::Task<void> RequestCodeAsync(QPointer<RegistrationPage> self, QString name, QString email,
                                       Services::CancellationToken token);
    QCoro::Task<void> CompleteVerificationAsync(QPointer<RegistrationPage> self, QString name, QString email,
                                                QString code, Services::CancellationToken token);
    // A new cancellation scope for a request; the previous one is released without being cancelled.
    Services::CancellationToken BeginRequest();
    void SetBusy(bool busy);
    void ShowVerificationFields();
    void StartResendCountdown();
    void OnResendTick();
    void SetSendButton(QString text, bool enabled);
    QString CountdownText() const;
    static void StoreRegistration(const QString& name, const QString& email);

    Services::IUiServices& ui_;
    std::shared_ptr<Services::ITarnwickApiClient> apiClient_;
    QTimer resendTimer_;
    std::unique_ptr<Services::CancellationTokenSource> requestCancellation_;
    int resendSecondsLeft_ = 0;
    bool isVerifying_ = false;

    QString registrationFormText_;
    QString namePlaceholder_;
    QString emailPlaceholder_;
    QString newsletterText_;
    QString activationCodeLabelText_;
    QString codePlaceholder_;
    QString verifyButtonText_;

    QString name_;
    QString email_;
    bool newsletterConsent_ = false;
    QString code_;
    QString sendButtonText_;
    bool sendButtonEnabled_ = true;
    bool verifyButtonEnabled_ = true;
    bool busy_ = false;
    bool verificationFieldsVisible_ = false;
};

} // namespace Tarnwick::Views
