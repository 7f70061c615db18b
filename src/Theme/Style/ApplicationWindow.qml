import QtQuick
import QtQuick.Templates as T
import Tarnwick.Theme

// The window of the navigation shell: the shell style over the page style. The palette carries the theme's
// colours to the controls that fall back to the Basic style (menus, tool tips, scroll bars, dialogs, and
// Qt Quick's own file dialog with its list, header and footer): every role is set, so that no role keeps a
// system colour that clashes with the theme's text in one appearance. Basic draws highlighted text on the
// light role (lightly tinted with the highlight), so the highlighted text is the ink, not the surface.
T.ApplicationWindow {
    id: window

    Theme.element: "Shell"

    readonly property color ink: window.Theme.value("Label", "", "TextColor")
    readonly property color surface: window.Theme.backgroundColor
    // The panel of frames: Grey225 on the light surface, PureBlack on the dark one.
    readonly property color panel: window.Theme.value("Frame", "", "BackgroundColor")

    color: window.surface

    palette.window: window.surface
    palette.windowText: window.ink
    palette.base: window.surface
    palette.alternateBase: window.panel
    palette.text: window.ink
    palette.placeholderText: window.Theme.value("Entry", "", "PlaceholderColor")
    palette.button: window.Theme.value("Button", "", "BackgroundColor")
    palette.buttonText: window.Theme.value("Button", "", "TextColor")
    palette.brightText: window.Theme.value("Button", "", "TextColor")
    palette.highlight: window.Theme.value("CheckBox", "", "Color")
    palette.highlightedText: window.ink
    palette.light: window.panel
    palette.midlight: window.Theme.value("ProgressBar", "", "BackgroundColor")
    palette.mid: window.Theme.value("Border", "", "Stroke")
    palette.dark: window.Theme.value("ListView", "", "RefreshControlColor")
    palette.shadow: window.Theme.color("PureBlack")
    palette.link: window.Theme.value("CheckBox", "", "Color")
    palette.linkVisited: window.Theme.value("CheckBox", "", "Color")
    palette.toolTipBase: window.Theme.shellBackgroundColor
    palette.toolTipText: window.Theme.shellForegroundColor

    font.family: window.Theme.value("Label", "", "FontFamily")
    font.pixelSize: window.Theme.value("Label", "", "FontSize")
}
