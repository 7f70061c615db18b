import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

T.PageIndicator {
    id: control

    Theme.element: "IndicatorView"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 8

    delegate: Rectangle {
        required property int index

        implicitWidth: 8
        implicitHeight: 8
        radius: width / 2
        color: index === control.currentIndex ? control.Theme.selectedIndicatorColor : control.Theme.indicatorColor
    }

    contentItem: Row {
        spacing: control.spacing

        Repeater {
            model: control.count
            delegate: control.delegate
        }
    }
}
