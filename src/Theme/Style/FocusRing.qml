import QtQuick
import Tarnwick.Theme

// The keyboard focus mark that every focusable control shows: a 2 px outline in the accent pair (BrandNavy on
// the light surface, 11.6:1; PureWhite on the dark one, 16.5:1), just outside the control so it never hides
// the control's own colours. It lies outside the background too, so a page that replaces a control's
// background keeps the mark. FocusMarks.js makes it the first time its control has the focus.
Rectangle {
    objectName: "FocusRing"

    // The control whose focus it marks.
    required property Item control
    // Shown whenever the control has the focus (fields, which show their cursor then), not only when the
    // keyboard gave it.
    property bool followsActiveFocus: false
    // The corner radius of the control it surrounds.
    property real controlRadius: 0

    anchors.fill: parent
    anchors.margins: -4
    radius: controlRadius > 0 ? controlRadius + 4 : 0
    color: "transparent"
    border.width: 2
    border.color: Theme.value("ActivityIndicator", "", "Color")
    visible: followsActiveFocus ? control.activeFocus : control.visualFocus
}
