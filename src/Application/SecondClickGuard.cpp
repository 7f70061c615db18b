#include "Application/SecondClickGuard.h"

#include <QMouseEvent>
#include <QQuickWindow>

namespace Tarnwick {

SecondClickGuard::SecondClickGuard(QQuickWindow* window)
    : QObject(window) {
    window->installEventFilter(this);
}

// Seen before the window delivers them: at a release the control that took the press still holds the
// mouse, and the window's double-click event follows the second press after that press was delivered.
bool SecondClickGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        if (dropsRelease_) {
            dropsRelease_ = false;
            return true;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        lastClicked_ = mouse->exclusiveGrabber(mouse->point(0));
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->exclusiveGrabber(mouse->point(0)) == lastClicked_)
            break;
        // The control that lost the mouse ends its press as cancelled, without a click.
        mouse->setExclusiveGrabber(mouse->point(0), nullptr);
        dropsRelease_ = true;
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tarnwick
