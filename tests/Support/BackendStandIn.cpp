/*
 * Launches the server as a child process, learns its port from the first line it prints, and then
 * drives it with blocking HTTP calls. Start has to succeed before the test switches are used,
 * because their addresses are built from port_. The switches share Call, which throws when a
 * request fails, whereas Start reports failure by returning false and setting error_.
 */
#include "Support/BackendStandIn.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <stdexcept>

#include <csignal>
#include <sys/prctl.h>

namespace Tarnwick::Tests {
namespace {

constexpr int StartTimeoutMs = 30000;
constexpr int CallTimeoutMs = 30000;

} // namespace

BackendStandIn::BackendStandIn() = default;

BackendStandIn::~BackendStandIn() {
    // Killing and reaping the child here means it has normally ended before the members go;
    // dataFolder_, declared before process_, is removed after it.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(StartTimeoutMs);
    }
}

QString BackendStandIn::ProgramPath() {
    return QStringLiteral(TARNWICK_BACKEND_STANDIN);
}

bool BackendStandIn::Start() {
    // Only stderr goes to the test's own output; stdout stays readable here because the port
    // arrives on it.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave the server behind.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(ProgramPath(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                                   dataFolder_.path()});
    if (!process_.waitForStarted(StartTimeoutMs)) {
        error_ = process_.errorString();
        return false;
    }
    // A second allowance, separate from the one for launching: Start can take about 30 s + 30 s
    // before it gives up.
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Output may arrive in pieces, so this waits for a whole line; a child that exits early ends
    // the wait at once.
    while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
        process_.waitForReadyRead(int(deadline.remainingTime()));
    bool valid = false;
    // "40123\n" gives 40123; an empty line, other text or a number above 65535 leaves valid false.
    port_ = process_.readLine().trimmed().toUShort(&valid);
    if (!valid || port_ == 0) {
        error_ = QStringLiteral("The stand-in printed no port.");
        return false;
    }
    return true;
}

QUrl BackendStandIn::BaseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_));
}

void BackendStandIn::SetFault(const QJsonObject& fault) {
    Call(QByteArrayLiteral("POST"), QStringLiteral("_test/fault"), QJsonDocument(fault).toJson());
}

void BackendStandIn::Reset() {
    Call(QByteArrayLiteral("POST"), QStringLiteral("_test/reset"), {});
}

QJsonArray BackendStandIn::Requests() {
    return QJsonDocument::fromJson(Call(QByteArrayLiteral("GET"), QStringLiteral("_test/requests"), {}))
        .array();
}

QJsonObject BackendStandIn::Accounts() {
    return QJsonDocument::fromJson(Call(QByteArrayLiteral("GET"), QStringLiteral("_test/accounts"), {}))
        .object();
}

QString BackendStandIn::PendingCode(const QString& email) {
    // A missing key at any level yields an empty object, so an unknown address ends as an empty
    // text instead of an error.
    return Accounts()
        .value(QStringLiteral("codes"))
        .toObject()
        .value(email.trimmed().toLower())
        .toObject()
        .value(QStringLiteral("code"))
        .toString();
}

// Blocks the caller but runs a nested event loop, so timers and slots of the code under test can
// run before it returns.
QByteArray BackendStandIn::Call(const QByteArray& method, const QString& path, const QByteArray& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(BaseUrl().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(CallTimeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray answer = reply->readAll();
    // After a timeout the reply is unfinished but may carry no error, so both are checked; HTTP
    // error statuses count as failures too.
    const bool failed = !reply->isFinished() || reply->error() != QNetworkReply::NoError;
    delete reply;
    if (failed)
        throw std::runtime_error("The stand-in's test switch did not answer.");
    return answer;
}

} // namespace Tarnwick::Tests
