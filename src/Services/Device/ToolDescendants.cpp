#include "Services/Device/ToolDescendants.h"

#include "Services/Async/BackgroundWork.h"
#include "Services/InvalidOperationError.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tarnwick::Services {
namespace {

using namespace std::chrono_literals;

const QString ProcFolder = QStringLiteral("/proc");
const QString ProcessEntryPattern = QStringLiteral("[0-9]*");
const QString EnvironmentFile = QStringLiteral("/proc/%1/environ");
const QString StatFile = QStringLiteral("/proc/%1/stat");
const QString DescriptorFolder = QStringLiteral("/proc/%1/fd");
const QString DescriptorInfoFile = QStringLiteral("/proc/%1/fdinfo/%2");
const QByteArray FlagsField = QByteArrayLiteral("flags:");
constexpr auto ReapPollInterval = 10ms;
// A process that forks while it is ended leaves a marked child for the next round; the rounds are bounded
// so that a fork bomb cannot keep the end busy for ever.
constexpr int MaximumEndRounds = 100;
constexpr char ZombieState = 'Z';

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

struct ProcessStatus {
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
};

// /proc/<pid>/stat: "pid (name) state ppid pgrp ..."; the name may itself hold spaces and parentheses.
std::optional<ProcessStatus> ReadStatus(pid_t process) {
    QFile stat(StatFile.arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessStatus{fields[0].front(), pid_t(fields[1].toInt()), pid_t(fields[2].toInt())};
}

// An orphan re-parented to this process (the subreaper), as opposed to a child it started itself: those share
// its process group, and the tool, which leads a group of its own, is reaped by its runner.
bool IsAdopted(const ProcessStatus& status) {
    return status.parent == ::getpid() && status.group != ::getpgrp();
}

// /proc/<pid>/fdinfo/<fd> holds the descriptor's flags in octal on a line "flags:\t<octal>".
bool IsClosedOnExec(pid_t process, const char* descriptor) {
    QFile info(DescriptorInfoFile.arg(process).arg(QLatin1String(descriptor)));
    if (!info.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith(FlagsField))
            return (line.mid(FlagsField.size()).trimmed().toUInt(nullptr, 8) & O_CLOEXEC) != 0;
    }
    return true;
}

QList<pid_t> ProcessIds() {
    QList<pid_t> processes;
    for (const QString& entry : QDir(ProcFolder).entryList({ProcessEntryPattern}, QDir::Dirs)) {
        bool isNumber = false;
        const auto process = pid_t(entry.toInt(&isNumber));
        if (isNumber)
            processes.append(process);
    }
    return processes;
}

} // namespace

bool ToolDescendants::BecomeSubreaper() {
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

void ToolDescendants::ReapAdoptedZombies() {
    for (const pid_t process : ProcessIds()) {
        const auto status = ReadStatus(process);
        if (status && IsAdopted(*status) && status->state == ZombieState)
            ::waitpid(process, nullptr, WNOHANG);
    }
}

ToolDescendants::ToolDescendants()
    : markerEntry_(MarkerVariable.toUtf8() + '=' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces)) {
    // Only the read end is kept: nothing is ever written, the pipe serves only as a descriptor to inherit.
    int ends[2] = {-1, -1};
    struct stat pipeStatus {};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw InvalidOperationError(QStringLiteral("The flashing tool's lineage could not be made."));
    ::close(ends[1]);
    lineage_ = ends[0];
    ::fstat(lineage_, &pipeStatus);
    lineageLink_ = "pipe:[" + QByteArray::number(quint64(pipeStatus.st_ino)) + ']';
}

ToolDescendants::~ToolDescendants() {
    ::close(lineage_);
}

void ToolDescendants::Mark(QProcessEnvironment& environment) const {
    const qsizetype equals = markerEntry_.indexOf('=');
    environment.insert(QString::fromUtf8(markerEntry_.left(equals)),
                       QString::fromUtf8(markerEntry_.mid(equals + 1)));
}

void ToolDescendants::PassLineage() const {
    ::fcntl(lineage_, F_SETFD, 0);
}

// Reading every process's status, environment and descriptors takes tens of milliseconds on a desktop with
// hundreds of processes: it runs on the thread pool, never on the window's. Waiting for the few ended ones
// to be gone reads only theirs.
QCoro::Task<void> ToolDescendants::EndAsync(pid_t toolGroup) {
    auto endRunProcesses = [this, toolGroup] { return EndRunProcesses(toolGroup); };
    QSet<pid_t> ended = co_await BackgroundWork::RunAsync(std::move(endRunProcesses));
    for (int waited = 0; !ended.isEmpty() && waited * ReapPollInterval < ReapTimeout; ++waited) {
        const QSet<pid_t> running = ended;
        ended.removeIf([&running](pid_t process) { return ReapIfGone(process, running); });
        if (!ended.isEmpty())
            co_await QCoro::sleepFor(ReapPollInterval);
    }
}

QSet<pid_t> ToolDescendants::EndRunProcesses(pid_t toolGroup) const {
    QSet<pid_t> ended;
    for (int round = 0; round < MaximumEndRounds; ++round) {
        const QSet<pid_t> found = FindRunProcesses(toolGroup) - ended;
        if (found.isEmpty())
            break;
        for (const pid_t process : found)
            ::kill(process, SIGKILL);
        ended += found;
    }
    return ended;
}

QSet<pid_t> ToolDescendants::FindRunProcesses(pid_t toolGroup) const {
    QSet<pid_t> found;
    const pid_t self = ::getpid();
    for (const pid_t process : ProcessIds()) {
        if (process == self || process == toolGroup)
            continue;
        const auto status = ReadStatus(process);
        if (!status)
            continue;
        if (status->group == toolGroup || CarriesMarker(process) || HoldsLineage(process))
            found.insert(process);
    }
    return found;
}

bool ToolDescendants::CarriesMarker(pid_t process) const {
    QFile environment(EnvironmentFile.arg(process));
    if (!environment.open(QIODevice::ReadOnly))
        return false;
    return environment.readAll().split('\0').contains(markerEntry_);
}

// Descriptors of another user's processes cannot be read: those are never the run's. A copy that is still
// closed on exec is this process's own, held for a moment by a child of another thread between its fork and
// its exec: only the tool's has the flag cleared, and passes it on so.
bool ToolDescendants::HoldsLineage(pid_t process) const {
    const std::unique_ptr<DIR, DirectoryCloser> descriptors(
        ::opendir(QFile::encodeName(DescriptorFolder.arg(process)).constData()));
    if (!descriptors)
        return false;
    char target[64];
    while (const dirent* entry = ::readdir(descriptors.get())) {
        const ssize_t length = ::readlinkat(::dirfd(descriptors.get()), entry->d_name, target, sizeof target);
        if (length > 0 && QByteArrayView(target, length) == lineageLink_ &&
            !IsClosedOnExec(process, entry->d_name))
            return true;
    }
    return false;
}

// A zombie holds nothing open any more. Only one whose parent is this process is reaped here: any other is
// its parent's to reap, and one whose parent is an ended process of the run comes to this process (the
// subreaper) once that parent is gone.
bool ToolDescendants::ReapIfGone(pid_t process, const QSet<pid_t>& ended) {
    const auto status = ReadStatus(process);
    if (!status)
        return true;
    if (status->state != ZombieState)
        return false;
    if (status->parent != ::getpid())
        return !ended.contains(status->parent);
    const pid_t reaped = ::waitpid(process, nullptr, WNOHANG);
    return reaped == process || (reaped < 0 && errno == ECHILD);
}

} // namespace Tarnwick::Services
