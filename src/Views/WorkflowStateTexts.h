#pragma once

#include "ViewModels/ConnectionWorkflowState.h"

#include <QString>

namespace Tarnwick::Views {

// The user's text of each workflow state, read from Lang in the interface language. The English texts are
// the states' member names.
class WorkflowStateTexts final {
public:
    static QString For(ViewModels::ConnectionWorkflowState state);

private:
    WorkflowStateTexts() = delete;
};

} // namespace Tarnwick::Views
