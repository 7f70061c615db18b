#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace Tarnwick::Tests {

// The backend stand-in (tools/backend-standin) running as a child process on a free loopback port with a
// data folder of its own that is removed afterwards. The test switches are described in its main.cpp.
class BackendStandIn {
public:
    BackendStandIn();
    ~BackendStandIn();
    BackendStandIn(const BackendStandIn&) = delete;
    BackendStandIn& operator=(const BackendStandIn&) = delete;

    static QString ProgramPath();

    // Starts the program and waits until it listens; false (see ErrorString) when it does not.
    bool Start();
    const QString& ErrorString() const { return error_; }

    // The base address with a trailing slash, e.g. http://127.0.0.1:40123/.
    QUrl BaseUrl() const;
    QString DataFolder() const { return dataFolder_.path(); }

    // Tells a route to misbehave: {"route": ..., "fault": ..., ...}.
    void SetFault(const QJsonObject& fault);
    // Clears every fault and the request log.
    void Reset();
    // The requests the routes received so far, oldest first.
    QJsonArray Requests();
    // The account state: users, pending codes, tokens and reports.
    QJsonObject Accounts();
    // The code last sent to the address, or an empty text when none is pending.
    QString PendingCode(const QString& email);

private:
    QByteArray Call(const QByteArray& method, const QString& path, const QByteArray& body);

    QTemporaryDir dataFolder_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};

} // namespace Tarnwick::Tests
