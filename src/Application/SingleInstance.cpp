#include "Application/SingleInstance.h"

#include "Services/Diagnostics.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace Tarnwick {

namespace {

// How long a later start waits before it tries again to reach a first instance that has its lock but is not
// listening yet.
constexpr unsigned long RetryPauseMilliseconds = 100;

QString RuntimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The folder as the file system resolves it, so that every path to one folder (through a symbolic link, with
// "..") names it alike. Of a folder not created yet, its nearest existing parent is resolved and the rest
// appended as it is.
QString CanonicalFolder(const QString& folder) {
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isRoot()) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    missing.prepend(resolved.isEmpty() ? existing : resolved);
    return QDir::cleanPath(missing.join(QLatin1Char('/')));
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , socketPath_(SocketPath(dataFolder))
    , lock_(QDir(RuntimeFolder()).filePath(BaseName(dataFolder) + QStringLiteral(".lock"))) {
    // Only a lock whose process is gone is stale; a first instance may run for days.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::BaseName(const QString& dataFolder) {
    const QByteArray folder = CanonicalFolder(dataFolder).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("tarnwick-updater-") + QString::fromLatin1(digest);
}

QString SingleInstance::SocketPath(const QString& dataFolder) {
    return QDir(RuntimeFolder()).filePath(BaseName(dataFolder) + QStringLiteral(".socket"));
}

bool SingleInstance::Claim() {
    if (!lock_.tryLock(0))
        return false;
    // The lock is ours, so a socket file left there belongs to an instance that is gone.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath_))
        qCWarning(lcApplication, "Later starts cannot reach this instance at %s: %s", qPrintable(socketPath_),
                  qPrintable(server_.errorString()));
    return true;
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
