#include "Application/SingleInstance.h"

#include "Services/Diagnostics.h"
#include "Services/Files/FileAccess.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick {

namespace {

// Inside the data folder, hidden from the user's view of it; only ever locked, never read or written.
constexpr char LockFileName[] = ".instance.lock";

// How long a later start waits before it tries again to reach a first instance that has its lock but is not
// listening yet.
constexpr unsigned long RetryPauseMilliseconds = 100;

QString RuntimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// Named after the folder's device and inode, which every path to the folder shares.
QString SocketPathOf(int folderDescriptor) {
    struct stat status {};
    if (::fstat(folderDescriptor, &status) != 0)
        return QString();
    const QByteArray identity =
        QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino));
    const QByteArray digest = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(RuntimeFolder())
        .filePath(QStringLiteral("tarnwick-updater-") + QString::fromLatin1(digest) +
                  QStringLiteral(".socket"));
}

// The lock file opened for writing, which an exclusive flock needs on NFS; -1 when it cannot be (a read-only
// folder) or something other than a regular file stands in its place. A link there is not followed, and a
// FIFO there does not block the start.
int OpenLockFile(int folderDescriptor, const QString& dataFolder) {
    const int descriptor = ::openat(folderDescriptor, LockFileName,
                                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                    Services::FileAccess::PrivateFileMode);
    if (descriptor < 0) {
        // Read before the warning, whose first use reads the logging configuration.
        const int error = errno;
        qCWarning(
            lcApplication,
            "The lock file in %s cannot be opened for writing (%s); the folder itself is locked instead.",
            qPrintable(dataFolder), std::strerror(error));
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        qCWarning(lcApplication,
                  "The lock file in %s is not a regular file; the folder itself is locked instead.",
                  qPrintable(dataFolder));
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , dataFolder_(dataFolder) {
    if (!Services::FileAccess::TryMakeFolder(dataFolder))
        qCWarning(lcApplication, "The data folder %s cannot be created.", qPrintable(dataFolder));
    // Neither is passed on to the flashing tool: a child that outlived the application would keep the claim.
    folderDescriptor_ = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor_ >= 0) {
        socketPath_ = SocketPathOf(folderDescriptor_);
        lockFileDescriptor_ = OpenLockFile(folderDescriptor_, dataFolder);
    } else {
        const int error = errno;
        qCWarning(lcApplication, "The data folder %s cannot be opened (%s); no other instance is looked for.",
                  qPrintable(dataFolder), std::strerror(error));
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// The socket goes before the lock: a start that claims the folder next must not lose its new socket to
// this one's removal.
SingleInstance::~SingleInstance() {
    server_.close();
    if (lockFileDescriptor_ >= 0)
        ::close(lockFileDescriptor_);
    if (folderDescriptor_ >= 0)
        ::close(folderDescriptor_);
}

int SingleInstance::ClaimDescriptor() const {
    return lockFileDescriptor_ >= 0 ? lockFileDescriptor_ : folderDescriptor_;
}

// Only contention means another instance. Without the lock this one does not listen either: it could not
// tell a socket left by a dead instance from a live one's, and removing the latter would cut that one off.
bool SingleInstance::Claim() {
    const int descriptor = ClaimDescriptor();
    if (descriptor < 0)
        return true;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        Listen();
        return true;
    }
    const int error = errno;
    if (error == EWOULDBLOCK)
        return false;
    qCWarning(lcApplication,
              "The data folder %s cannot be locked (%s); this start does not look for another instance.",
              qPrintable(dataFolder_), std::strerror(error));
    return true;
}

void SingleInstance::Listen() {
    // The lock is ours, so a socket file left there belongs to an instance that is gone.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath_))
        qCWarning(lcApplication, "Later starts cannot reach this instance at %s: %s", qPrintable(socketPath_),
                  qPrintable(server_.errorString()));
}

bool SingleInstance::AskRunningToShow(std::chrono::milliseconds timeout) const {
    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            QThread::msleep(RetryPauseMilliseconds);
            continue;
        }
        socket.write(ShowRequest);
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
        while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        return socket.readLine() == ShownReply;
    }
    return false;
}

void SingleInstance::Answer(QLocalSocket* socket) {
    if (!socket->canReadLine())
        return;
    if (socket->readLine() == ShowRequest) {
        emit showRequested();
        socket->write(ShownReply);
        socket->flush();
    }
    socket->disconnectFromServer();
}

} // namespace Tarnwick
