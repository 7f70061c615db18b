import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

// A button on the shell's bar, in the bar's foreground colour.
T.ToolButton {
    id: control

    Theme.element: "Shell"

    implicitWidth: Math.max(44, implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 6

    font.family: control.Theme.value("Label", "", "FontFamily")
    font.pixelSize: control.Theme.value("Label", "", "FontSize")

    icon.width: 24
    icon.height: 24
    icon.color: control.enabled ? control.Theme.shellForegroundColor : control.Theme.shellDisabledColor

    property bool heldByKey: false

    down: control.pressed || control.heldByKey

    Accessible.onPressAction: if (control.enabled) control.clicked()

    // Enter and Return press it as Space does (see Button).
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            control.heldByKey = true
    }
    Keys.onReleased: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (event.isAutoRepeat || !control.heldByKey)
            return
        control.heldByKey = false
        control.clicked()
    }
    onActiveFocusChanged: if (!activeFocus) control.heldByKey = false

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.enabled ? control.Theme.shellForegroundColor : control.Theme.shellDisabledColor
    }

    background: Rectangle {
        radius: 8
        readonly property color shade: control.Theme.shellUnselectedColor
        color: Qt.rgba(shade.r, shade.g, shade.b, control.down ? 0.6 : control.hovered ? 0.3 : 0)
    }

    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control, 8)
}
