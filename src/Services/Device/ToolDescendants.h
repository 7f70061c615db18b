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
// the serial port open and no zombie is left. An orphan that dropped its environment (env -i) carries no
// marker, but as this process's child it is ended with the run all the same: every process adopted during
// the run, outside this process's own group, is the run's.
class ToolDescendants {
public:
    static inline const QString MarkerVariable = QStringLiteral("TARNWICK_TOOL_RUN");
    // How long the end waits for the ended processes to be gone.
    static constexpr std::chrono::seconds ReapTimeout{5};

    // Makes this process the reaper of its orphaned descendants (prctl PR_SET_CHILD_SUBREAPER); false where
    // the system refuses. Called once at start-up.
    static bool BecomeSubreaper();
    // Reaps the adopted orphans that have ended, which no runner waits for; called as the application exits.
    static void ReapAdoptedZombies();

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
    // Orphans adopted before the run started: not the run's.
    QSet<pid_t> adoptedBefore_;
};

} // namespace Tarnwick::Services
