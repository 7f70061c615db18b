#include "Views/InterfaceTexts.h"

#include <QCoreApplication>
#include <QEvent>

namespace Tarnwick::Views {

InterfaceTexts::InterfaceTexts(QObject* parent)
    : QObject(parent) {
    // Installing a translator sends the application a language change.
    QCoreApplication::instance()->installEventFilter(this);
}

bool InterfaceTexts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        emit languageChanged();
    return QObject::eventFilter(watched, event);
}

} // namespace Tarnwick::Views
