import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The logo and the application title that head every page, centred one above the other.
ColumnLayout {
    id: header

    required property url logo
    required property string title
    // What a screen reader says for the logo; an empty text leaves the logo out as decoration.
    property string logoDescription: ""

    spacing: 20
    Layout.fillWidth: true

    Image {
        objectName: "LogoImage"
        source: header.logo
        sourceSize.height: 100
        fillMode: Image.PreserveAspectFit
        Layout.preferredHeight: 100
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.Graphic
        Accessible.name: header.logoDescription
        Accessible.ignored: header.logoDescription.length === 0
    }
    Label {
        objectName: "AppTitleLabel"
        text: header.title
        font.pixelSize: 26
        font.bold: true
        wrapMode: Label.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
        Accessible.ignored: true
    }
}
