/*
 * Holds a language entry and announces changes to its name or selection, first by the property's
 * own signal, then by PropertyChanged.
 */
#include "ViewModels/LanguageItem.h"

namespace Tarnwick::ViewModels {

LanguageItem::LanguageItem(QString name, QString languageCode, QObject* parent)
    : QObject(parent)
    , name_(std::move(name))
    , languageCode_(std::move(languageCode)) {}

void LanguageItem::SetName(const QString& name) {
    if (name_ == name)
        return;
    // Stored before the signals, so that a directly connected slot reads the new name.
    name_ = name;
    emit nameChanged();
    emit PropertyChanged(NameProperty);
}

void LanguageItem::SetIsSelected(bool isSelected) {
    // Repeating the current value emits nothing, so a handler writing it back cannot recurse.
    if (isSelected_ == isSelected)
        return;
    isSelected_ = isSelected;
    emit isSelectedChanged();
    emit PropertyChanged(IsSelectedProperty);
}

} // namespace Tarnwick::ViewModels
