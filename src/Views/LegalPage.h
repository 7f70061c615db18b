#pragma once

#include "Services/Hosting/IUiServices.h"
#include "Views/LegalHtmlCleaner.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

namespace Tarnwick::Views {

// The legal page: shows the privacy policy, then the licence terms, each from an HTML file of the
// application's resource folder, and lets the user accept each one after reading it to its end. A document
// holds one section per interface language; before it is shown the page shows the section of the stored
// language only, styles it for the current appearance and removes every script. The document ends with a
// link to LegalEndReachedUrl: following it enables the accept button of the document shown and goes
// nowhere. Accepting the licence terms stores the acceptance and its time and opens the registration page.
class LegalPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LegalPageCode)
    Q_PROPERTY(QString appTitle READ AppTitleText CONSTANT)
    Q_PROPERTY(QUrl logoImage READ LogoImage CONSTANT)
    Q_PROPERTY(QString pageTitle READ PageTitleText CONSTANT)
    Q_PROPERTY(QString legalLabelText READ LegalLabelText CONSTANT)
    Q_PROPERTY(QString legalInfoText READ LegalInfoText CONSTANT)
    Q_PROPERTY(QString acceptPrivacyText READ AcceptPrivacyText CONSTANT)
    Q_PROPERTY(QString acceptEulaText READ AcceptEulaText CONSTANT)
    Q_PROPERTY(QString html READ Html NOTIFY htmlChanged)
    Q_PROPERTY(QString documentName READ DocumentName NOTIFY htmlChanged)
    Q_PROPERTY(bool acceptPrivacyEnabled READ AcceptPrivacyEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool acceptPrivacyVisible READ AcceptPrivacyVisible NOTIFY buttonsChanged)
    Q_PROPERTY(bool acceptEulaEnabled READ AcceptEulaEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool acceptEulaVisible READ AcceptEulaVisible NOTIFY buttonsChanged)

public:
    // The English page title; the shown one is read from Lang.
    static inline const QString LegalPageTitle = QStringLiteral("Privacy policy and licence terms");
    static inline const QString NoApplicationMessage =
        QStringLiteral("The legal page needs the running application.");
    // The documents' folder inside the application's resource folder, and their file names.
    static inline const QString LegalFolderName = QStringLiteral("legal");
    static inline const QString PrivacyHtmlFileName = QStringLiteral("privacy-policy.html");
    static inline const QString EULAHtmlFileName = QStringLiteral("licence-terms.html");
    // The end link's address: following it enables the accept button of the document shown.
    static inline const QString LegalEndReachedUrl = LegalHtmlCleaner::LegalEndReachedUrl;

    static inline const QString LegalErrorHtmlPrefix =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                       "<body style=\"font:15px/1.5 sans-serif;padding:6px 10px\"><p>");
    static inline const QString LegalErrorHtmlSuffix = QStringLiteral("</p></body></html>");

    // Starts loading the privacy policy from the application's resource folder. Throws
    // InvalidOperationError when no application runs.
    explicit LegalPage(QObject* parent = nullptr);
    // The same with the documents taken from another folder.
    LegalPage(QString documentFolder, QObject* parent);

    QString AppTitleText() const;
    // The logo the workflow page shows too.
    static QUrl LogoImage();
    static QString PageTitleText();
    // The name of the document shown, for assistive technology.
    QString DocumentName() const;
    const QString& LegalLabelText() const { return legalLabelText_; }
    const QString& LegalInfoText() const { return legalInfoText_; }
    const QString& AcceptPrivacyText() const { return acceptPrivacyText_; }
    const QString& AcceptEulaText() const { return acceptEulaText_; }
    // The document for the web view: a cleaned document or the error document; empty while none is loaded.
    const QString& Html() const { return html_; }
    bool AcceptPrivacyEnabled() const { return acceptPrivacyEnabled_; }
    bool AcceptPrivacyVisible() const { return acceptPrivacyVisible_; }
    bool AcceptEulaEnabled() const { return acceptEulaEnabled_; }
    bool AcceptEulaVisible() const { return acceptEulaVisible_; }
    bool PrivacyAccepted() const { return privacyAccepted_; }
    bool EulaAccepted() const { return eulaAccepted_; }

    // A navigation request of the web view; true when the page refuses it. Only the end link is refused:
    // it enables the accept button of the document shown.
    Q_INVOKABLE bool LegalWebView_Navigating(const QUrl& url);
    Q_INVOKABLE void AcceptPrivacyButton_Clicked();
    // Starts the acceptance of the licence terms without waiting for it.
    Q_INVOKABLE void AcceptEULAButton_Clicked();
    QCoro::Task<void> AcceptEulaAsync();

signals:
    void htmlChanged();
    void buttonsChanged();

private:
    enum class ShownDocument { None, Privacy, Licence };

    // Loads the current document (the licence terms once the privacy policy is accepted) into Html; on any
    // failure Html becomes the error document and accept presses are ignored.
    QCoro::Task<void> LoadLegalTextAsync();
    // The document with the name of the document shown as its title, which screen readers give it.
    QString NamedAfterTheDocument(QString html) const;
    // The document of the folder in the stored language and the current appearance, cleaned for the view.
    QCoro::Task<QString> LoadAndCleanHtmlAsync(QString fileName);
    // The whole text of a document of the folder; UTF-8 unless a byte-order mark says otherwise.
    QCoro::Task<QString> LoadBundledLegalHtmlAsync(QString fileName);
    // The appearance the running application shows now (light when none runs).
    static bool IsDarkAppearance();
    void StartLoadingLegalText();
    void SetHtml(QString html);

    Services::IUiServices* ui_ = nullptr;
    QString documentFolder_;
    QString legalLabelText_;
    QString legalInfoText_;
    QString acceptPrivacyText_;
    QString acceptEulaText_;
    QString html_;
    ShownDocument shownDocument_ = ShownDocument::None;
    bool legalTextNotReady_ = true;
    bool privacyAccepted_ = false;
    bool eulaAccepted_ = false;
    bool acceptPrivacyEnabled_ = false;
    bool acceptPrivacyVisible_ = true;
    bool acceptEulaEnabled_ = false;
    bool acceptEulaVisible_ = false;
};

} // namespace Tarnwick::Views
