/*
 * Keeps the interface language, the page's texts and the picker in step. A selection switches the
 * language first, then reads the texts again and updates the view model, while the stored
 * preference stays as it was. Confirming runs as a detached coroutine that stores the code,
 * repeats the switch and picks the next page from the stored preferences.
 */
#include "Views/MainPage.h"

#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Diagnostics.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Hosting/RunningApplication.h"
#include "Services/Settings/AppPreferences.h"
#include "Views/PictureProvider.h"

#include <QtDebug>

namespace Tarnwick::Views {

using Resources::Strings::InterfaceLanguage;
using Resources::Strings::Lang;

namespace {

bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Gives an entry without a code a definite language, so that neither the switch nor the stored
// preference receives an empty code.
QString CodeOrEnglish(const QString& languageCode) {
    return languageCode.isEmpty() ? Services::AppPreferences::EnglishLanguageCode : languageCode;
}

} // namespace

MainPage::MainPage(QObject* parent)
    : QObject(parent)
    , ui_(Services::RunningApplication::Require(NoApplicationMessage).Ui()) {
    // Comes before ApplyLocalization, which reads the texts in whatever language is current.
    SwitchInterfaceLanguage(Services::AppPreferences::Get(Services::AppPreferences::AppLanguageKey,
                                                          Services::AppPreferences::EnglishLanguageCode));
    // Parented to the page, which therefore deletes it.
    viewModel_ = new ViewModels::LanguagePickerViewModel(this);
    ApplyLocalization();
}

QUrl MainPage::LogoImage() {
    return PictureProvider::Logo();
}

QString MainPage::AppTitleText() const {
    return Services::ApplicationIdentity::Title;
}

void MainPage::ApplyLocalization() {
    titleNameText_ = Lang::TitleName();
    selectLanguageText_ = Lang::SelectLanguage();
    confirmButtonText_ = Lang::ConfirmButtonText();
    emit localizationChanged();
}

void MainPage::OnLanguageSelectionChanged(QObject* selection) {
    // Every entry is cleared first, so at most one stays selected. A null selection, or an object
    // of another type, leaves none selected and the language as it is.
    for (ViewModels::LanguageItem* language : viewModel_->Languages())
        language->SetIsSelected(false);
    auto* language = qobject_cast<ViewModels::LanguageItem*>(selection);
    if (language == nullptr)
        return;
    language->SetIsSelected(true);
    SwitchInterfaceLanguage(CodeOrEnglish(language->LanguageCode()));
    ApplyLocalization();
    // Runs after the switch, so that the update happens under the new language.
    viewModel_->UpdateLanguages();
}

void MainPage::OnConfirmLanguageClicked() {
    Services::DetachedTask::Start(ConfirmLanguageAsync(), [](const QString& message) {
        qCWarning(lcPages, "The language could not be confirmed: %s", qPrintable(message));
    });
}

QCoro::Task<void> MainPage::ConfirmLanguageAsync() {
    const ViewModels::LanguageItem* selected = viewModel_->SelectedLanguage();
    // Nothing is stored and no page opens until an entry is selected; the user only gets the
    // alert.
    if (selected == nullptr) {
        co_await ui_.ShowAlertAsync(Lang::infoTitle(), Lang::SelectLanguageFirstMessage(), Lang::OK());
        co_return;
    }
    const QString languageCode = CodeOrEnglish(selected->LanguageCode());
    // Stored before the next page opens, because the legal page reads this key to choose the
    // section it shows.
    Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey, languageCode);
    SwitchInterfaceLanguage(languageCode);
    ApplyLocalization();
    OpenNextPage();
}

void MainPage::OpenNextPage() {
    // Legal acceptance is checked before the e-mail address, so a stored address alone does not
    // skip the legal page. Any value other than the exact marker counts as not accepted.
    if (Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedKey, QString()) !=
        Services::AppPreferences::LegalAcceptedMarker) {
        ui_.PushPage(Services::PageKind::Legal);
        return;
    }
    const QString email =
        Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString());
    // An address of spaces only counts as missing and leads to registration.
    ui_.PushPage(IsBlank(email) ? Services::PageKind::Registration : Services::PageKind::Connecting);
}

void MainPage::SwitchInterfaceLanguage(const QString& languageCode) {
    InterfaceLanguage::Switch(languageCode);
}

} // namespace Tarnwick::Views
