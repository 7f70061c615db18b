import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.TextArea {
    id: control

    Theme.element: "Editor"
    Theme.hovered: control.hovered

    implicitWidth: Math.max(control.Theme.minimumWidth,
                            contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(control.Theme.minimumHeight,
                             contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    padding: 8

    font.family: control.Theme.fontFamily
    font.pixelSize: control.Theme.fontSize
    color: control.Theme.textColor
    placeholderTextColor: control.Theme.placeholderColor
    selectionColor: control.Theme.value("ListView", "", "SeparatorColor")
    selectedTextColor: control.Theme.textColor

    PlaceholderText {
        id: placeholder

        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 44
        color: control.Theme.backgroundColor
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? control.Theme.textColor : control.Theme.placeholderColor
        radius: 4
    }

    onActiveFocusChanged: if (activeFocus) FocusMarks.ensureRing(control, control, 4, true)
}
