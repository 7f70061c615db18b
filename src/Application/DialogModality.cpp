#include "Application/DialogModality.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace Tarnwick {

namespace {

// The child of the window's popup layer (Qt Quick's overlay) that holds the item, or nullptr when the item
// lies in the window's own content.
const QQuickItem* PopupLayerChild(const QQuickItem* item) {
    while (item != nullptr && item->parentItem() != nullptr && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item == nullptr || item->parentItem() == nullptr ? nullptr : item;
}

// Whether one child of the popup layer is stacked above another: by z, then by the order they were added in.
bool StackedAbove(const QQuickItem* upper, const QQuickItem* lower) {
    if (upper->z() != lower->z())
        return upper->z() > lower->z();
    const QList<QQuickItem*> siblings = upper->parentItem()->childItems();
    return siblings.indexOf(upper) > siblings.indexOf(lower);
}

bool IsModal(const QObject& popup) {
    return popup.inherits("QQuickDialog") ||
           (popup.inherits("QQuickPopup") && popup.property("modal").toBool());
}

// The window's popup layer, a child of its root item.
const QQuickItem* PopupLayer(const QQuickItem& item) {
    const QQuickWindow* window = item.window();
    if (window == nullptr)
        return nullptr;
    const QList<QQuickItem*> layers = window->contentItem()->childItems();
    for (const QQuickItem* layer : layers)
        if (layer->inherits("QQuickOverlay"))
            return layer;
    return nullptr;
}

} // namespace

bool DialogModality::LiesUnderModalDialog(const QQuickItem& item) {
    return ModalWindowOver(item) || ModalPopupOver(item);
}

// A dialog in a window of its own (the desktop's file chooser) blocks every other window of the application.
bool DialogModality::ModalWindowOver(const QQuickItem& item) {
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal != nullptr && item.window() != nullptr && modal != item.window();
}

// Every popup shows in the popup layer through an item of its own, whose QObject parent the popup is; Qt
// Quick Dialogs' own dialogs are popups there too, though no QObject child of the window.
bool DialogModality::ModalPopupOver(const QQuickItem& item) {
    const QQuickItem* ownLayer = PopupLayerChild(&item);
    const QQuickItem* popupLayer = PopupLayer(item);
    if (popupLayer == nullptr)
        return false;
    const QList<QQuickItem*> shownPopups = popupLayer->childItems();
    for (const QQuickItem* shown : shownPopups) {
        const QObject* popup = shown->parent();
        if (shown == ownLayer || !shown->isVisible() || popup == nullptr || !IsModal(*popup))
            continue;
        if (ownLayer == nullptr || StackedAbove(shown, ownLayer))
            return true;
    }
    return false;
}

} // namespace Tarnwick
