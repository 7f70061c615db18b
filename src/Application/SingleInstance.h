#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalSocket;

namespace Tarnwick {

// One running application per data folder: two instances on one store would write the same backup file and
// drive the same device at once. The first start holds a lock file in the user's runtime folder and listens
// on a local socket beside it; a later start asks it to bring its window to the front and ends. The names
// carry a digest of the data folder's canonical path, so instances with folders of their own (tests) never
// meet, and a start that reaches the same folder through a symbolic link meets the running one.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray ShowRequest = QByteArrayLiteral("show\n");
    static inline const QByteArray ShownReply = QByteArrayLiteral("shown\n");
    static constexpr std::chrono::milliseconds AnswerTimeout = std::chrono::seconds(10);

    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other instance runs for the data folder: this one then holds the lock and listens for
    // later starts until it is destroyed.
    bool Claim();
    // Asks the running instance to show its window; true once it has answered.
    bool AskRunningToShow(std::chrono::milliseconds timeout = AnswerTimeout) const;

    // The socket's path, for the data folder.
    static QString SocketPath(const QString& dataFolder);

signals:
    // A later start asked for the window.
    void showRequested();

private:
    static QString BaseName(const QString& dataFolder);
    void Answer(QLocalSocket* socket);

    QString socketPath_;
    QLockFile lock_;
    QLocalServer server_;
};

} // namespace Tarnwick
