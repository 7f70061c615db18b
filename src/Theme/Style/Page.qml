import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

T.Page {
    id: control

    Theme.element: "Page"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    leftPadding: control.Theme.leftPadding
    topPadding: control.Theme.topPadding
    rightPadding: control.Theme.rightPadding
    bottomPadding: control.Theme.bottomPadding

    background: Rectangle {
        color: control.Theme.backgroundColor
    }
}
