import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick
import Tarnwick.Theme

// The workflow page: find the thermometer's port, check the connection, back up the flash, pick and write a
// firmware package. The page code (ConnectingPageCode) decides every text, what is enabled and what is
// shown; this layout binds to it and hands the controls' events back as handler calls.
Page {
    id: page

    // The blue status texts: dodgerblue reads on the dark surface only, BrandBlue on the light one.
    readonly property color statusAccentColor: Theme.pair("BrandBlue", "StatusAccent")
    readonly property color workIndicatorColor: Theme.color("WorkIndicator")
    readonly property color rescanButtonColor: Theme.color("RescanButton")
    readonly property color rescanButtonTextColor: Theme.color("RescanButtonText")

    objectName: "ConnectingPage"
    // The page has no title of its own.
    title: ""
    Accessible.name: InterfaceTexts.workflowPage

    // Read by the window: a way back during a write asks first, a close waits for the operation's end.
    readonly property bool asksBeforeLeaving: code.asksBeforeLeaving
    readonly property bool holdsClose: code.holdsClose
    signal leaveConfirmed()
    signal closeConfirmed()

    function askToLeave() {
        code.OnLeaveRequested()
    }

    function askToClose() {
        code.OnCloseRequested()
    }

    function endWithoutAsking() {
        code.OnEndRequested()
    }

    ConnectingPageCode {
        id: code
        portNameEntryItem: portNameEntry
        onLeaveConfirmed: page.leaveConfirmed()
        onCloseConfirmed: page.closeConfirmed()
    }

    // The running operation's progress (the bar that moves, or the progress text) down to Cancel.
    function revealOperation() {
        if (!cancelButton.visible)
            return
        const first = code.backupProgressBar.visible ? backupProgressFrame
                                                     : code.flashProgressBar.visible ? flashProgressFrame
                                                                                     : progressMessage
        scroll.revealRange(first, cancelButton)
    }

    StackView.onActivated: code.OnAppearing()
    StackView.onDeactivating: code.OnDisappearing()

    component StepRow: GridLayout {
        id: stepRow
        required property PageControl stepLabel
        required property string stepText
        required property PageControl button
        signal clicked()

        columns: 3
        rows: 1
        columnSpacing: 0
        Layout.fillWidth: true

        Label {
            objectName: stepRow.stepLabel.name
            text: stepRow.stepLabel.text
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: 5
            Accessible.name: text + " " + stepRow.stepText
        }
        Label {
            text: stepRow.stepText
            font.bold: true
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: 15
            Accessible.ignored: true
        }
        Button {
            objectName: stepRow.button.name
            text: stepRow.button.text
            enabled: stepRow.button.enabled
            visible: stepRow.button.visible
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Accessible.name: text
            onClicked: stepRow.clicked()
        }
    }

    component ProgressFrame: Rectangle {
        id: frame
        required property PageControl bar
        required property string barName
        radius: 4
        border.width: 0
        color: Theme.pair("Grey200", "Grey64")
        implicitHeight: 8 + 2 * 4
        Layout.fillWidth: true

        ProgressBar {
            objectName: frame.bar.name
            anchors.fill: parent
            anchors.margins: 4
            height: 8
            from: 0
            to: 1
            value: frame.bar.value
            visible: frame.bar.visible
            Accessible.name: frame.barName
        }
    }

    PageScrollView {
        id: scroll
        objectName: "ConnectingPageScroll"
        anchors.fill: parent

        ColumnLayout {
            id: stack
            objectName: "ConnectingPageStack"
            width: scroll.availableWidth
            spacing: 20

            AppHeader {
                logo: code.logoImage
                title: code.appTitle
                logoDescription: InterfaceTexts.thermometerLogo
            }
            Label {
                objectName: "uploadFirmwareToDeviceLabel"
                text: code.uploadFirmwareToDeviceLabel.text
                font.pixelSize: 20
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: text
            }
            Image {
                source: code.deviceImage
                sourceSize.height: 300
                fillMode: Image.PreserveAspectFit
                Layout.preferredHeight: 300
                Layout.maximumWidth: stack.width
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Graphic
                Accessible.name: InterfaceTexts.deviceImage
            }
            Label {
                objectName: "ConnectionStatusLabel"
                text: code.connectionStatusLabel.text
                color: page.statusAccentColor
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: InterfaceTexts.statusTemplate.arg(text)
            }
            Label {
                objectName: "FirmwareIncompleteLabel"
                text: code.firmwareIncompleteLabel.text
                visible: code.firmwareIncompleteLabel.visible
                color: page.statusAccentColor
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: text
            }
            BusyIndicator {
                objectName: "ScanIndicator"
                running: code.scanIndicator.running
                visible: code.scanIndicator.visible
                color: page.statusAccentColor
                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: InterfaceTexts.scanIndicator
            }
            ComboBox {
                id: devicePicker
                objectName: "DevicePicker"
                model: code.devicePicker.items
                currentIndex: code.devicePicker.currentIndex
                enabled: code.devicePicker.enabled
                displayText: currentIndex < 0 ? code.devicePicker.title : currentText
                title: code.devicePicker.title
                Layout.fillWidth: true
                Accessible.name: code.devicePicker.title
                onActivated: index => code.OnDeviceSelected(index)
            }
            TextField {
                id: portNameEntry
                objectName: "PortNameEntry"
                text: code.portNameEntry.text
                placeholderText: code.portNameEntry.placeholder
                enabled: code.portNameEntry.enabled
                Layout.fillWidth: true
                Accessible.name: code.portNameEntry.placeholder
                onTextEdited: code.OnPortNameEdited(text)
            }
            Button {
                objectName: "RetryScanButton"
                text: code.retryScanButton.text
                enabled: code.retryScanButton.enabled
                Layout.preferredWidth: 200
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
                onClicked: code.OnRetryScanClicked()

                // Its own colours: the rescan colour with its own text colour, whatever the theme gives
                // buttons; disabled, it takes the hollow grey look of every disabled button.
                contentItem: Label {
                    text: parent.text
                    font: parent.font
                    color: parent.enabled ? page.rescanButtonTextColor : parent.Theme.textColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 6
                    color: !parent.enabled ? parent.Theme.backgroundColor
                                           : parent.down ? Qt.darker(page.rescanButtonColor, 1.2)
                                                         : parent.hovered ? Qt.lighter(page.rescanButtonColor, 1.1)
                                                                          : page.rescanButtonColor
                    border.width: parent.enabled ? 0 : 1
                    border.color: parent.Theme.textColor
                }
            }
            StepRow {
                stepLabel: code.step1Label
                stepText: code.step1Text
                button: code.checkConnectionButton
                onClicked: code.OnCheckConnectionClicked()
            }
            BusyIndicator {
                objectName: "ProbeIndicator"
                running: code.probeIndicator.running
                visible: code.probeIndicator.visible
                color: page.workIndicatorColor
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: InterfaceTexts.probeIndicator
            }
            Label {
                objectName: "CheckConnectionLabel"
                text: code.checkConnectionLabel.text
                visible: code.checkConnectionLabel.visible
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: InterfaceTexts.connectionCheck
            }
            Label {
                objectName: "MacLabel"
                text: code.macLabel.text
                visible: code.macLabel.visible
                font.pixelSize: 16
                Layout.fillWidth: true
                Accessible.name: text.length > 0 ? text : InterfaceTexts.macAddress
            }
            Label {
                objectName: "ChipInfoLabel"
                text: code.chipInfoLabel.text
                visible: code.chipInfoLabel.visible
                font.pixelSize: 16
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.name: text.length > 0 ? text : InterfaceTexts.chip
            }
            Label {
                objectName: "FlashSizeLabel"
                text: code.flashSizeLabel.text
                visible: code.flashSizeLabel.visible
                font.pixelSize: 16
                Layout.fillWidth: true
                Accessible.name: text.length > 0 ? text : InterfaceTexts.flashSize
            }
            Label {
                objectName: "BaudrateLabel"
                text: code.baudrateLabel.text
                visible: code.baudrateLabel.visible
                font.pixelSize: 16
                Layout.fillWidth: true
                Accessible.name: text.length > 0 ? text : InterfaceTexts.baudRate
            }
            StepRow {
                stepLabel: code.step2Label
                stepText: code.step2Text
                button: code.downloadButton
                onClicked: code.OnDownloadFirmwareClicked()
            }
            ProgressFrame {
                id: backupProgressFrame
                bar: code.backupProgressBar
                barName: InterfaceTexts.backupProgress
            }
            Label {
                objectName: "SelectFirmwareLabel"
                text: code.selectFirmwareLabel.text
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: text
            }
            ComboBox {
                objectName: "FirmwarePicker"
                model: code.firmwarePicker.items
                currentIndex: code.firmwarePicker.currentIndex
                enabled: code.firmwarePicker.enabled
                displayText: currentIndex < 0 ? code.firmwarePicker.title : currentText
                title: code.firmwarePicker.title
                Layout.fillWidth: true
                Accessible.name: code.firmwarePicker.title
                onActivated: index => code.OnFirmwareSelectedIndexChanged(index)
            }
            Button {
                objectName: "DownloadLatestButton"
                text: code.downloadLatestButton.text
                enabled: code.downloadLatestButton.enabled
                Layout.fillWidth: true
                Accessible.name: text
                onClicked: code.OnBackendFirmwareClicked()
            }
            GridLayout {
                id: packageActions
                columns: 3
                rows: 1
                columnSpacing: 8
                Layout.fillWidth: true

                Button {
                    objectName: "ImportButton"
                    text: code.importButton.text
                    enabled: code.importButton.enabled
                    Layout.fillWidth: true
                    Layout.preferredWidth: (packageActions.width - 16) / 3
                    Accessible.name: text
                    onClicked: code.OnImportClicked()
                }
                Button {
                    objectName: "ExportButton"
                    text: code.exportButton.text
                    enabled: code.exportButton.enabled
                    Layout.fillWidth: true
                    Layout.preferredWidth: (packageActions.width - 16) / 3
                    Accessible.name: text
                    onClicked: code.OnExportClicked()
                }
                Button {
                    objectName: "DeleteButton"
                    Theme.style: "NeutralButtonStyle"
                    text: code.deleteButton.text
                    enabled: code.deleteButton.enabled
                    Layout.fillWidth: true
                    Layout.preferredWidth: (packageActions.width - 16) / 3
                    Accessible.name: text
                    onClicked: code.OnDeleteFirmwareClicked()
                }
            }
            Label {
                objectName: "BackupFirmware"
                text: code.backupFirmware.text
                color: page.statusAccentColor
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: text
            }
            StepRow {
                stepLabel: code.step3Label
                stepText: code.step3Text
                button: code.uploadButton
                onClicked: code.OnUploadFirmwareClicked()
            }
            ProgressFrame {
                id: flashProgressFrame
                bar: code.flashProgressBar
                barName: InterfaceTexts.writeProgress
            }
            Label {
                id: progressMessage
                objectName: "ProgressMessageLabel"
                text: code.progressMessageLabel.text
                elide: Text.ElideMiddle
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: InterfaceTexts.progressTemplate.arg(text)
            }
            BusyIndicator {
                objectName: "BusyIndicator"
                running: code.busyIndicator.running
                visible: code.busyIndicator.visible
                color: page.workIndicatorColor
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: InterfaceTexts.workIndicator
            }
            Button {
                id: cancelButton
                objectName: "CancelButton"
                text: code.cancelButton.text
                visible: code.cancelButton.visible
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
                onClicked: code.OnCancelClicked()
                // An operation started: its progress and Cancel come into view once the layout has placed
                // them, and follow it while the texts above them change.
                onVisibleChanged: if (visible) Qt.callLater(page.revealOperation)
                onYChanged: if (visible) Qt.callLater(page.revealOperation)
            }
            Button {
                objectName: "CopyDiagnosticButton"
                text: code.copyDiagnosticButton.text
                visible: code.copyDiagnosticButton.visible
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
                onClicked: code.OnCopyDiagnosticClicked()
            }
            Label {
                objectName: "SuccessLabel"
                text: code.successLabel.text
                visible: code.successLabel.visible
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.name: text.length > 0 ? text : InterfaceTexts.writeResult
            }
        }
    }
}
