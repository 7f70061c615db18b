#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalSocket;

namespace Tarnwick {

// One running application per data folder: two instances on one store would write the same backup file and
// drive the same device at once. The first start holds a lock on a file inside the data folder, which is the
// same file however the folder is reached (a symbolic link, a bind mount, another spelling of its path), and
// listens on a local socket in the user's runtime folder; a later start finds the file locked, asks the
// running one through that socket to bring its window to the front and ends. The socket's name carries the
// folder's identity on its file system, so instances with folders of their own (tests) never meet.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray ShowRequest = QByteArrayLiteral("show\n");
    static inline const QByteArray ShownReply = QByteArrayLiteral("shown\n");
    static constexpr std::chrono::milliseconds AnswerTimeout = std::chrono::seconds(10);

    // Creates the data folder when it is missing.
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another instance holds the lock. True when this one took it (it then listens for
    // later starts until it is destroyed), and also when the folder cannot be opened or its file system
    // refuses the lock for any other reason (a share without locks, NFS on a folder's read-only descriptor):
    // that says nothing of another instance, and the start goes on with a warning in the log.
    bool Claim();
    // Asks the running instance to show its window; true once it has answered.
    bool AskRunningToShow(std::chrono::milliseconds timeout = AnswerTimeout) const;

signals:
    // A later start asked for the window.
    void showRequested();

private:
    void Listen();
    void Answer(QLocalSocket* socket);

    // The descriptor whose lock is the instance's claim: the lock file, or the folder where the lock file
    // cannot be opened for writing; -1 when neither can be opened.
    int ClaimDescriptor() const;

    QString dataFolder_;
    // Open on the data folder, which names the socket. -1 when the folder cannot be opened.
    int folderDescriptor_ = -1;
    // Open for writing on the lock file inside the data folder; -1 when it cannot be.
    int lockFileDescriptor_ = -1;
    QString socketPath_;
    QLocalServer server_;
};

} // namespace Tarnwick
