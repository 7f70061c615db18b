.pragma library

// The focus marks of the controls, made when a control first has the focus: most controls never get it, and
// a mark made with every control would be built and drawn for nothing.

let ringComponent = null;

function hasRing(host) {
    for (let i = 0; i < host.children.length; ++i) {
        if (host.children[i].objectName === "FocusRing")
            return true;
    }
    return false;
}

// Gives the control its FocusRing inside host (the control, or its background) unless it has one.
function ensureRing(control, host, controlRadius, followsActiveFocus) {
    if (!host || hasRing(host))
        return;
    if (!ringComponent)
        ringComponent = Qt.createComponent(Qt.resolvedUrl("FocusRing.qml"));
    ringComponent.createObject(host, {
        control: control,
        controlRadius: controlRadius,
        followsActiveFocus: followsActiveFocus === true
    });
}
