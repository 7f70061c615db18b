#pragma once

class QAccessibleEvent;

namespace Tarnwick {

// Qt Quick 6.4 reports an item's visibility to the accessibility bridge while the item is being destroyed:
// its destructor takes it out of its parent, its effective visibility flips, and the bridge, when a screen
// reader listens to such events, asks the half-destroyed item for its role. That question leaves the item's
// memory overwritten, and the destructor's next step (the item's visibleChanged signal) crashes on it: a
// closed list or file dialog destroyed by a page change or at exit. An item outside every window is in no
// screen reader's tree, so no update about one is passed on; every item in destruction, and every item below
// it, is one.
class AccessibleUpdateFilter final {
public:
    // Once per process, before the first window is made.
    static void Install();

private:
    static void Filter(QAccessibleEvent* event);
    static void PassOn(QAccessibleEvent* event);
};

} // namespace Tarnwick
