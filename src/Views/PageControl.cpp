#include "Views/PageControl.h"

#include <utility>

namespace Tarnwick::Views {

PageControl::PageControl(QString name, QObject* parent)
    : QObject(parent)
    , name_(std::move(name)) {}

template <typename T>
void PageControl::Assign(T& field, const T& value, void (PageControl::*notify)()) {
    if (field == value)
        return;
    field = value;
    emit(this->*notify)();
}

void PageControl::SetText(const QString& text) {
    Assign(text_, text, &PageControl::textChanged);
}

void PageControl::SetPlaceholder(const QString& placeholder) {
    Assign(placeholder_, placeholder, &PageControl::placeholderChanged);
}

void PageControl::SetTitle(const QString& title) {
    Assign(title_, title, &PageControl::titleChanged);
}

void PageControl::SetEnabled(bool enabled) {
    Assign(enabled_, enabled, &PageControl::enabledChanged);
}

void PageControl::SetVisible(bool visible) {
    Assign(visible_, visible, &PageControl::visibleChanged);
}

void PageControl::SetRunning(bool running) {
    Assign(running_, running, &PageControl::runningChanged);
}

void PageControl::SetValue(double value) {
    Assign(value_, value, &PageControl::valueChanged);
}

// A ComboBox given a new model moves its index to 0 by itself: the index is signalled after every change of
// the items, also when it stays -1, so that the picker takes it again.
void PageControl::SetItems(const QStringList& items) {
    items_ = items;
    emit itemsChanged();
    currentIndex_ = -1;
    emit currentIndexChanged();
}

void PageControl::SetCurrentIndex(int index) {
    Assign(currentIndex_, index, &PageControl::currentIndexChanged);
}

} // namespace Tarnwick::Views
