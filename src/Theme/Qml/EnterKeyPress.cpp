/*
 * Filters the button's key events and turns a press and release of Enter or Return into one click,
 * with held_ carrying the state between the two events.
 */
#include "EnterKeyPress.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>

namespace Tarnwick::Theme {

namespace {

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

EnterKeyPress::EnterKeyPress(QQuickItem* button, QObject* parent)
    : QObject(parent)
    , button_(button) {
    button->installEventFilter(this);
    // Once the focus is gone the release may reach another item, so the hold ends here without a
    // click.
    connect(button, &QQuickItem::activeFocusChanged, this, [this](bool hasFocus) {
        if (!hasFocus)
            SetHeld(false);
    });
}

bool EnterKeyPress::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnterKey(*key))
        return false;
    key->accept();
    // Repeats from a key kept down are swallowed, so they neither click nor end the hold.
    if (key->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        SetHeld(true);
    } else if (held_) {
        SetHeld(false);
        QMetaObject::invokeMethod(button_, "clicked");
    }
    return true;
}

void EnterKeyPress::SetHeld(bool held) {
    if (held_ == held)
        return;
    held_ = held;
    emit heldChanged();
}

} // namespace Tarnwick::Theme
