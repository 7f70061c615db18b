import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.RadioButton {
    id: control

    Theme.element: "RadioButton"
    Theme.hovered: control.hovered

    implicitWidth: Math.max(control.Theme.minimumWidth,
                            implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(control.Theme.minimumHeight,
                             implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 8

    font.family: control.Theme.fontFamily
    font.pixelSize: control.Theme.fontSize

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: width / 2
        color: "transparent"
        border.width: control.visualFocus ? 3 : 2
        border.color: control.Theme.textColor

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: control.Theme.textColor
            visible: control.checked
        }
    }

    background: Rectangle {
        color: control.Theme.backgroundColor
    }

    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control, 4)

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.Theme.textColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
