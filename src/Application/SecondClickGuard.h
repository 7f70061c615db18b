#pragma once

#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace Tarnwick {

// The second click of a double click reaches only the control that took the first one. A click that starts
// an operation or opens a dialog moves the window under the pointer (Cancel scrolls into view, a dialog opens
// over the page), so the second click of a hurried double click would otherwise press whatever came to lie
// there: Cancel, or a dialog's default answer, unseen. Such a press is taken back from the control before it
// can count as a click.
class SecondClickGuard final : public QObject {
    Q_OBJECT

public:
    // Watches the window's mouse events for as long as the window lives.
    explicit SecondClickGuard(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control the last completed click went to.
    QPointer<QObject> lastClicked_;
    // The release of a second press that was taken back.
    bool dropsRelease_ = false;
};

} // namespace Tarnwick
