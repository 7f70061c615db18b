import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Theme

T.Label {
    id: control

    Theme.element: "Label"

    color: control.Theme.textColor
    linkColor: control.Theme.textColor
    font.family: control.Theme.fontFamily
    font.pixelSize: control.Theme.fontSize
    horizontalAlignment: control.Theme.horizontalTextAlignment || Text.AlignLeft
    Layout.alignment: control.Theme.layoutAlignment
}
