/*
 * Holds the test state that the route classes share: the fault set for a route, the log of
 * requests and the responders kept unanswered. Tests change and read it through the /_test routes
 * registered here. A route handler calls Record, then AnswerCommonFault, and looks at FaultFor
 * itself for the kinds that are special to it. The state lives in memory, and a fault stays in
 * force until another replaces it or a reset clears it.
 */
#include "TestControl.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QUrlQuery>

namespace Tarnwick::Tools {
namespace {

using StatusCode = QHttpServerResponder::StatusCode;

const QString RouteMember = QStringLiteral("route");
const QString FaultMember = QStringLiteral("fault");

// HTTP header names ignore case, hence the comparison; a missing header gives an empty string.
QString HeaderValue(const QHttpServerRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return {};
}

} // namespace

void TestControl::Register(QHttpServer& server) {
    server.route(QStringLiteral("/_test/fault"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     const QJsonObject fault = QJsonDocument::fromJson(request.body()).object();
                     const QString route = fault.value(RouteMember).toString();
                     // A body that is not a JSON object parses to an empty one, so this check
                     // refuses it as well.
                     if (route.isEmpty()) {
                         responder.write(StatusCode::BadRequest);
                         return;
                     }
                     // The whole object is stored, because the handlers later read further members
                     // from it, such as "status" or "location".
                     faults_.insert(route, fault);
                     responder.write(StatusCode::NoContent);
                 });
    server.route(QStringLiteral("/_test/reset"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
                     faults_.clear();
                     requests_ = QJsonArray();
                     // Drops the responders of earlier stalls as well, so they do not pile up from
                     // one test to the next.
                     held_.clear();
                     responder.write(StatusCode::NoContent);
                 });
    server.route(QStringLiteral("/_test/requests"), QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
                     responder.write(QJsonDocument(requests_));
                 });
}

// The query is logged still percent-encoded, so a test can see how the client encoded it.
void TestControl::Record(const QString& route, const QHttpServerRequest& request) {
    requests_.append(QJsonObject{
        {QStringLiteral("route"), route},
        {QStringLiteral("path"), request.url().path()},
        {QStringLiteral("query"), request.url().query(QUrl::FullyEncoded)},
        {QStringLiteral("authorization"), HeaderValue(request, QByteArrayLiteral("Authorization"))},
        {QStringLiteral("body"), QString::fromUtf8(request.body())},
    });
}

// Hands out a copy and does not use the fault up, so the next request meets it again.
std::optional<QJsonObject> TestControl::FaultFor(const QString& route) const {
    const auto found = faults_.constFind(route);
    if (found == faults_.constEnd())
        return std::nullopt;
    return *found;
}

// Although the responder comes by reference, "stall" moves it away, so the caller must leave it
// alone after a true result.
bool TestControl::AnswerCommonFault(const QString& route, QHttpServerResponder& responder) {
    const auto fault = FaultFor(route);
    if (!fault)
        return false;
    const QString kind = fault->value(FaultMember).toString();
    if (kind == QLatin1String("status")) {
        // A missing or non-numeric status becomes 500.
        responder.write(StatusCode(fault->value(QStringLiteral("status")).toInt(500)));
    } else if (kind == QLatin1String("stall")) {
        Hold(std::move(responder));
    } else if (kind == QLatin1String("notJson")) {
        responder.write(QByteArrayLiteral("<html>not json</html>"), QByteArrayLiteral("text/html"));
    } else if (kind == QLatin1String("redirect")) {
        const auto status = StatusCode(fault->value(QStringLiteral("status")).toInt(int(StatusCode::Found)));
        responder.write(
            {{QByteArrayLiteral("Location"), fault->value(QStringLiteral("location")).toString().toUtf8()}},
            status);
    } else {
        // Kinds special to one route, such as "offer", end here unanswered and are left to that
        // route's handler.
        return false;
    }
    return true;
}

void TestControl::Hold(QHttpServerResponder&& responder) {
    // The vector takes ownership, so the responder outlives the handler that received it.
    held_.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
}

} // namespace Tarnwick::Tools
