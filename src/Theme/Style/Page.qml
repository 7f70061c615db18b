import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

T.Page {
    id: control

    Theme.element: "Page"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    leftPadding: control.Theme.leftPadding
    topPadding: control.Theme.topPadding
    rightPadding: control.Theme.rightPadding
    bottomPadding: control.Theme.bottomPadding

    // A page at rest in a navigation stack over a window of its own colour adds nothing to the picture but a
    // full-window fill, which a software renderer pays for in every frame, the first one too; it is drawn
    // whenever a page stands elsewhere, slides in or out, or differs from the window.
    background: Rectangle {
        color: control.Theme.backgroundColor
        visible: control.T.StackView.status !== T.StackView.Active
                 || !control.Window.window
                 || !Qt.colorEqual(color, control.Window.window.color)
    }
}
