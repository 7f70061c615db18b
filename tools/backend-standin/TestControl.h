#pragma once

#include <QHash>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QHttpServer;
class QHttpServerRequest;

namespace Tarnwick::Tools {

// The test switches of the stand-in: the misbehaviour each route is told to show, the log of requests
// received, and the answers of the faults that every route knows.
class TestControl {
public:
    void Register(QHttpServer& server);

    // Logs a request of a route; tests read the log through GET /_test/requests.
    void Record(const QString& route, const QHttpServerRequest& request);
    std::optional<QJsonObject> FaultFor(const QString& route) const;
    // Answers with the route's fault when it is one every route knows (status, stall, notJson, redirect) and
    // tells whether it did.
    bool AnswerCommonFault(const QString& route, QHttpServerResponder& responder);
    // Keeps a responder that is never answered, so its connection stays open without a reply.
    void Hold(QHttpServerResponder&& responder);

private:
    QHash<QString, QJsonObject> faults_;
    QJsonArray requests_;
    std::vector<std::unique_ptr<QHttpServerResponder>> held_;
};

} // namespace Tarnwick::Tools
