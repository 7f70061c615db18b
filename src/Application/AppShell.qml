import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tarnwick

// The window: a header with the back button and the page's title, and the navigation stack. Every page change
// is a push of a new page; back pops, and the popped page is destroyed with everything it holds.
ApplicationWindow {
    id: window

    required property AppShellCode shell
    // Read by the application before it shows the window: the first page was built.
    readonly property bool ready: stack.depth === 1 && stack.currentItem !== null
    // How many dialogs are open; back is off while one is.
    property int openDialogs: 0
    readonly property bool dialogOpen: openDialogs > 0
    // The current page let the window close (it holds a close while its operation runs).
    property bool closeApproved: false

    width: 960
    height: 720
    minimumWidth: 480
    minimumHeight: 400
    title: shell.title

    // A dialog takes the keyboard while it is open and gives it back to where it was when it closes.
    function returnFocus(item) {
        if (item)
            item.forceActiveFocus(Qt.PopupFocusReason)
    }

    // A page that asks before it is left (a write runs) answers through its leaveConfirmed signal.
    function goBack() {
        if (stack.depth <= 1 || dialogOpen)
            return
        if (stack.currentItem.asksBeforeLeaving)
            stack.currentItem.askToLeave()
        else
            stack.pop()
    }

    // A page whose operation runs ends it first (asking first during a write) and answers through its
    // closeConfirmed signal; the process exits only after that. An open dialog is answered first.
    onClosing: close => {
        const page = stack.currentItem
        if (closeApproved || !page || !page.holdsClose)
            return
        close.accepted = false
        if (!dialogOpen)
            page.askToClose()
    }

    // The application is asked to end from outside (a termination signal): as a close, but without asking,
    // whatever dialog is open. The page's operation ends first, within the close's bound.
    function endWithoutAsking() {
        const page = stack.currentItem
        if (page && page.holdsClose) {
            page.endWithoutAsking()
            return
        }
        closeApproved = true
        close()
    }

    Connections {
        target: stack.currentItem
        ignoreUnknownSignals: true
        function onLeaveConfirmed() {
            stack.pop()
        }
        function onCloseConfirmed() {
            window.closeApproved = true
            window.close()
        }
    }

    header: ToolBar {
        objectName: "HeaderToolBar"
        Accessible.name: InterfaceTexts.toolBar
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "BackButton"
                text: "\u2190"
                visible: stack.depth > 1
                Accessible.name: InterfaceTexts.back
                onClicked: window.goBack()
            }
            Label {
                objectName: "PageTitleLabel"
                text: stack.currentItem && stack.currentItem.title ? stack.currentItem.title : window.title
                elide: Label.ElideRight
                Layout.fillWidth: true
                Layout.leftMargin: stack.depth > 1 ? 0 : 12
                Accessible.name: text
            }
        }
    }

    StackView {
        id: stack
        objectName: "PageStack"
        anchors.fill: parent
        Component.onCompleted: stack.push(window.shell.firstPageUrl(), {}, StackView.Immediate)
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: window.goBack()
    }

    Shortcut {
        sequences: ["Alt+Left", "Escape", "Back"]
        enabled: stack.depth > 1 && !window.dialogOpen
        onActivated: window.goBack()
    }

    Connections {
        target: window.shell
        function onPageRequested(page) {
            stack.push(page)
        }
        function onAlertRequested(request, title, message, button) {
            messageDialog.createObject(dialogLayer, {
                request: request, title: title, message: message, acceptText: button, cancelText: ""
            }).open()
        }
        function onConfirmationRequested(request, title, message, accept, cancel) {
            messageDialog.createObject(dialogLayer, {
                request: request, title: title, message: message, acceptText: accept, cancelText: cancel
            }).open()
        }
        function onRiskyConfirmationRequested(request, title, message, safe, risky) {
            messageDialog.createObject(dialogLayer, {
                request: request, title: title, message: message, acceptText: safe, cancelText: risky,
                escapeAccepts: true
            }).open()
        }
        function onFilePickRequested(request, title, nameFilters) {
            window.openDialogs++
            pickDialog.createObject(dialogLayer, {
                request: request, title: title, nameFilters: nameFilters
            }).open()
        }
        function onShareRequested(request, title, filePath, fileName) {
            shareDialog.createObject(dialogLayer, {
                request: request, title: title, filePath: filePath, fileName: fileName
            }).open()
        }
    }

    // Holds the open dialogs; each is destroyed when it closes.
    Item {
        id: dialogLayer
    }

    Component {
        id: messageDialog
        Dialog {
            id: dialog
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
            width: Math.min(window.width - 48, 520)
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
                hostWindow: window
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
                window.openDialogs++
                focusBefore = window.activeFocusItem
            }
            onClosed: {
                window.openDialogs--
                window.returnFocus(focusBefore)
                window.shell.finishDialog(request, acceptedByUser)
                dialog.destroy()
            }
        }
    }

    Component {
        id: pickDialog
        FileDialog {
            id: picker
            property int request
            fileMode: FileDialog.OpenFile
            onAccepted: {
                window.openDialogs--
                window.shell.finishFilePick(request, selectedFile)
                picker.destroy()
            }
            onRejected: {
                window.openDialogs--
                window.shell.finishFilePick(request, "")
                picker.destroy()
            }
        }
    }

    Component {
        id: shareDialog
        Dialog {
            id: share
            property int request
            property string filePath
            property string fileName
            property Item focusBefore: null
            readonly property bool onScreen: shareKeys.drawn

            objectName: "ShareDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(window.width - 48, 520)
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
                            saveCopyDialog.selectedFile = window.shell.copyTarget(share.fileName)
                            saveCopyDialog.open()
                        }
                    }
                    Button {
                        objectName: "ShareShowInFolderButton"
                        text: InterfaceTexts.showInFolder
                        Accessible.name: text
                        onClicked: window.shell.showInFolder(share.filePath)
                    }
                }
            }
            ClosingKeys {
                id: shareKeys
                hostWindow: window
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
                onAccepted: window.shell.saveCopy(share.filePath, selectedFile)
            }
            onAboutToShow: {
                window.openDialogs++
                focusBefore = window.activeFocusItem
            }
            onClosed: {
                window.openDialogs--
                window.returnFocus(focusBefore)
                window.shell.finishDialog(request, false)
                share.destroy()
            }
        }
    }
}
