#pragma once

class QQuickItem;

namespace Tarnwick {

// Whether an open modal dialog stands between the user and a control. The window's input block keeps the
// mouse and the keyboard away from what lies under such a dialog, but a screen reader's actions reach a
// control directly: their path asks here first.
class DialogModality final {
public:
    // True when a modal dialog of the item's window (one of its popups, or a modal window of the
    // application) is open over the item; false for the dialog's own controls and what is stacked above it.
    static bool LiesUnderModalDialog(const QQuickItem& item);

private:
    static bool ModalWindowOver(const QQuickItem& item);
    static bool ModalPopupOver(const QQuickItem& item);
};

} // namespace Tarnwick
