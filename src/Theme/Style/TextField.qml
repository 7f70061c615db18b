import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.TextField {
    id: control

    Theme.element: "Entry"
    Theme.hovered: control.hovered

    implicitWidth: Math.max(control.Theme.minimumWidth,
                            implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(control.Theme.minimumHeight,
                             implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    verticalAlignment: TextInput.AlignVCenter

    font.family: control.Theme.fontFamily
    font.pixelSize: control.Theme.fontSize
    color: control.Theme.textColor
    placeholderTextColor: control.Theme.placeholderColor
    // Selected text on the line pair reads at 4.5:1 or more; on the placeholder grey it would not.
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

    // The field itself is transparent; a line under it shows where to type, stronger while it has focus.
    background: Rectangle {
        implicitWidth: 200
        color: control.Theme.backgroundColor

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: control.activeFocus ? 2 : 1
            color: control.activeFocus ? control.Theme.textColor : control.Theme.placeholderColor
        }
    }

    // A field shows the mark whenever it has the keyboard, as it also shows its cursor then.
    onActiveFocusChanged: if (activeFocus) FocusMarks.ensureRing(control, control, 0, true)

    // Qt Quick Dialogs 6.4 draws its own file dialog with this field for the file's name, and that dialog
    // saves (or opens) only by its button: Return and Enter there do what the button does, as in every other
    // file dialog. Later, once the field's editingFinished has handed the typed name to the dialog.
    onAccepted: if (control.objectName === "fileNameTextField") Qt.callLater(control.pressFileDialogButton)

    function pressFileDialogButton() {
        const siblings = control.parent ? control.parent.children : []
        for (let i = 0; i < siblings.length; ++i) {
            if (!(siblings[i] instanceof T.DialogButtonBox))
                continue
            const button = siblings[i].standardButton(T.Dialog.Save) || siblings[i].standardButton(T.Dialog.Open)
            if (button && button.enabled)
                button.clicked()
            return
        }
    }
}
