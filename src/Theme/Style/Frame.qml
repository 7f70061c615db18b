import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Theme
import "FocusMarks.js" as FocusMarks

T.Frame {
    id: control

    Theme.element: "Frame"
    Theme.hovered: control.hovered

    // The style's margin lies outside the drawn panel: the background is inset by it and the content
    // keeps the style's padding inside the panel.
    leftInset: control.Theme.leftMargin
    topInset: control.Theme.topMargin
    rightInset: control.Theme.rightMargin
    bottomInset: control.Theme.bottomMargin
    leftPadding: leftInset + control.Theme.leftPadding
    topPadding: topInset + control.Theme.topPadding
    rightPadding: rightInset + control.Theme.rightPadding
    bottomPadding: bottomInset + control.Theme.bottomPadding

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: control.Theme.heightRequest >= 0
                    ? control.Theme.heightRequest + topInset + bottomInset
                    : Math.max(implicitBackgroundHeight + topInset + bottomInset,
                               contentHeight + topPadding + bottomPadding)

    Layout.fillWidth: control.Theme.horizontalOptions === "Fill"
    Layout.fillHeight: control.Theme.verticalOptions === "Fill"

    background: Rectangle {
        color: control.Theme.backgroundColor
        radius: control.Theme.cornerRadius
        border.width: 1
        border.color: control.Theme.borderColor
    }

    // Inside the background: a frame's own children are its content. Focusable frames are list entries.
    onVisualFocusChanged: if (visualFocus) FocusMarks.ensureRing(control, control.background, control.Theme.cornerRadius)
}
