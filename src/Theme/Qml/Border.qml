import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

// An outline around its content: a background colour, an outline (stroke colour and thickness) and
// a rectangle shape with rounded corners. Unset values come from the theme's border style.
T.Pane {
    id: control

    // Background behind the content; transparent unless the page sets it.
    property color color: "transparent"
    property color stroke: control.Theme.strokeColor
    property real strokeThickness: control.Theme.strokeThickness
    property real cornerRadius: control.Theme.strokeCornerRadius

    Theme.element: "Border"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: strokeThickness

    background: Rectangle {
        color: control.color
        radius: control.cornerRadius
        border.color: control.stroke
        border.width: control.strokeThickness
    }
}
