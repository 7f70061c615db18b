#pragma once

#include <QObject>

class QEvent;
class QQuickItem;

namespace Tarnwick::Theme {

// Lets Enter and Return press a focused button as Space does: down while held, clicked when let go, and
// only after the button saw the key pressed, so the release of a key that moved the focus here does not
// press it. An event filter on the button rather than a Keys handler in QML: the handler would be built
// with every button, and most buttons never have the focus.
class EnterKeyPress : public QObject {
    Q_OBJECT

public:
    EnterKeyPress(QQuickItem* button, QObject* parent);

    bool IsHeld() const { return held_; }

signals:
    void heldChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHeld(bool held);

    QQuickItem* button_;
    bool held_ = false;
};

} // namespace Tarnwick::Theme
