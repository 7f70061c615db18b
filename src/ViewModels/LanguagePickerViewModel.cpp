/*
 * Builds the language entries once, in a fixed order, and afterwards changes just their names and
 * selected flags, so a pointer to an entry stays usable as long as the view model lives. NameOf
 * ties a code to its translated name, for the constructor and UpdateLanguages alike.
 */
#include "ViewModels/LanguagePickerViewModel.h"

#include "Resources/Strings/Lang.h"
#include "Services/Settings/AppPreferences.h"

#include <optional>

namespace Tarnwick::ViewModels {

using Resources::Strings::Lang;

namespace {

// The name of a language code in the interface language; none for a code the list does not know.
std::optional<QString> NameOf(const QString& languageCode) {
    if (languageCode == Services::AppPreferences::PolishLanguageCode)
        return Lang::LanguagePolish();
    if (languageCode == Services::AppPreferences::EnglishLanguageCode)
        return Lang::LanguageEnglish();
    if (languageCode == Services::AppPreferences::GermanLanguageCode)
        return Lang::LanguageGerman();
    return std::nullopt;
}

} // namespace

LanguagePickerViewModel::LanguagePickerViewModel(QObject* parent)
    : QObject(parent) {
    // NameOf is dereferenced without a test, so a code added to this list needs its branch there
    // too. The entries are children of this object and are deleted with it.
    for (const QString& code :
         {Services::AppPreferences::PolishLanguageCode, Services::AppPreferences::EnglishLanguageCode,
          Services::AppPreferences::GermanLanguageCode})
        languages_.append(new LanguageItem(*NameOf(code), code, this));
}

void LanguagePickerViewModel::SetSelectedLanguage(LanguageItem* language) {
    // The old entry is cleared before the new one is set, so picking the same entry again turns
    // its flag off and on.
    if (selectedLanguage_ != nullptr)
        selectedLanguage_->SetIsSelected(false);
    selectedLanguage_ = language;
    if (selectedLanguage_ != nullptr)
        selectedLanguage_->SetIsSelected(true);
    emit selectedLanguageChanged();
    emit PropertyChanged(SelectedLanguageProperty);
}

void LanguagePickerViewModel::UpdateLanguages() {
    for (LanguageItem* language : languages_) {
        if (const std::optional<QString> name = NameOf(language->LanguageCode()))
            language->SetName(*name);
    }
}

QList<QObject*> LanguagePickerViewModel::LanguageObjects() const {
    return {languages_.cbegin(), languages_.cend()};
}

} // namespace Tarnwick::ViewModels
