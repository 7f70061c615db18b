#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>

#include <chrono>
#include <sys/types.h>

namespace Tarnwick::Services {

// The processes one tool run starts, however far they move away: each carries the run's own marker in its
// environment, which survives a new session (setsid), a new process group and the death of its parent.
// When the run ends, every process still carrying the marker is ended. Where this application is a child
// subreaper, the orphans among them became its children; those are reaped too, so no stray process keeps
// the serial port open and no zombie is left.
class ToolDescendants {
public:
    static inline const QString MarkerVariable = QStringLiteral("TARNWICK_TOOL_RUN");
    // How long the end waits for the ended processes to be gone.
    static constexpr std::chrono::seconds ReapTimeout{5};

    // Makes this process the reaper of its orphaned descendants (prctl PR_SET_CHILD_SUBREAPER); false where
    // the system refuses. Called once at start-up.
    static bool BecomeSubreaper();

    ToolDescendants();

    // Adds the marker to the environment the tool starts with.
    void Mark(QProcessEnvironment& environment) const;
    // Ends every process carrying the marker and reaps those that are this process's children. A process
    // still in the tool's group (one killed with the group before it could leave it) is a zombie whose
    // environment can no longer be read; it is recognised by its group instead.
    QCoro::Task<void> EndAsync(pid_t toolGroup);

private:
    QSet<pid_t> FindRunProcesses(pid_t toolGroup) const;
    bool CarriesMarker(pid_t process) const;
    // True once the process has ended for good, reaping it first when it is a zombie child of this process.
    static bool ReapIfGone(pid_t process, const QSet<pid_t>& ended);

    QByteArray markerEntry_;
};

} // namespace Tarnwick::Services
