import QtQuick
import QtQuick.Controls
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

    // A dialog's QML is compiled the first time one is asked for, not with the window: the file dialogs
    // bring Qt Quick Dialogs with them. The dialog reports to this window and is destroyed when it closes.
    function openDialog(fileName, properties) {
        const dialog = Qt.createComponent(fileName).createObject(dialogLayer,
                                                                 Object.assign({hostWindow: window}, properties))
        dialog.open()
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
            window.openDialog("AlertDialog.qml", {
                request: request, title: title, message: message, acceptText: button, cancelText: ""
            })
        }
        function onConfirmationRequested(request, title, message, accept, cancel) {
            window.openDialog("AlertDialog.qml", {
                request: request, title: title, message: message, acceptText: accept, cancelText: cancel
            })
        }
        function onRiskyConfirmationRequested(request, title, message, safe, risky) {
            window.openDialog("AlertDialog.qml", {
                request: request, title: title, message: message, acceptText: safe, cancelText: risky,
                escapeAccepts: true
            })
        }
        function onFilePickRequested(request, title, nameFilters) {
            window.openDialogs++
            window.openDialog("FilePickDialog.qml", {request: request, title: title, nameFilters: nameFilters})
        }
        function onShareRequested(request, title, filePath, fileName) {
            window.openDialog("ShareDialog.qml", {
                request: request, title: title, filePath: filePath, fileName: fileName
            })
        }
    }

    // Holds the open dialogs; each is destroyed when it closes.
    Item {
        id: dialogLayer
    }
}
