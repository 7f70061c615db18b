import QtQuick
import QtQuick.Controls
import Tarnwick

// The scrolling body of a page: padding 20 on all sides, content as wide as the view, and the control that
// takes the keyboard focus scrolled into view.
ScrollView {
    id: scroll

    padding: 20
    contentWidth: availableWidth

    // The bars of the default scroll view, with a name for assistive technology.
    ScrollBar.vertical: ScrollBar {
        parent: scroll
        x: scroll.mirrored ? 0 : scroll.width - width
        y: scroll.topPadding
        height: scroll.availableHeight
        active: scroll.ScrollBar.horizontal.active
        Accessible.name: InterfaceTexts.scrollBar
    }
    ScrollBar.horizontal: ScrollBar {
        parent: scroll
        x: scroll.leftPadding
        y: scroll.height - height
        width: scroll.availableWidth
        active: scroll.ScrollBar.vertical.active
        Accessible.name: InterfaceTexts.scrollBar
    }

    function reveal(item) {
        revealRange(item, item)
    }

    // Scrolls the least that shows everything from the top of `first` to the bottom of `last`; where that
    // does not fit, the top of `first` is shown.
    function revealRange(first, last) {
        const flickable = scroll.contentItem
        if (!first || !last || !flickable || !flickable.contentItem)
            return
        if (!isInside(first, flickable.contentItem) || !isInside(last, flickable.contentItem))
            return
        const top = first.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = Math.max(top, last.mapToItem(flickable.contentItem, 0, last.height).y)
        const fits = bottom - top <= flickable.height - 40
        if (top < flickable.contentY || !fits)
            flickable.contentY = Math.max(0, Math.min(flickable.contentHeight - flickable.height, top - 20))
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.max(0, Math.min(flickable.contentHeight - flickable.height,
                                                      bottom - flickable.height + 20))
    }

    function isInside(item, container) {
        for (let ancestor = item.parent; ancestor; ancestor = ancestor.parent)
            if (ancestor === container)
                return true
        return false
    }

    Connections {
        target: scroll.Window.window
        function onActiveFocusItemChanged() {
            scroll.reveal(scroll.Window.window.activeFocusItem)
        }
    }
}
