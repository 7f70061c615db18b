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

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent) {
    if (!Services::FileAccess::TryMakeFolder(dataFolder))
        qCWarning(lcApplication, "The data folder %s cannot be created.", qPrintable(dataFolder));
    // Not passed on to the flashing tool: a child that outlived the application would keep the claim.
    folderDescriptor_ = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor_ >= 0)
        socketPath_ = SocketPathOf(folderDescriptor_);
    else
        qCWarning(lcApplication, "The data folder %s cannot be opened (%s); no other instance is looked for.",
                  qPrintable(dataFolder), std::strerror(errno));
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
    if (folderDescriptor_ >= 0)
        ::close(folderDescriptor_);
}

bool SingleInstance::Claim() {
    if (folderDescriptor_ < 0)
        return true;
    if (::flock(folderDescriptor_, LOCK_EX | LOCK_NB) != 0)
        return false;
    Listen();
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
