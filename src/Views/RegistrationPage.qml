import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick
import Tarnwick.Theme

// The registration page: name or company, e-mail address and newsletter consent, the code request with its
// countdown, then the code. The page code (RegistrationPageCode) holds the entries' values, the texts, what
// is enabled and shown, and the handlers.
Page {
    id: page

    // Dodgerblue reads on the dark surface only, BrandBlue on the light one.
    readonly property color activationCodeColor: Theme.pair("BrandBlue", "ActivationCodeHint")

    objectName: "RegistrationPage"
    title: code.pageTitle
    Accessible.name: code.pageTitle

    RegistrationPageCode {
        id: code
    }

    StackView.onDeactivating: code.OnDisappearing()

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
                objectName: "RegistrationForm"
                text: code.registrationFormText
                font.pixelSize: 20
                font.bold: true
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
            }
            TextField {
                objectName: "NameOrCompany"
                placeholderText: code.namePlaceholder
                text: code.name
                Layout.fillWidth: true
                Accessible.name: code.namePlaceholder
                onTextEdited: code.name = text
            }
            TextField {
                objectName: "EmailAddress"
                placeholderText: code.emailPlaceholder
                text: code.email
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                Layout.fillWidth: true
                Accessible.name: code.emailPlaceholder
                onTextEdited: code.email = text
                onAccepted: code.OnSendCodeClicked()
            }
            GridLayout {
                columns: 2
                rows: 1
                columnSpacing: 10
                Layout.fillWidth: true

                CheckBox {
                    objectName: "NewsletterCheckBox"
                    checked: code.newsletterConsent
                    Accessible.name: code.newsletterText
                    onToggled: code.newsletterConsent = checked
                }
                Label {
                    objectName: "NewsletterLabel"
                    text: code.newsletterText
                    font.pixelSize: 13
                    wrapMode: Label.Wrap
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    // The check box carries the text for assistive technology.
                    Accessible.ignored: true
                }
            }
            Button {
                objectName: "SendActivationCode"
                text: code.sendButtonText
                enabled: code.sendButtonEnabled
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: code.sendButtonText
                onClicked: code.OnSendCodeClicked()
            }
            BusyIndicator {
                objectName: "RequestBusyIndicator"
                running: code.busy
                visible: code.busy
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: code.pageTitle + " \u2013 " + code.sendButtonText
            }
            Label {
                objectName: "ActivationCodeLabel"
                text: code.activationCodeLabelText
                font.pixelSize: 14
                color: page.activationCodeColor
                visible: code.verificationFieldsVisible
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Accessible.name: text
            }
            TextField {
                objectName: "CodeEntry"
                placeholderText: code.codePlaceholder
                text: code.code
                visible: code.verificationFieldsVisible
                inputMethodHints: Qt.ImhDigitsOnly
                Layout.fillWidth: true
                Accessible.name: code.codePlaceholder
                onTextEdited: code.code = text
                onAccepted: code.OnVerifyCodeClicked()
            }
            Button {
                objectName: "VerifyCodeButton"
                text: code.verifyButtonText
                visible: code.verificationFieldsVisible
                enabled: code.verifyButtonEnabled
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
                onClicked: code.OnVerifyCodeClicked()
            }
        }
    }
}
