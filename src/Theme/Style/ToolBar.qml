import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

// The shell's bar above the pages.
T.ToolBar {
    id: control

    Theme.element: "Shell"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    horizontalPadding: 8

    background: Rectangle {
        implicitHeight: 48
        color: control.Theme.shellBackgroundColor

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: control.Theme.value("Border", "", "Stroke")
        }
    }
}
