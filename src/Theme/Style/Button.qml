import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.Button {
    id: control

    // Enter or Return held on the focused button, as Space is held.
    property bool heldByKey: false

    Theme.element: "Button"
    Theme.hovered: control.hovered
    Theme.pressed: control.down

    implicitWidth: Math.max(control.Theme.minimumWidth,
                            implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(control.Theme.minimumHeight,
                             implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    leftPadding: control.Theme.leftPadding
    topPadding: control.Theme.topPadding
    rightPadding: control.Theme.rightPadding
    bottomPadding: control.Theme.bottomPadding
    spacing: 6

    font.family: control.Theme.fontFamily
    font.pixelSize: control.Theme.fontSize
    font.bold: control.Theme.bold

    icon.width: 20
    icon.height: 20
    icon.color: control.Theme.textColor

    down: control.pressed || control.heldByKey

    // Screen readers press buttons through their accessible action; a disabled button ignores it.
    Accessible.onPressAction: if (control.enabled) control.clicked()

    // Enter and Return press the focused button as Space does: down while held, clicked when let go, and
    // only after the button saw the key pressed, so the release of a key that moved the focus here does not
    // press it.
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
        color: control.Theme.textColor
    }

    // A disabled button is outlined in its grey text colour around the surface it shows.
    background: Rectangle {
        radius: control.Theme.cornerRadius
        color: control.Theme.backgroundColor
        border.width: control.enabled ? 0 : 1
        border.color: control.Theme.textColor
    }

    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control, control.Theme.cornerRadius)
}
