import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

T.ProgressBar {
    id: control

    Theme.element: "ProgressBar"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        clip: control.indeterminate
        implicitWidth: 200
        implicitHeight: control.Theme.heightRequest >= 0 ? control.Theme.heightRequest : 8

        Rectangle {
            width: control.indeterminate ? parent.width / 3 : control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: control.Theme.progressColor

            XAnimator on x {
                from: -parent.width / 3
                to: parent.width
                duration: 1400
                loops: Animation.Infinite
                running: control.indeterminate && control.visible
            }
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: control.Theme.heightRequest >= 0 ? control.Theme.heightRequest : 8
        radius: height / 2
        color: control.Theme.backgroundColor
    }
}
