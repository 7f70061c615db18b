import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.ComboBox {
    id: control

    // Shown in the title colour while no item is chosen.
    property string title

    Theme.element: "Picker"
    Theme.hovered: control.hovered
    Theme.pressed: control.pressed

    implicitWidth: Math.max(control.Theme.minimumWidth,
                            implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(control.Theme.minimumHeight,
                             implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    leftPadding: padding + (!control.mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    rightPadding: padding + (control.mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    padding: 8
    spacing: 8

    font.family: control.Theme.fontFamily
    font.pixelSize: control.Theme.fontSize

    readonly property bool showsTitle: control.currentIndex < 0 && !control.editable

    delegate: T.ItemDelegate {
        id: entry

        required property int index
        required property var model

        width: ListView.view.width
        implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
        padding: 8
        text: control.textRole ? (Array.isArray(control.model) ? model.modelData[control.textRole]
                                                               : model[control.textRole])
                               : model.modelData
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        font: control.font

        contentItem: Text {
            text: entry.text
            font: entry.font
            color: control.Theme.textColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            color: entry.highlighted || entry.down ? control.Theme.value("ListView", "", "SeparatorColor")
                                                   : "transparent"
        }
    }

    // A chevron pointing down.
    indicator: Item {
        x: control.mirrored ? control.padding : control.width - width - control.padding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 12
        implicitHeight: 8

        Rectangle {
            x: 0
            y: 2
            width: 8
            height: 2
            rotation: 40
            antialiasing: true
            color: control.showsTitle ? control.Theme.titleColor : control.Theme.textColor
        }
        Rectangle {
            x: 5
            y: 2
            width: 8
            height: 2
            rotation: -40
            antialiasing: true
            color: control.showsTitle ? control.Theme.titleColor : control.Theme.textColor
        }
    }

    contentItem: T.TextField {
        leftPadding: !control.mirrored ? 4 : control.editable && activeFocus ? 3 : 1
        rightPadding: control.mirrored ? 4 : control.editable && activeFocus ? 3 : 1
        topPadding: 0
        bottomPadding: 0

        text: control.showsTitle ? control.title : (control.editable ? control.editText : control.displayText)
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse

        font: control.font
        color: control.showsTitle ? control.Theme.titleColor : control.Theme.textColor
        selectionColor: control.Theme.value("ListView", "", "SeparatorColor")
        selectedTextColor: control.Theme.textColor
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 160
        color: control.Theme.backgroundColor
        radius: 4
        border.width: 1
        border.color: control.Theme.value("Border", "", "Stroke")
    }

    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control, 4)

    popup: T.Popup {
        y: control.height
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 1

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0

            T.ScrollIndicator.vertical: T.ScrollIndicator {
            }
        }

        background: Rectangle {
            color: control.Theme.value("Page", "", "BackgroundColor")
            border.width: 1
            border.color: control.Theme.value("Border", "", "Stroke")
            radius: 4
        }
    }

    Accessible.description: control.showsTitle ? control.title : control.displayText
}
