#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace Tarnwick::ViewModels {
Q_NAMESPACE

// The states of the flashing workflow. The page shows each state's text in the interface language; the
// English texts are the member names.
enum class ConnectionWorkflowState : std::int32_t {
    WaitingForDevice = 0,
    DeviceSelected = 1,
    Probing = 2,
    Ready = 3,
    BackingUp = 4,
    Flashing = 5,
    Flashed = 6,
    Failed = 7,
    DeviceDisconnected = 8,
    Downloading = 9,
};
Q_ENUM_NS(ConnectionWorkflowState)

// The member's name, for example "Ready".
QString ConnectionWorkflowStateName(ConnectionWorkflowState state);
// True in the four states in which a device operation or a download runs.
bool IsBusyState(ConnectionWorkflowState state);

} // namespace Tarnwick::ViewModels
