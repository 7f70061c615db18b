#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>

#include <chrono>
#include <sys/types.h>

namespace Tarnwick::Services {

// The processes one tool run starts, however far they move away, and no other. Each carries two marks of the
// run that it inherits from the tool: the run's own marker in its environment, which survives a new session
// (setsid), a new process group and the death of its parent; and the run's lineage, an open descriptor of a
// pipe that only the tool receives, which survives a dropped environment (env -i) as well. When the run ends,
// every process carrying either mark is ended. Where this application is a child subreaper, the orphans among
// them became its children; those are reaped too, so no stray process keeps the serial port open and no
// zombie is left. Other orphans adopted during the run, such as the file manager or browser the application
// started for the user (detached, so that it too became this process's child), carry neither mark and are
// left alone. A descendant that both drops its environment and closes every descriptor it inherited carries
// no mark either and is left too: ending a program that is not the run's would be the worse mistake.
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

    // Throws InvalidOperationError when the lineage's pipe cannot be made.
    ToolDescendants();
    ~ToolDescendants();
    ToolDescendants(const ToolDescendants&) = delete;
    ToolDescendants& operator=(const ToolDescendants&) = delete;

    // Adds the marker to the environment the tool starts with.
    void Mark(QProcessEnvironment& environment) const;
    // Hands the lineage on to the tool: called in the tool's process between fork and exec, where only
    // async-signal-safe calls are allowed. Everywhere else the descriptor is closed on exec, so no other
    // program this application starts inherits it.
    void PassLineage() const;
    // Ends every process carrying a mark of the run and reaps those that are this process's children. A
    // process still in the tool's group (one killed with the group before it could leave it) is a zombie
    // whose environment and descriptors can no longer be read; it is recognised by its group instead.
    QCoro::Task<void> EndAsync(pid_t toolGroup);

private:
    // Kills every process of the run, round after round until none is left; the processes killed.
    QSet<pid_t> EndRunProcesses(pid_t toolGroup) const;
    QSet<pid_t> FindRunProcesses(pid_t toolGroup) const;
    bool CarriesMarker(pid_t process) const;
    bool HoldsLineage(pid_t process) const;
    // True once the process has ended for good, reaping it first when it is a zombie child of this process.
    static bool ReapIfGone(pid_t process, const QSet<pid_t>& ended);

    QByteArray markerEntry_;
    // This process's copy of the lineage, and the link text (pipe:[inode]) that names it in /proc/<pid>/fd.
    int lineage_ = -1;
    QByteArray lineageLink_;
};

} // namespace Tarnwick::Services
