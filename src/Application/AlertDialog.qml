import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A message with one or two answers over the window, made when the shell is asked for it and destroyed when
// it closes.
Dialog {
    id: dialog
    // The application's window (AppShell) the dialog shows over and reports to.
    required property ApplicationWindow hostWindow
    property int request
    property string message
    property string acceptText
    property string cancelText
    property bool acceptedByUser: false
    // Escape gives the accept answer too: the accept button is the safe one.
    property bool escapeAccepts: false
    property Item focusBefore: null
    // Drawn on screen: from here on it takes the keys that close it.
    readonly property bool onScreen: closingKeys.drawn

    objectName: "MessageDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(dialog.hostWindow.width - 48, 520)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    // The title in the style's own label, whose colour follows a change of appearance while the
    // dialog is open (Basic's title keeps the palette it was shown with).
    header: Label {
        objectName: "MessageDialogTitle"
        text: dialog.title
        visible: text.length > 0
        elide: Label.ElideRight
        font.bold: true
        padding: 12
    }

    contentItem: Label {
        objectName: "MessageDialogText"
        focus: true
        text: dialog.message
        wrapMode: Label.Wrap
        Accessible.name: text
        Keys.onPressed: event => closingKeys.press(event)
        Keys.onReleased: event => closingKeys.release(event)
    }
    ClosingKeys {
        id: closingKeys
        hostWindow: dialog.hostWindow
        dialogOpen: dialog.opened
        onAccepted: dialog.accept()
        onRejected: dialog.escapeAccepts ? dialog.accept() : dialog.reject()
    }
    footer: RowLayout {
        spacing: 8
        Keys.onPressed: event => closingKeys.press(event)
        Keys.onReleased: event => closingKeys.release(event)
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "MessageDialogCancelButton"
            visible: dialog.cancelText.length > 0
            text: dialog.cancelText
            Accessible.name: text
            Layout.bottomMargin: 12
            onClicked: dialog.reject()
        }
        Button {
            objectName: "MessageDialogAcceptButton"
            text: dialog.acceptText
            Accessible.name: text
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            onClicked: dialog.accept()
        }
    }
    onAccepted: acceptedByUser = true
    onAboutToShow: {
        dialog.hostWindow.openDialogs++
        focusBefore = dialog.hostWindow.activeFocusItem
    }
    onClosed: {
        dialog.hostWindow.openDialogs--
        dialog.hostWindow.returnFocus(focusBefore)
        dialog.hostWindow.shell.finishDialog(request, acceptedByUser)
        dialog.destroy()
    }
}
