#pragma once

#include "ViewModels/LanguageItem.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Tarnwick::ViewModels {

// The language page's list: Polish, English and German, always in this order, named in the interface
// language, and the entry the user picked (none at first).
class LanguagePickerViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> languages READ LanguageObjects CONSTANT)
    Q_PROPERTY(Tarnwick::ViewModels::LanguageItem* selectedLanguage READ SelectedLanguage WRITE
                   SetSelectedLanguage NOTIFY selectedLanguageChanged)

public:
    static inline const QString SelectedLanguageProperty = QStringLiteral("SelectedLanguage");

    // Reads the three names in the interface language current now.
    explicit LanguagePickerViewModel(QObject* parent = nullptr);

    const QList<LanguageItem*>& Languages() const { return languages_; }
    LanguageItem* SelectedLanguage() const { return selectedLanguage_; }
    // Moves the selected look to the new entry (or to none) and notifies, also when the entry is the same.
    void SetSelectedLanguage(LanguageItem* language);
    // Reads the three names again, for a changed interface language.
    void UpdateLanguages();

    QList<QObject*> LanguageObjects() const;

signals:
    void PropertyChanged(const QString& propertyName);
    void selectedLanguageChanged();

private:
    QList<LanguageItem*> languages_;
    LanguageItem* selectedLanguage_ = nullptr;
};

} // namespace Tarnwick::ViewModels
