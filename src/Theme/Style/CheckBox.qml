import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.CheckBox {
    id: control

    Theme.element: "CheckBox"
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

    font.family: control.Theme.value("Label", "", "FontFamily")
    font.pixelSize: control.Theme.value("Label", "", "FontSize")

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 3
        color: control.checkState === Qt.Unchecked ? "transparent" : control.Theme.foregroundColor
        border.width: 2
        border.color: control.Theme.foregroundColor

        // The check mark, cut out of the filled box in the page's own colour.
        Item {
            anchors.centerIn: parent
            width: 12
            height: 12
            visible: control.checkState === Qt.Checked

            Rectangle {
                x: 1
                y: 6
                width: 5
                height: 2
                rotation: 45
                transformOrigin: Item.Right
                antialiasing: true
                color: control.Theme.value("Page", "", "BackgroundColor")
            }
            Rectangle {
                x: 4
                y: 7
                width: 9
                height: 2
                rotation: -50
                transformOrigin: Item.Left
                antialiasing: true
                color: control.Theme.value("Page", "", "BackgroundColor")
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 2
            visible: control.checkState === Qt.PartiallyChecked
            color: control.Theme.value("Page", "", "BackgroundColor")
        }
    }

    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control, 4)

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.Theme.value("Label", "", "TextColor", control.Theme.visualState)
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
