import QtQuick

// The keys that close a dialog: Enter and Escape answer when they are let go, and only after the dialog saw
// them pressed. So the key that closes a dialog ends in it: neither its repeats nor its release reach the
// control under the dialog, and a key already held when the dialog opened does not close it. A press counts
// only once the dialog has been drawn: a key pressed before it was on screen was meant for what lay under it
// (a quick second Return in a field whose first one opened the dialog).
QtObject {
    id: keys

    signal accepted
    signal rejected

    // The window the dialog shows in, and whether the dialog is open there.
    required property Window hostWindow
    property bool dialogOpen: false
    // A frame with the open dialog has been on screen.
    property bool drawn: false
    property bool inScene: false
    property int heldKey: 0

    // The window's frames are made on the render thread: the first synchronization after the dialog opened
    // takes the dialog into the scene, the swap after it puts it on screen.
    readonly property Connections frames: Connections {
        target: keys.dialogOpen && !keys.drawn ? keys.hostWindow : null
        function onAfterSynchronizing() {
            keys.inScene = true
        }
        function onFrameSwapped() {
            if (keys.inScene)
                keys.drawn = true
        }
    }

    function isClosingKey(key) {
        return key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Escape
    }

    function press(event) {
        if (!isClosingKey(event.key))
            return
        event.accepted = true
        if (!event.isAutoRepeat && drawn)
            heldKey = event.key
    }

    function release(event) {
        if (!isClosingKey(event.key))
            return
        event.accepted = true
        if (event.isAutoRepeat || event.key !== heldKey)
            return
        heldKey = 0
        if (event.key === Qt.Key_Escape)
            rejected()
        else
            accepted()
    }
}
