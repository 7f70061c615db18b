import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

// The list entry a swipe reveals actions behind; what the swipe uncovers shows the swipe item's background.
T.SwipeDelegate {
    id: control

    Theme.element: "SwipeItem"
    Theme.hovered: control.hovered
    Theme.pressed: control.pressed

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 12
    verticalPadding: 8

    font.family: control.Theme.value("Label", "", "FontFamily")
    font.pixelSize: control.Theme.value("Label", "", "FontSize")

    swipe.transition: Transition {
        SmoothedAnimation {
            velocity: 3
            easing.type: Easing.InOutCubic
        }
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.Theme.value("Label", "", "TextColor", control.enabled ? "BaseState" : "DisabledState")
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        color: control.Theme.backgroundColor
    }
}
