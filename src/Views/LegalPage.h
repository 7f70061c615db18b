#pragma once

#include "Services/Hosting/IUiServices.h"

#include <QCoroTask>
#include <QObject>
#include <QRegularExpressionMatch>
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
    Q_PROPERTY(bool acceptPrivacyEnabled READ AcceptPrivacyEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool acceptPrivacyVisible READ AcceptPrivacyVisible NOTIFY buttonsChanged)
    Q_PROPERTY(bool acceptEulaEnabled READ AcceptEulaEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool acceptEulaVisible READ AcceptEulaVisible NOTIFY buttonsChanged)

public:
    static inline const QString LegalPageTitle = QStringLiteral("Privacy policy and licence terms");
    static inline const QString NoApplicationMessage =
        QStringLiteral("The legal page needs the running application.");
    // The documents' folder inside the application's resource folder, and their file names.
    static inline const QString LegalFolderName = QStringLiteral("legal");
    static inline const QString PrivacyHtmlFileName = QStringLiteral("privacy-policy.html");
    static inline const QString EULAHtmlFileName = QStringLiteral("licence-terms.html");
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
    QString PageTitleText() const { return LegalPageTitle; }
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
    bool LegalTextNotReady() const { return legalTextNotReady_; }
    bool PrivacyAccepted() const { return privacyAccepted_; }
    bool EulaAccepted() const { return eulaAccepted_; }

    // Loads the current document (the licence terms once the privacy policy is accepted) into Html; on any
    // failure Html becomes the error document and accept presses are ignored.
    QCoro::Task<void> LoadLegalTextAsync();
    QCoro::Task<QString> PrivacyLoadAndCleanHtmlAsync();
    QCoro::Task<QString> EULALoadAndCleanHtmlAsync();
    // The whole text of a document of the folder; UTF-8 unless a byte-order mark says otherwise.
    QCoro::Task<QString> LoadBundledLegalHtmlAsync(QString fileName);
    // Shows the section of the language and hides the others, inserts the style block before every style
    // anchor, removes the scripts and puts the end link's address in place.
    QString CleanLegalHtml(const QString& html, const QString& legalLanguage) const;
    // The style block for the appearance the running application shows now (light when none runs).
    static QString BuildLegalStyle();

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

    static QString MarkLanguageSection(const QRegularExpressionMatch& match, const QString& legalLanguage);
    QCoro::Task<QString> LoadAndCleanHtmlAsync(QString fileName);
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
