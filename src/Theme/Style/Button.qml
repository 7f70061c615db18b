import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme

T.Button {
    id: control

    Theme.element: "Button"
    Theme.hovered: control.hovered
    Theme.pressed: control.pressed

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

    // Screen readers press buttons through their accessible action; a disabled button ignores it.
    Accessible.onPressAction: if (control.enabled) control.clicked()

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.Theme.textColor
    }

    background: Rectangle {
        radius: control.Theme.cornerRadius
        color: control.Theme.backgroundColor
        border.width: control.visualFocus ? 2 : 0
        border.color: control.Theme.textColor
    }
}
