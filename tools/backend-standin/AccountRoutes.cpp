#include "AccountRoutes.h"

#include "TestControl.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QTcpSocket>

#include <cstdio>

namespace Tarnwick::Tools {
namespace {

using StatusCode = QHttpServerResponder::StatusCode;

const QString FaultMember = QStringLiteral("fault");
const QString EmailMember = QStringLiteral("email");
const QByteArray BearerPrefix = QByteArrayLiteral("Bearer ");

QJsonObject Error(const QString& code) {
    return QJsonObject{{QStringLiteral("error"), code}};
}

// Text made only of blanks counts as missing: "  " trims to nothing and fails. The trimming serves
// the test alone, so callers go on with the value as it was sent.
bool HasText(const QJsonObject& request, const QString& name) {
    return request.value(name).isString() && !request.value(name).toString().trimmed().isEmpty();
}

// An absent member reads as undefined and passes just like an explicit null; a value of another
// type, such as the number 5, fails the whole request.
bool AllTextsOrNull(const QJsonObject& request, const QStringList& names) {
    for (const QString& name : names) {
        const QJsonValue value = request.value(name);
        if (!value.isString() && !value.isNull() && !value.isUndefined())
            return false;
    }
    return true;
}

QByteArray AuthorizationOf(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers()) {
        // HTTP header names are case-insensitive, so "authorization" has to match as well. The
        // first match wins, and no match gives an empty value, which AccountOf treats as no
        // account.
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

// The control is kept by reference, so it must outlive this object.
AccountRoutes::AccountRoutes(QString dataFolder, TestControl& control)
    : control_(control)
    , store_(dataFolder) {}

void AccountRoutes::Register(QHttpServer& server) {
    AddRoute(server, QStringLiteral("/api/account/check"), QStringLiteral("checkUser"),
             [this](const QJsonObject& request, const QHttpServerRequest& raw) {
                 return CheckUser(request, raw);
             });
    AddRoute(server, QStringLiteral("/api/account/register"), QStringLiteral("register"),
             [this](const QJsonObject& request, const QHttpServerRequest&) { return RegisterUser(request); });
    AddRoute(server, QStringLiteral("/api/account/send-code"), QStringLiteral("sendCode"),
             [this](const QJsonObject& request, const QHttpServerRequest&) { return SendCode(request); });
    AddRoute(server, QStringLiteral("/api/account/verify-code"), QStringLiteral("verifyCode"),
             [this](const QJsonObject& request, const QHttpServerRequest&) { return VerifyCode(request); });
    AddRoute(server, QStringLiteral("/api/reports/flash"), QStringLiteral("reportUpload"),
             [this](const QJsonObject& request, const QHttpServerRequest& raw) {
                 return UploadReport(request, raw);
             });
    // This route bypasses AddRoute, so looking at the stored accounts is neither recorded as a
    // request nor subject to a fault.
    server.route(QStringLiteral("/_test/accounts"), QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
                     responder.write(QJsonDocument(store_.ToJson()));
                 });
}

void AccountRoutes::AddRoute(QHttpServer& server, const QString& path, const QString& routeName,
                             Handler handler) {
    // The route keeps its own copies of the name and handler but only a pointer to this object,
    // which must therefore live as long as the server can dispatch requests.
    server.route(path, QHttpServerRequest::Method::Post,
                 [this, routeName, handler](const QHttpServerRequest& raw, QHttpServerResponder&& responder) {
                     // Recording comes before every early return, so requests answered by a fault
                     // or refused as malformed are recorded too.
                     control_.Record(routeName, raw);
                     const QJsonDocument document = QJsonDocument::fromJson(raw.body());
                     // Faults come before the JSON check, so they also apply to a malformed body,
                     // which reaches the account fault as an empty object. A true result means the
                     // request has been dealt with; going on would answer it a second time.
                     if (AnswerAccountFault(routeName, document.object(), responder) ||
                         control_.AnswerCommonFault(routeName, responder))
                         return;
                     if (!document.isObject()) {
                         responder.write(QJsonDocument(Error(QStringLiteral("not_json"))),
                                         StatusCode::BadRequest);
                         return;
                     }
                     const Reply reply = handler(document.object(), raw);
                     responder.write(QJsonDocument(reply.body), reply.status);
                 });
}

bool AccountRoutes::AnswerAccountFault(const QString& routeName, const QJsonObject& body,
                                       QHttpServerResponder& responder) {
    const auto fault = control_.FaultFor(routeName);
    if (!fault)
        return false;
    const QString kind = fault->value(FaultMember).toString();
    if (kind == QLatin1String("reply")) {
        // The body is sent as the fault gives it, without parsing, so a reply may deliberately be
        // invalid JSON. Without further members it goes out as status 200 and application/json.
        responder.write(
            fault->value(QStringLiteral("body")).toString().toUtf8(),
            fault->value(QStringLiteral("contentType")).toString(QStringLiteral("application/json")).toUtf8(),
            StatusCode(fault->value(QStringLiteral("status")).toInt(200)));
        return true;
    }
    if (kind == QLatin1String("drop")) {
        // The connection is cut without any response, so the client sees a network failure rather
        // than an HTTP status.
        responder.socket()->abort();
        return true;
    }
    // Only reports for the named device are refused, with 500 unless the fault sets a status.
    // Reports for other devices fall through to normal handling.
    if (kind == QLatin1String("rejectReport") && body.value(QStringLiteral("deviceMacAddress")).toString() ==
                                                     fault->value(QStringLiteral("macAddress")).toString()) {
        responder.write(StatusCode(fault->value(QStringLiteral("status")).toInt(500)));
        return true;
    }
    return false;
}

AccountRoutes::Reply AccountRoutes::CheckUser(const QJsonObject& request,
                                              const QHttpServerRequest& raw) const {
    if (!HasText(request, EmailMember))
        return {StatusCode::BadRequest, Error(QStringLiteral("email_missing"))};
    const QString email = request.value(EmailMember).toString();
    const auto user = store_.User(email);
    // An unknown address is a normal answer with exists and verified false, not an error. Without
    // an accepted token AccountOf is empty, and an empty optional never equals a string, so
    // authenticated is false as well.
    return {StatusCode::Ok,
            QJsonObject{
                {QStringLiteral("exists"), user.has_value()},
                {QStringLiteral("verified"), user && user->value(QStringLiteral("verified")).toBool()},
                {QStringLiteral("authenticated"), AccountOf(raw) == AccountStore::Normalise(email)},
            }};
}

AccountRoutes::Reply AccountRoutes::RegisterUser(const QJsonObject& request) {
    const QStringList texts{QStringLiteral("selectedCountry"), QStringLiteral("detectedCountry"),
                            QStringLiteral("newsletterConsentVersion"), QStringLiteral("appVersion"),
                            QStringLiteral("privacyPolicyVersion")};
    if (!HasText(request, EmailMember) || !HasText(request, QStringLiteral("name")) ||
        !AllTextsOrNull(request, texts) || !request.value(QStringLiteral("newsletterConsent")).isBool())
        return {StatusCode::BadRequest, Error(QStringLiteral("registration_invalid"))};
    const QString email = request.value(EmailMember).toString();
    const auto user = store_.User(email);
    // Only a verified account blocks registration. An address still unverified may register again:
    // its data is saved anew and another code is issued.
    if (user && user->value(QStringLiteral("verified")).toBool())
        return {StatusCode::Conflict, Error(QStringLiteral("already_registered"))};
    store_.SaveUser(email, request);
    IssueCode(email);
    return {StatusCode::Ok, {}};
}

AccountRoutes::Reply AccountRoutes::SendCode(const QJsonObject& request) {
    if (!HasText(request, EmailMember))
        return {StatusCode::BadRequest, Error(QStringLiteral("email_missing"))};
    const QString email = request.value(EmailMember).toString();
    if (!store_.User(email))
        return {StatusCode::NotFound, Error(QStringLiteral("unknown_user"))};
    IssueCode(email);
    return {StatusCode::Ok, {}};
}

// Stands in for the e-mail the service sends.
void AccountRoutes::IssueCode(const QString& email) {
    const QString code = store_.IssueCode(email);
    std::printf("Verification code for %s: %s\n", qPrintable(AccountStore::Normalise(email)),
                qPrintable(code));
    // Output to a pipe is usually buffered in blocks, so without the flush a process reading the
    // code could wait for it indefinitely.
    std::fflush(stdout);
}

AccountRoutes::Reply AccountRoutes::VerifyCode(const QJsonObject& request) {
    if (!HasText(request, EmailMember) || !request.value(QStringLiteral("code")).isString())
        return {StatusCode::BadRequest, Error(QStringLiteral("code_invalid"))};
    const QString email = request.value(EmailMember).toString();
    if (!store_.User(email))
        return {StatusCode::NotFound, Error(QStringLiteral("unknown_user"))};
    // The expireCodes fault is not answered by AnswerAccountFault, which returns false for it; it
    // takes effect here by changing how the store judges the code.
    const auto fault = control_.FaultFor(QStringLiteral("verifyCode"));
    const bool codesExpired = fault && fault->value(FaultMember).toString() == QLatin1String("expireCodes");
    // Wrong and expired codes return at once with 400 and 410, so verification is completed only
    // for an accepted code.
    switch (store_.CheckCode(email, request.value(QStringLiteral("code")).toString(), codesExpired)) {
    case AccountStore::CodeCheck::Wrong:
        return {StatusCode::BadRequest, Error(QStringLiteral("code_invalid"))};
    case AccountStore::CodeCheck::Expired:
        return {StatusCode::Gone, Error(QStringLiteral("code_expired"))};
    case AccountStore::CodeCheck::Accepted:
        break;
    }
    return {StatusCode::Ok, store_.CompleteVerification(email)};
}

AccountRoutes::Reply AccountRoutes::UploadReport(const QJsonObject& request, const QHttpServerRequest& raw) {
    if (!HasText(request, QStringLiteral("deviceMacAddress")) ||
        !HasText(request, QStringLiteral("firmwareVersion")))
        return {StatusCode::BadRequest, Error(QStringLiteral("report_invalid"))};
    QJsonObject report = request;
    const auto account = AccountOf(raw);
    // The account member is always written, as null for a report without a recognised token, and
    // replaces any value the client sent under that name.
    report.insert(QStringLiteral("account"), account ? QJsonValue(*account) : QJsonValue());
    store_.AddReport(report);
    return {StatusCode::Ok, {}};
}

std::optional<QString> AccountRoutes::AccountOf(const QHttpServerRequest& raw) const {
    const QByteArray authorization = AuthorizationOf(raw);
    // The prefix is matched exactly, including case and the space: "Bearer abc" looks up "abc",
    // while "bearer abc" counts as no account.
    if (!authorization.startsWith(BearerPrefix))
        return std::nullopt;
    return store_.AccountOfToken(QString::fromUtf8(authorization.mid(BearerPrefix.size())));
}

} // namespace Tarnwick::Tools
