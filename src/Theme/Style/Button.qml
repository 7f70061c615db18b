import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.Button {
    id: control

    // The resolved look, read by the bindings below.
    readonly property QtObject look: control.Theme.look

    Theme.element: "Button"
    Theme.hovered: control.hovered
    Theme.pressed: control.down
    // Enter and Return press the focused button as Space does.
    Theme.pressesOnEnter: true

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

    font: control.look.font

    icon.width: 20
    icon.height: 20
    icon.color: control.look.textColor

    down: control.pressed || control.look.heldByKey

    // Screen readers press buttons through their accessible action, which the accessibility bridge calls
    // by this name; a disabled button ignores it. A function rather than an Accessible handler: the
    // attached Accessible object would be built with every button.
    function accessiblePressAction() {
        if (control.enabled)
            control.clicked()
    }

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
