import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick
import Tarnwick.Theme

// The language page: the three languages, each tap previews the page in that language, and the button
// confirms the pick. The page code (MainPageCode) holds the texts, the list and the handlers.
Page {
    id: page

    objectName: "MainPage"
    title: code.appTitle
    Accessible.name: InterfaceTexts.languagePage

    MainPageCode {
        id: code
    }

    PageScrollView {
        id: scroll
        anchors.fill: parent

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 20

            AppHeader {
                logo: code.logoImage
                title: code.appTitle
            }
            Label {
                objectName: "TitleName"
                Theme.style: "TitleLabelStyle"
                text: code.titleNameText
                font.pixelSize: 18
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                Accessible.name: text
            }
            Label {
                objectName: "SelectLanguage"
                Theme.style: "TitleLabelStyle"
                text: code.selectLanguageText
                font.pixelSize: 18
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                Accessible.name: text
            }
            ListView {
                id: languageList
                objectName: "LanguageList"
                model: code.viewModel.languages
                interactive: false
                implicitHeight: contentHeight
                Layout.fillWidth: true
                Accessible.role: Accessible.List
                Accessible.name: code.selectLanguageText + " \u2013 " + code.appTitle

                // The entry is a plain item, so that its role stays the one given here: Qt Quick Controls
                // give a Frame the role of a frame whenever assistive technology starts. The Frame inside
                // only draws the entry.
                delegate: Item {
                    id: entry
                    required property QtObject modelData

                    function tap() {
                        code.viewModel.selectedLanguage = entry.modelData
                        code.OnLanguageSelectionChanged(entry.modelData)
                    }

                    objectName: "LanguageItem_" + modelData.languageCode
                    width: ListView.view.width
                    implicitHeight: panel.implicitHeight
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.name
                    Accessible.checkable: true
                    Accessible.checked: modelData.isSelected
                    Accessible.focusable: true
                    Accessible.onPressAction: entry.tap()
                    Keys.onSpacePressed: entry.tap()
                    Keys.onReturnPressed: entry.tap()
                    Keys.onEnterPressed: entry.tap()

                    // The style's keyboard focus mark around the drawn panel: the entry holds the focus, not
                    // the panel, so the entry draws the mark the panel would. The panel draws its background
                    // inside its insets; the mark is placed by them, not by the background, whose reading
                    // would build it in the middle of this item's layout.
                    Rectangle {
                        objectName: "FocusRing"
                        anchors.fill: panel
                        anchors.leftMargin: panel.leftInset - 4
                        anchors.topMargin: panel.topInset - 4
                        anchors.rightMargin: panel.rightInset - 4
                        anchors.bottomMargin: panel.bottomInset - 4
                        radius: panel.Theme.cornerRadius > 0 ? panel.Theme.cornerRadius + 4 : 0
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.value("ActivityIndicator", "", "Color")
                        visible: entry.activeFocus
                    }

                    Frame {
                        id: panel
                        objectName: "LanguagePanel_" + entry.modelData.languageCode
                        anchors.fill: parent
                        Theme.style: "ListItemFrameStyle"
                        Theme.selected: entry.modelData.isSelected
                        hoverEnabled: true
                        Accessible.ignored: true

                        TapHandler {
                            onTapped: entry.tap()
                        }

                        Label {
                            id: name
                            objectName: "LanguageItemLabel_" + entry.modelData.languageCode
                            anchors.centerIn: parent
                            text: entry.modelData.name
                            Theme.style: "MutedLabelStyle"
                            // The two data triggers: the picked entry bold in 24, the others in 18 and muted,
                            // in the dimmest greys that still read at 4.5:1.
                            font.pixelSize: entry.modelData.isSelected ? 24 : 18
                            font.bold: entry.modelData.isSelected
                            color: entry.modelData.isSelected ? Theme.pair("PureBlack", "PureWhite")
                                                              : Theme.pair("Grey110", "Grey145")
                            Accessible.ignored: true

                            HoverHandler {
                                id: pointer
                            }

                            // The label's own visual states. The picked look wins over the hover look;
                            // keyboard focus shows as hover does.
                            state: (pointer.hovered || entry.activeFocus) && !entry.modelData.isSelected
                                   ? "HoverState" : "BaseState"
                            states: [
                                State {
                                    name: "BaseState"
                                },
                                State {
                                    name: "HoverState"
                                    PropertyChanges {
                                        target: name
                                        font.pixelSize: 24
                                        color: name.Theme.pair("Grey20", "Grey225")
                                    }
                                },
                                State {
                                    name: "SelectedState"
                                }
                            ]
                        }
                    }
                }
            }
            Button {
                objectName: "ConfirmLanguageButton"
                text: code.confirmButtonText
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 20
                Accessible.name: text
                onClicked: code.OnConfirmLanguageClicked()
            }
        }
    }
}
