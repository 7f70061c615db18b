import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

// A button on the shell's bar, in the bar's foreground colour.
T.ToolButton {
    id: control

    Theme.element: "Shell"
    // Enter and Return press it as Space does.
    Theme.pressesOnEnter: true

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

    down: control.pressed || control.Theme.heldByKey

    Accessible.onPressAction: if (control.enabled) control.clicked()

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
