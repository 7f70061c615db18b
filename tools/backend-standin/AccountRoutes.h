#pragma once

#include "AccountStore.h"

#include <QHttpServerResponder>
#include <QJsonObject>
#include <QString>

#include <functional>

class QHttpServer;
class QHttpServerRequest;

namespace Tarnwick::Tools {

class TestControl;

// The account half of the stand-in. Every operation is a POST of a JSON object:
//   /api/account/check        {email}                   200 {exists, verified, authenticated}
//   /api/account/register     {email, name, selectedCountry, detectedCountry, newsletterConsent (a JSON
//                             boolean), newsletterConsentVersion, appVersion, privacyPolicyVersion}
//                                                       200 and a code sent as by send-code; 409 when the
//                                                       address is verified already
//   /api/account/send-code    {email, selectedCountry}  200, the code printed on standard output; 404 for
//                                                       an unknown address
//   /api/account/verify-code  {email, code}             200 {accessToken, expiresAtUtc}; 400 for a wrong
//                                                       code, 410 for an expired one (codes live ten
//                                                       minutes), 404 for an unknown address
//   /api/reports/flash        {deviceMacAddress, firmwareVersion}
//                                                       200; the report is kept with the account of the
//                                                       Bearer token, when it names one
// A body that is not such an object is answered 400. E-mail addresses are compared trimmed and in lower
// case. The state lives in accounts.json in the data folder and survives restarts.
//
// Route names for the test faults (POST /_test/fault): "checkUser", "register", "sendCode", "verifyCode",
// "reportUpload". Besides the faults every route knows, these routes know:
//   "reply"        answer exactly {"status": N (default 200), "body": text, "contentType": type
//                  (default application/json)}
//   "drop"         close the connection without an answer
//   "rejectReport" (reportUpload) answer {"status": N} to reports of {"macAddress": M}, the others as usual
//   "expireCodes"  (verifyCode) every code counts as expired
// GET /_test/accounts answers the whole state: users, pending codes, tokens and reports.
class AccountRoutes {
public:
    AccountRoutes(QString dataFolder, TestControl& control);

    void Register(QHttpServer& server);

private:
    struct Reply {
        QHttpServerResponder::StatusCode status;
        QJsonObject body;
    };
    using Handler = std::function<Reply(const QJsonObject& request, const QHttpServerRequest& raw)>;

    void AddRoute(QHttpServer& server, const QString& path, const QString& routeName, Handler handler);
    bool AnswerAccountFault(const QString& routeName, const QJsonObject& body,
                            QHttpServerResponder& responder);

    Reply CheckUser(const QJsonObject& request, const QHttpServerRequest& raw) const;
    Reply RegisterUser(const QJsonObject& request);
    Reply SendCode(const QJsonObject& request);
    Reply VerifyCode(const QJsonObject& request);
    Reply UploadReport(const QJsonObject& request, const QHttpServerRequest& raw);
    void IssueCode(const QString& email);

    std::optional<QString> AccountOf(const QHttpServerRequest& raw) const;

    TestControl& control_;
    AccountStore store_;
};

} // namespace Tarnwick::Tools
