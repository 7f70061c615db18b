import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick.Theme

// Every control of the style in one window, for the style's tests and its screenshot sheet.
ApplicationWindow {
    id: window

    width: 960
    height: 720
    visible: true
    title: "Tarnwick style sheet"

    function setDark(dark) {
        Theme.dark = dark;
    }

    header: ToolBar {
        objectName: "shellBar"

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "shellBack"
                text: "‹"
                Accessible.name: "Back"
            }
            Label {
                objectName: "shellTitle"
                text: "Theme sheet"
                color: Theme.value("Shell", "", "Shell.TitleColor")
                Layout.fillWidth: true
            }
        }
    }

    Page {
        objectName: "page"
        anchors.fill: parent

        GridLayout {
            anchors.fill: parent
            anchors.margins: 16
            columns: 3
            columnSpacing: 24
            rowSpacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 8

                Label {
                    objectName: "titleLabel"
                    text: "Title"
                    Theme.style: "TitleLabelStyle"
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "smallTitleLabel"
                    text: "Title at 18"
                    font.pixelSize: 18
                    Theme.style: "TitleLabelStyle"
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "subtitleLabel"
                    text: "Subtitle"
                    Theme.style: "SubtitleLabelStyle"
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "plainLabel"
                    text: "A plain label"
                }
                Label {
                    objectName: "mutedLabel"
                    text: "A muted label"
                    Theme.style: "MutedLabelStyle"
                }
                Button {
                    objectName: "button"
                    text: "Button"
                    Accessible.name: "Button"
                }
                Button {
                    objectName: "neutralButton"
                    text: "Neutral"
                    Theme.style: "NeutralButtonStyle"
                    Accessible.name: "Neutral"
                }
                Button {
                    objectName: "highlightButton"
                    text: "Highlight"
                    Theme.style: "HighlightButtonStyle"
                    Accessible.name: "Highlight"
                }
                Button {
                    objectName: "ownBackgroundButton"
                    text: "Own background"
                    Accessible.name: "Own background"
                    background: Rectangle {
                        color: "#2e7d32"
                        radius: 8
                    }
                }
                Button {
                    objectName: "disabledButton"
                    text: "Disabled"
                    enabled: false
                    Accessible.name: "Disabled"
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 8

                TextField {
                    objectName: "entry"
                    placeholderText: "Name or company"
                    Accessible.name: "Name or company"
                    Layout.fillWidth: true
                }
                TextField {
                    objectName: "filledEntry"
                    text: "ttyUSB0"
                    Accessible.name: "Port"
                    Layout.fillWidth: true
                }
                TextArea {
                    objectName: "editor"
                    placeholderText: "Editor"
                    Accessible.name: "Editor"
                    Layout.fillWidth: true
                }
                CheckBox {
                    objectName: "checkBox"
                    text: "Send me the newsletter"
                    checked: true
                    Accessible.name: "Newsletter"
                }
                CheckBox {
                    objectName: "uncheckedBox"
                    text: "Unchecked"
                    Accessible.name: "Unchecked"
                }
                ComboBox {
                    objectName: "picker"
                    model: ["COM3", "ttyUSB0", "ttyACM1"]
                    Accessible.name: "Port picker"
                    Layout.fillWidth: true
                }
                ComboBox {
                    objectName: "titledPicker"
                    title: "Choose a firmware"
                    currentIndex: -1
                    model: ["1.0.4", "1.1.0"]
                    Accessible.name: "Firmware picker"
                    Layout.fillWidth: true
                }
                RadioButton {
                    objectName: "radioButton"
                    text: "Radio button"
                    checked: true
                    Accessible.name: "Radio"
                }
                Switch {
                    objectName: "switchOn"
                    text: "Switch on"
                    checked: true
                    Accessible.name: "Switch on"
                }
                Switch {
                    objectName: "switchOff"
                    text: "Switch off"
                    Accessible.name: "Switch off"
                }
                Slider {
                    objectName: "slider"
                    value: 0.4
                    Accessible.name: "Slider"
                    Layout.fillWidth: true
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 10

                Border {
                    objectName: "progressFrame"
                    strokeThickness: 0
                    cornerRadius: 4
                    color: Theme.pair("Grey200", "Grey64")
                    Layout.fillWidth: true

                    ProgressBar {
                        objectName: "progressBar"
                        value: 0.6
                        width: parent.width
                        Accessible.name: "Progress"
                    }
                }
                ProgressBar {
                    objectName: "indeterminateBar"
                    indeterminate: true
                    Accessible.name: "Busy progress"
                    Layout.fillWidth: true
                }
                Border {
                    objectName: "border"
                    Layout.fillWidth: true

                    Label {
                        text: "Inside a border"
                    }
                }
                BusyIndicator {
                    objectName: "busyIndicator"
                    running: true
                }
                BusyIndicator {
                    objectName: "ownColourIndicator"
                    running: true
                    color: "#cc8f26"
                }
                PageIndicator {
                    objectName: "pageIndicator"
                    count: 3
                    currentIndex: 0
                }
                Frame {
                    objectName: "frame"
                    Layout.fillHeight: false
                    Layout.preferredHeight: 120
                    Layout.fillWidth: true

                    Label {
                        text: "Frame"
                    }
                }
                ListView {
                    objectName: "list"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    interactive: false
                    model: ["English", "Deutsch"]
                    delegate: Frame {
                        id: languageItem

                        required property string modelData
                        required property int index

                        objectName: "listItem" + index
                        width: ListView.view.width
                        Theme.style: "ListItemFrameStyle"
                        Theme.selected: ListView.isCurrentItem

                        Label {
                            text: languageItem.modelData
                            Theme.style: "MutedLabelStyle"
                        }
                    }
                }
                ListSeparator {
                    Layout.fillWidth: true
                }
                SwipeDelegate {
                    objectName: "swipeItem"
                    text: "Swipe me"
                    Layout.fillWidth: true
                    Accessible.name: "Swipe item"
                }
            }
        }
    }
}
