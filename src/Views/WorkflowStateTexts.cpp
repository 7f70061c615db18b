/*
 * Maps each workflow state to its translated text with a switch of Lang calls, and gives a value
 * that no case matches its name from ConnectionWorkflowStateName.
 */
#include "Views/WorkflowStateTexts.h"

#include "Resources/Strings/Lang.h"

namespace Tarnwick::Views {

using Resources::Strings::Lang;
using ViewModels::ConnectionWorkflowState;

// Read at each call, so that the text follows a change of the interface language.
QString WorkflowStateTexts::For(ConnectionWorkflowState state) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a state added without a text.
    switch (state) {
    case ConnectionWorkflowState::WaitingForDevice:
        return Lang::StateWaitingForDevice();
    case ConnectionWorkflowState::DeviceSelected:
        return Lang::StateDeviceSelected();
    case ConnectionWorkflowState::Probing:
        return Lang::StateProbing();
    case ConnectionWorkflowState::Ready:
        return Lang::StateReady();
    case ConnectionWorkflowState::BackingUp:
        return Lang::StateBackingUp();
    case ConnectionWorkflowState::Flashing:
        return Lang::StateFlashing();
    case ConnectionWorkflowState::Flashed:
        return Lang::StateFlashed();
    case ConnectionWorkflowState::Failed:
        return Lang::StateFailed();
    case ConnectionWorkflowState::DeviceDisconnected:
        return Lang::StateDeviceDisconnected();
    case ConnectionWorkflowState::Downloading:
        return Lang::StateDownloading();
    }
    // Reached only when no case matched, since each case returns.
    return ViewModels::ConnectionWorkflowStateName(state);
}

} // namespace Tarnwick::Views
