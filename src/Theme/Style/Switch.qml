import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

T.Switch {
    id: control

    Theme.element: "Switch"
    Theme.hovered: control.hovered
    Theme.toggledOn: control.checked

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 8

    font.family: control.Theme.value("Label", "", "FontFamily")
    font.pixelSize: control.Theme.value("Label", "", "FontSize")

    // Filled with the on colour in the on position; an outline in the thumb's colour in the off position.
    indicator: Rectangle {
        implicitWidth: 40
        implicitHeight: 20
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.Theme.onColor : "transparent"
        border.width: control.checked ? 0 : 1
        border.color: control.Theme.thumbColor

        Rectangle {
            x: Math.max(4, Math.min(parent.width - width - 4, control.visualPosition * parent.width - width / 2))
            y: (parent.height - height) / 2
            width: 12
            height: 12
            radius: 6
            color: control.Theme.thumbColor

            Behavior on x {
                enabled: !control.down
                SmoothedAnimation {
                    velocity: 200
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: control.Theme.onColor
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.Theme.value("Label", "", "TextColor", control.enabled ? "BaseState" : "DisabledState")
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
