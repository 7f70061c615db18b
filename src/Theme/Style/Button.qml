import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.Button {
    id: control

    // The resolved look, read by the bindings below.
    readonly property QtObject look: control.Theme.look
    // Enter or Return held on the focused button, as Space is held.
    property bool heldByKey: false

    Theme.element: "Button"
    Theme.hovered: control.hovered
    Theme.pressed: control.down

    implicitWidth: Math.max(control.look.minimumWidth,
                            implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(control.look.minimumHeight,
                             implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    leftPadding: control.look.leftPadding
    topPadding: control.look.topPadding
    rightPadding: control.look.rightPadding
    bottomPadding: control.look.bottomPadding
    spacing: 6

    font.family: control.look.fontFamily
    font.pixelSize: control.look.fontSize
    font.bold: control.look.bold

    icon.width: 20
    icon.height: 20
    icon.color: control.look.textColor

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
        color: control.look.textColor
    }

    // A disabled button is outlined in its grey text colour around the surface it shows.
    background: Rectangle {
        radius: control.look.cornerRadius
        color: control.look.backgroundColor
        border.width: control.enabled ? 0 : 1
        border.color: control.look.textColor
    }

    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control, control.look.cornerRadius)
}
