import QtQuick

// The keys that close a dialog: Enter and Escape answer when they are let go, and only after the dialog saw
// them pressed. So the key that closes a dialog ends in it: neither its repeats nor its release reach the
// control under the dialog, and a key already held when the dialog opened does not close it.
QtObject {
    signal accepted
    signal rejected

    property int heldKey: 0

    function isClosingKey(key) {
        return key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Escape
    }

    function press(event) {
        if (!isClosingKey(event.key))
            return
        event.accepted = true
        if (!event.isAutoRepeat)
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
