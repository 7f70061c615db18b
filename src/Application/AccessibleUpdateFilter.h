#pragma once

class QAccessibleEvent;

namespace Tarnwick {

// Qt Quick 6.4 reports an item's visibility to the accessibility bridge while the item is being destroyed:
// its destructor takes it out of its parent, its effective visibility flips and the bridge, when a screen
// reader listens to such events, asks the half-destroyed item for its role, which tears down what its
// destructor still needs (a crash when a closed list or dialog is destroyed by a page change or at exit). An
// item outside every window is in no screen reader's tree, so what changes about it is not passed on: that
// covers every item in destruction and the items below it.
class AccessibleUpdateFilter final {
public:
    // Once per process, before the first window is made.
    static void Install();

private:
    static void Filter(QAccessibleEvent* event);
    static void PassOn(QAccessibleEvent* event);
};

} // namespace Tarnwick
