#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalSocket;

namespace Tarnwick {

// One running application per data folder: two instances on one store would write the same backup file and
// drive the same device at once. The first start holds a lock on the data folder itself, which the file
// system keeps per folder however it is reached (a symbolic link, a bind mount, another spelling of its
// path), and listens on a local socket in the user's runtime folder; a later start finds the folder locked,
// asks the running one through that socket to bring its window to the front and ends. The socket's name
// carries the folder's identity on its file system, so instances with folders of their own (tests) never
// meet.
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

    // True when no other instance runs for the data folder: this one then holds the folder's lock and
    // listens for later starts until it is destroyed. A folder that cannot be opened at all holds no store
    // to share, and the start goes on.
    bool Claim();
    // Asks the running instance to show its window; true once it has answered.
    bool AskRunningToShow(std::chrono::milliseconds timeout = AnswerTimeout) const;

signals:
    // A later start asked for the window.
    void showRequested();

private:
    void Listen();
    void Answer(QLocalSocket* socket);

    // Open on the data folder; its lock is the instance's claim. -1 when the folder cannot be opened.
    int folderDescriptor_ = -1;
    QString socketPath_;
    QLocalServer server_;
};

} // namespace Tarnwick
