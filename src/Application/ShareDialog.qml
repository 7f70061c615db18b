import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Tarnwick

// A file the application made, with the ways to take it away (save a copy, show it in its folder), made when
// the shell is asked for it and destroyed when it closes.
Dialog {
    id: share
    // The application's window (AppShell) the dialog shows over and reports to.
    required property ApplicationWindow hostWindow
    property int request
    property string filePath
    property string fileName
    property Item focusBefore: null
    readonly property bool onScreen: shareKeys.drawn

    objectName: "ShareDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(share.hostWindow.width - 48, 520)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    contentItem: ColumnLayout {
        focus: true
        Keys.onPressed: event => shareKeys.press(event)
        Keys.onReleased: event => shareKeys.release(event)
        Label {
            text: share.fileName
            elide: Label.ElideMiddle
            Layout.fillWidth: true
            Accessible.name: text
        }
        RowLayout {
            Button {
                objectName: "ShareSaveCopyButton"
                text: InterfaceTexts.saveCopy
                Accessible.name: text
                onClicked: {
                    // Proposed afresh at every opening: the last folder saved into, the shared file's name.
                    saveCopyDialog.selectedFile = share.hostWindow.shell.copyTarget(share.fileName)
                    saveCopyDialog.open()
                }
            }
            Button {
                objectName: "ShareShowInFolderButton"
                text: InterfaceTexts.showInFolder
                Accessible.name: text
                onClicked: share.hostWindow.shell.showInFolder(share.filePath)
            }
        }
    }
    ClosingKeys {
        id: shareKeys
        hostWindow: share.hostWindow
        dialogOpen: share.opened
        onAccepted: share.close()
        onRejected: share.close()
    }
    footer: RowLayout {
        Keys.onPressed: event => shareKeys.press(event)
        Keys.onReleased: event => shareKeys.release(event)
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "ShareCloseButton"
            text: InterfaceTexts.close
            Accessible.name: text
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            onClicked: share.close()
        }
    }
    FileDialog {
        id: saveCopyDialog
        fileMode: FileDialog.SaveFile
        title: InterfaceTexts.saveCopy
        // Qt's own dialog names its button "Open" in every mode.
        acceptLabel: InterfaceTexts.save
        onAccepted: share.hostWindow.shell.saveCopy(share.filePath, selectedFile)
    }
    onAboutToShow: {
        share.hostWindow.openDialogs++
        focusBefore = share.hostWindow.activeFocusItem
    }
    onClosed: {
        share.hostWindow.openDialogs--
        share.hostWindow.returnFocus(focusBefore)
        share.hostWindow.shell.finishDialog(request, false)
        share.destroy()
    }
}
