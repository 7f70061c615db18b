import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A window of its own with one message and one button, for a start that opens no application window.
ApplicationWindow {
    id: window

    required property string message
    required property string buttonText

    width: 480
    height: column.implicitHeight + 48
    minimumWidth: 360
    minimumHeight: column.implicitHeight + 48
    visible: true
    title: Qt.application.displayName

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            objectName: "MessageWindowText"
            text: window.message
            wrapMode: Label.Wrap
            Layout.fillWidth: true
            Accessible.name: text
        }
        Button {
            objectName: "MessageWindowButton"
            text: window.buttonText
            focus: true
            Layout.alignment: Qt.AlignRight
            Accessible.name: text
            onClicked: window.close()
            Keys.onReturnPressed: window.close()
            Keys.onEnterPressed: window.close()
            Keys.onEscapePressed: window.close()
        }
    }
}
