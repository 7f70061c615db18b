import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

// The window of the navigation shell: the shell style over the page style. The palette carries the theme's
// colours to the controls that fall back to the Basic style (menus, tool tips, scroll bars, dialogs).
T.ApplicationWindow {
    id: window

    Theme.element: "Shell"

    color: window.Theme.backgroundColor

    palette.window: window.Theme.backgroundColor
    palette.windowText: window.Theme.value("Label", "", "TextColor")
    palette.base: window.Theme.backgroundColor
    palette.text: window.Theme.value("Label", "", "TextColor")
    palette.button: window.Theme.value("Button", "", "BackgroundColor")
    palette.buttonText: window.Theme.value("Button", "", "TextColor")
    palette.highlight: window.Theme.value("CheckBox", "", "Color")
    palette.highlightedText: window.Theme.backgroundColor
    palette.mid: window.Theme.value("Border", "", "Stroke")
    palette.midlight: window.Theme.value("Border", "", "Stroke")
    palette.dark: window.Theme.value("ListView", "", "RefreshControlColor")
    palette.toolTipBase: window.Theme.shellBackgroundColor
    palette.toolTipText: window.Theme.shellForegroundColor

    font.family: window.Theme.value("Label", "", "FontFamily")
    font.pixelSize: window.Theme.value("Label", "", "FontSize")
}
