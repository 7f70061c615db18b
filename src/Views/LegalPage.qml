import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import Tarnwick
import Tarnwick.Theme

// The legal page: the privacy policy, then the licence terms, in a web view; following a document's end
// link enables its accept button. The page code (LegalPageCode) cleans the documents and decides the buttons.
Page {
    id: page

    objectName: "LegalPage"
    title: code.pageTitle
    Accessible.name: code.pageTitle

    LegalPageCode {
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
                objectName: "LegalLabel"
                text: code.legalLabelText
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Accessible.name: text
            }
            Label {
                objectName: "LegalInfo"
                text: code.legalInfoText
                font.bold: true
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Accessible.name: text
            }
            Frame {
                objectName: "LegalTextFrame"
                padding: 1
                Layout.fillWidth: true
                Layout.preferredHeight: 400

                WebEngineView {
                    id: webView
                    objectName: "LegalWebView"
                    anchors.fill: parent
                    activeFocusOnTab: true
                    backgroundColor: "transparent"
                    settings.localContentCanAccessRemoteUrls: false
                    Accessible.name: code.documentName

                    function show() {
                        if (code.html.length > 0)
                            loadHtml(code.html)
                    }

                    Component.onCompleted: show()
                    onNavigationRequested: function(request) {
                        if (code.LegalWebView_Navigating(request.url))
                            request.reject()
                    }
                    // A document never opens windows of its own.
                    onNewWindowRequested: function(request) {}

                    Connections {
                        target: code
                        function onHtmlChanged() {
                            webView.show()
                        }
                    }
                }
            }
            Button {
                objectName: "AcceptPrivacyButton"
                text: code.acceptPrivacyText
                visible: code.acceptPrivacyVisible
                enabled: code.acceptPrivacyEnabled
                Layout.topMargin: 20
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
                onClicked: code.AcceptPrivacyButton_Clicked()
            }
            Button {
                objectName: "AcceptEULAButton"
                text: code.acceptEulaText
                visible: code.acceptEulaVisible
                enabled: code.acceptEulaEnabled
                Layout.topMargin: 20
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
                onClicked: code.AcceptEULAButton_Clicked()
            }
        }
    }
}
