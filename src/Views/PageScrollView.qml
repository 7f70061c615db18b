import QtQuick
import QtQuick.Controls

// The scrolling body of a page: padding 20 on all sides, content as wide as the view, and the control that
// takes the keyboard focus scrolled into view.
ScrollView {
    id: scroll

    padding: 20
    contentWidth: availableWidth

    function reveal(item) {
        const flickable = scroll.contentItem
        if (!item || !flickable || !flickable.contentItem)
            return
        let inside = false
        for (let ancestor = item.parent; ancestor; ancestor = ancestor.parent)
            if (ancestor === flickable.contentItem)
                inside = true
        if (!inside)
            return
        const top = item.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = top + item.height
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top - 20)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.max(0, Math.min(flickable.contentHeight - flickable.height,
                                                      bottom - flickable.height + 20))
    }

    Connections {
        target: scroll.Window.window
        function onActiveFocusItemChanged() {
            scroll.reveal(scroll.Window.window.activeFocusItem)
        }
    }
}
