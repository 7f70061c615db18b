import QtQuick
import QtQuick.Controls

// Stands in for a page whose layout is not in the module yet.
Page {
    required property string pageName

    objectName: "PlaceholderPage"
    title: pageName

    Label {
        objectName: "PlaceholderPageLabel"
        anchors.centerIn: parent
        text: pageName
        Accessible.name: pageName
    }
}
