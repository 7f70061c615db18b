import QtQuick
import Tarnwick.Theme

// The line between two entries of a list, in the list style's separator colour.
Rectangle {
    id: separator

    Theme.element: "ListView"

    implicitHeight: 1
    color: separator.Theme.separatorColor
}
