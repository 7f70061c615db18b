import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Dialogs.quickimpl as DialogsQuickImpl

// The folder path above the list of Qt Quick's own file dialog, in this style: the page's surface with the
// line colour around it, so the bar reads in both appearances (Qt's default bar is white in both). Qt Quick
// Controls picks it through the style's file selector (+TarnwickStyle) in place of the default bar.
DialogsQuickImpl.FolderBreadcrumbBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + (upButton ? upButton.implicitWidth + upButtonSpacing : 0)
                            + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    upButtonSpacing: 12
    padding: 1

    background: Rectangle {
        color: control.palette.base
        border.color: control.palette.mid
        radius: 4
    }

    contentItem: ListView {
        currentIndex: control.currentIndex
        model: control.contentModel
        orientation: ListView.Horizontal
        snapMode: ListView.SnapToItem
        highlightMoveDuration: 0
        interactive: false
        clip: true
    }

    buttonDelegate: Button {
        required property int index
        required property string folderName

        text: folderName
    }

    separatorDelegate: IconImage {
        source: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/images/crumb-separator-icon-round.png"
        sourceSize: Qt.size(8, 8)
        width: 8
        height: control.contentItem.height
        y: (control.height - height) / 2
        color: control.palette.text
    }

    upButton: ToolButton {
        x: control.leftPadding
        y: control.topPadding
        width: height
        icon.source: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/images/up-icon-round.png"
        focusPolicy: Qt.TabFocus
    }

    textField: TextField {
        text: (control.dialog as DialogsQuickImpl.FileDialogImpl)?.selectedFile
              ?? (control.dialog as DialogsQuickImpl.FolderDialogImpl).currentFolder
    }
}
