import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs

// Qt Quick's file dialog for picking a file to open, made when the shell is asked for it and destroyed when it
// closes.
FileDialog {
    id: picker
    // The application's window (AppShell) the dialog shows over and reports to.
    required property ApplicationWindow hostWindow
    property int request
    fileMode: FileDialog.OpenFile
    onAccepted: {
        picker.hostWindow.openDialogs--
        picker.hostWindow.shell.finishFilePick(request, selectedFile)
        picker.destroy()
    }
    onRejected: {
        picker.hostWindow.openDialogs--
        picker.hostWindow.shell.finishFilePick(request, "")
        picker.destroy()
    }
}
