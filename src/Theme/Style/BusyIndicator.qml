import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

T.BusyIndicator {
    id: control

    // The colour of the spinning dots; a page may set its own.
    property color color: control.Theme.foregroundColor

    Theme.element: "ActivityIndicator"

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    padding: 4

    contentItem: Item {
        id: spinner

        implicitWidth: 32
        implicitHeight: 32
        opacity: control.running ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            OpacityAnimator {
                duration: 200
            }
        }

        Repeater {
            model: 8

            Rectangle {
                required property int index

                readonly property real angle: index * Math.PI / 4

                width: spinner.width / 6
                height: width
                radius: width / 2
                x: spinner.width / 2 + Math.sin(angle) * (spinner.width / 2 - width / 2) - width / 2
                y: spinner.height / 2 - Math.cos(angle) * (spinner.height / 2 - height / 2) - height / 2
                color: control.color
                opacity: 0.25 + 0.75 * index / 7
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: control.visible && control.running
        }
    }
}
