#include "Application/AccessibleUpdateFilter.h"

#include <QAccessible>
#include <QQuickItem>

#include <mutex>

namespace Tarnwick {

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

} // namespace

void AccessibleUpdateFilter::Install() {
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = QAccessible::installUpdateHandler(&Filter); });
}

void AccessibleUpdateFilter::Filter(QAccessibleEvent* event) {
    const auto* item = qobject_cast<const QQuickItem*>(event->object());
    if (item != nullptr && item->window() == nullptr)
        return;
    PassOn(event);
}

// Without a handler of its own, Qt gives an update to the platform's accessibility bridge: this one steps
// aside for the call.
void AccessibleUpdateFilter::PassOn(QAccessibleEvent* event) {
    if (previousHandler != nullptr) {
        previousHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Filter);
}

} // namespace Tarnwick
