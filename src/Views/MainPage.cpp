#include "MainPage.h"

#include "App.h"
#include "AppPreferences.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "RunningApplication.h"
#include "Services/Async/DetachedTask.h"
#include "Views/ConnectingPage.h"

#include <QtDebug>

namespace Tarnwick {

using Resources::Strings::InterfaceLanguage;
using Resources::Strings::Lang;
using Views::PageKind;

namespace {

bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

QString CodeOrEnglish(const QString& languageCode) {
    return languageCode.isEmpty() ? AppPreferences::EnglishLanguageCode : languageCode;
}

} // namespace

MainPage::MainPage(QObject* parent)
    : QObject(parent)
    , ui_(RunningApplication::Require(NoApplicationMessage).Ui()) {
    SwitchInterfaceLanguage(
        AppPreferences::Get(AppPreferences::AppLanguageKey, AppPreferences::EnglishLanguageCode));
    viewModel_ = new LanguagePickerViewModel(this);
    ApplyLocalization();
}

QUrl MainPage::LogoImage() {
    return Views::ConnectingPage::LogoImage();
}

QString MainPage::AppTitleText() const {
    return App::AppTitle;
}

void MainPage::ApplyLocalization() {
    titleNameText_ = Lang::TitleName();
    selectLanguageText_ = Lang::SelectLanguage();
    confirmButtonText_ = Lang::ConfirmButtonText();
    emit localizationChanged();
}

void MainPage::OnLanguageSelectionChanged(QObject* selection) {
    for (LanguageItem* language : viewModel_->Languages())
        language->SetIsSelected(false);
    auto* language = qobject_cast<LanguageItem*>(selection);
    if (language == nullptr)
        return;
    language->SetIsSelected(true);
    SwitchInterfaceLanguage(CodeOrEnglish(language->LanguageCode()));
    ApplyLocalization();
    viewModel_->UpdateLanguages();
}

void MainPage::OnConfirmLanguageClicked() {
    Services::DetachedTask::Start(ConfirmLanguageAsync(), [](const QString& message) {
        qWarning("The language could not be confirmed: %s", qPrintable(message));
    });
}

QCoro::Task<void> MainPage::ConfirmLanguageAsync() {
    const LanguageItem* selected = viewModel_->SelectedLanguage();
    if (selected == nullptr) {
        co_await ui_.ShowAlertAsync(Lang::infoTitle(), Lang::SelectLanguageFirstMessage(), Lang::OK());
        co_return;
    }
    const QString languageCode = CodeOrEnglish(selected->LanguageCode());
    AppPreferences::Set(AppPreferences::AppLanguageKey, languageCode);
    SwitchInterfaceLanguage(languageCode);
    ApplyLocalization();
    OpenNextPage();
}

void MainPage::OpenNextPage() {
    if (AppPreferences::Get(AppPreferences::LegalAcceptedKey, QString()) !=
        AppPreferences::LegalAcceptedMarker) {
        ui_.PushPage(PageKind::Legal);
        return;
    }
    const QString email = AppPreferences::Get(AppPreferences::RegisteredEmailKey, QString());
    ui_.PushPage(IsBlank(email) ? PageKind::Registration : PageKind::Connecting);
}

void MainPage::SwitchInterfaceLanguage(const QString& languageCode) {
    InterfaceLanguage::Switch(languageCode);
}

} // namespace Tarnwick
