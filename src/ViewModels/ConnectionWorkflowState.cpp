/*
 * Turns a workflow state into its member name and its busy flag.
 */
#include "ViewModels/ConnectionWorkflowState.h"

#include <QMetaEnum>

namespace Tarnwick::ViewModels {

QString ConnectionWorkflowStateName(ConnectionWorkflowState state) {
    // A value the enum doesn't declare has a null key, which gives an empty name.
    return QString::fromLatin1(QMetaEnum::fromType<ConnectionWorkflowState>().valueToKey(int(state)));
}

bool IsBusyState(ConnectionWorkflowState state) {
    switch (state) {
    case ConnectionWorkflowState::Probing:
    case ConnectionWorkflowState::BackingUp:
    case ConnectionWorkflowState::Flashing:
    case ConnectionWorkflowState::Downloading:
        return true;
    // A new running state counts as idle until it is listed above.
    default:
        return false;
    }
}

} // namespace Tarnwick::ViewModels
