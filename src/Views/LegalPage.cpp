/*
 * Drives a two-step acceptance. The constructor starts a detached load of the privacy policy; its
 * end link enables the first button, whose press sets privacyAccepted_ and starts the same load
 * again, now for the licence terms. The file is read as background work, then cleaned and titled
 * before it is published through htmlChanged. shownDocument_ ties the end link to the document on
 * display, and legalTextNotReady_ holds back acceptance after a failed load.
 */
#include "Views/LegalPage.h"

#include "Resources/Strings/Lang.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Async/OwnerDestroyedError.h"
#include "Services/Async/ResumeWhileAlive.h"
#include "Services/Diagnostics.h"
#include "Services/Files/FileAccess.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Hosting/RunningApplication.h"
#include "Services/Settings/AppPreferences.h"
#include "Views/PictureProvider.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtDebug>

namespace Tarnwick::Views {

using Resources::Strings::Lang;

namespace {

QString DefaultDocumentFolder() {
    // Without a resource folder the path becomes relative to the working directory.
    const std::optional<QString> resources = Services::ApplicationIdentity::ResourceFolder();
    return QDir(resources.value_or(QString())).filePath(LegalPage::LegalFolderName);
}

// UTF-8 unless the text starts with a byte-order mark of another encoding.
QString DecodeText(const QByteArray& bytes) {
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

void WarnOfFailedFlow(const QString& message) {
    qCWarning(lcPages, "The legal page's flow failed: %s", qPrintable(message));
}

} // namespace

LegalPage::LegalPage(QObject* parent)
    : LegalPage(DefaultDocumentFolder(), parent) {}

LegalPage::LegalPage(QString documentFolder, QObject* parent)
    : QObject(parent)
    , ui_(&Services::RunningApplication::Require(NoApplicationMessage).Ui())
    , documentFolder_(std::move(documentFolder))
    , legalLabelText_(Lang::LegalLabel())
    , legalInfoText_(Lang::LegalInfo())
    , acceptPrivacyText_(Lang::AcceptPrivacyButton())
    , acceptEulaText_(Lang::AcceptEULAButton()) {
    // Comes after all members are set, because the load reads documentFolder_ and the state flags.
    StartLoadingLegalText();
}

QUrl LegalPage::LogoImage() {
    return PictureProvider::Logo();
}

QString LegalPage::PageTitleText() {
    return Lang::LegalPageTitle();
}

QString LegalPage::DocumentName() const {
    // Follows privacyAccepted_, which changes before the licence terms are loaded. The property
    // notifies with htmlChanged, so a binding reads the new name together with the new document.
    return privacyAccepted_ ? Lang::LicenceTermsDocument() : Lang::PrivacyPolicyDocument();
}

QString LegalPage::AppTitleText() const {
    return Services::ApplicationIdentity::Title;
}

void LegalPage::StartLoadingLegalText() {
    Services::DetachedTask::Start(LoadLegalTextAsync(), WarnOfFailedFlow);
}

QCoro::Task<void> LegalPage::LoadLegalTextAsync() {
    // Taken once before the first suspension, so that the file loaded and the value given to
    // shownDocument_ below agree even if privacyAccepted_ changes in between.
    const bool licence = privacyAccepted_;
    // End links followed while the next document loads count for neither document.
    shownDocument_ = ShownDocument::None;
    std::optional<QString> cleaned;
    try {
        cleaned = co_await LoadAndCleanHtmlAsync(licence ? EULAHtmlFileName : PrivacyHtmlFileName);
    } catch (const Services::OwnerDestroyedError&) {
        // The page no longer exists here, so no member may be touched, not even to show the error
        // document.
        co_return;
    } catch (const std::exception& error) {
        qCWarning(lcPages, "The legal document could not be loaded: %s", error.what());
    }
    if (!cleaned) {
        // The message is escaped because it is placed inside markup. shownDocument_ stays None, so
        // an end link followed now enables no button.
        SetHtml(LegalErrorHtmlPrefix + Lang::DownloadLegalError().toHtmlEscaped() + LegalErrorHtmlSuffix);
        legalTextNotReady_ = true;
        co_return;
    }
    SetHtml(*cleaned);
    // From here on the end link counts, and for the document that was chosen at the start.
    shownDocument_ = licence ? ShownDocument::Licence : ShownDocument::Privacy;
    legalTextNotReady_ = false;
}

// The file name is taken by value: a coroutine keeps its own copy across suspensions, while a
// reference could outlive its target.
QCoro::Task<QString> LegalPage::LoadAndCleanHtmlAsync(QString fileName) {
    // Read before the document loads: the page may be gone when it has.
    const QString legalLanguage = Services::AppPreferences::Get(
        Services::AppPreferences::AppLanguageKey, Services::AppPreferences::EnglishLanguageCode);
    const bool dark = IsDarkAppearance();
    const QString html = co_await Services::ResumeWhileAlive(this, LoadBundledLegalHtmlAsync(fileName));
    // DocumentName reads a member, so this may run only when the page has outlived the wait above.
    co_return NamedAfterTheDocument(LegalHtmlCleaner::Clean(html, legalLanguage, dark));
}

QString LegalPage::NamedAfterTheDocument(QString html) const {
    // The lazy match ends at the first closing tag, also across line breaks. A document without a
    // title element is returned unchanged.
    static const QRegularExpression title(QStringLiteral("<title>.*?</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return html.replace(title, QStringLiteral("<title>%1</title>").arg(DocumentName().toHtmlEscaped()));
}

QCoro::Task<QString> LegalPage::LoadBundledLegalHtmlAsync(QString fileName) {
    // Named, not a temporary of the awaited expression: GCC 12 destroys such a temporary twice when the
    // awaited work fails.
    auto readDocument = [path = QDir(documentFolder_).filePath(fileName)] {
        // Uses only the captured path, which was built beforehand, so the background work never
        // reaches into the page.
        return DecodeText(Services::FileAccess::ReadAll(path));
    };
    QString text = co_await Services::BackgroundWork::RunAsync(std::move(readDocument));
    co_return text;
}

bool LegalPage::IsDarkAppearance() {
    Services::RunningApplication* application = Services::RunningApplication::Current();
    return application != nullptr && application->Ui().IsDarkAppearance();
}

bool LegalPage::LegalWebView_Navigating(const QUrl& url) {
    // The whole address is compared: the same one with "?x=1" added is another address and is not
    // refused.
    if (url.toString() != LegalEndReachedUrl)
        return false;
    // Once the privacy policy is accepted, its end link changes no flag any more. While no
    // document counts as shown, the link is still refused but enables nothing.
    if (shownDocument_ == ShownDocument::Privacy && !privacyAccepted_)
        acceptPrivacyEnabled_ = true;
    else if (shownDocument_ == ShownDocument::Licence)
        acceptEulaEnabled_ = true;
    emit buttonsChanged();
    return true;
}

// A press of a hidden or disabled accept button (a screen reader can still send one) does nothing.
void LegalPage::AcceptPrivacyButton_Clicked() {
    if (legalTextNotReady_ || !acceptPrivacyVisible_ || !acceptPrivacyEnabled_)
        return;
    // Must be set before the load starts below, since LoadLegalTextAsync picks the file by it.
    privacyAccepted_ = true;
    acceptPrivacyVisible_ = false;
    // The button appears at once but stays disabled until the end link of the licence terms is
    // followed.
    acceptEulaVisible_ = true;
    emit buttonsChanged();
    StartLoadingLegalText();
}

void LegalPage::AcceptEULAButton_Clicked() {
    // A failed load is not checked here; AcceptEulaAsync does that before it stores anything.
    if (!acceptEulaVisible_ || !acceptEulaEnabled_)
        return;
    Services::DetachedTask::Start(AcceptEulaAsync(), WarnOfFailedFlow);
}

QCoro::Task<void> LegalPage::AcceptEulaAsync() {
    privacyAccepted_ = true;
    eulaAccepted_ = true;
    // Without a ready document nothing is stored and no page is opened.
    if (legalTextNotReady_)
        co_return;
    // MainPage compares this entry with the same marker to decide whether the legal page is still
    // due.
    Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                  Services::AppPreferences::LegalAcceptedMarker);
    // A time stamp for machines: written in the C locale, whatever the user's formatting settings.
    Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedAtKey,
                                  QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                                        Services::AppPreferences::LegalAcceptedAtFormat));
    ui_->PushPage(Services::PageKind::Registration);
}

void LegalPage::SetHtml(QString html) {
    // Signals even when the text is unchanged, because documentName depends on the same signal.
    html_ = std::move(html);
    emit htmlChanged();
}

} // namespace Tarnwick::Views
