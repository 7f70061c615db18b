#include "Models/ErrorCodes.h"
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/TarnwickApiClient.h"
#include "Support/BackendStandIn.h"
#include "Support/ConnectProxy.h"
#include "Support/HostileHttpServer.h"
#include "Support/MemorySessionStore.h"
#include "Support/ProxyEnvironment.h"
#include "Support/TaskWaiter.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace Tarnwick::Services;
using Tarnwick::Models::OperationResult;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::ConnectProxy;
using Tarnwick::Tests::HostileHttpServer;
using Tarnwick::Tests::MemorySessionStore;
using Tarnwick::Tests::ProxyEnvironment;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

// QTest keeps its column values through Qt's meta-type system. The declaration belongs at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(HostileHttpServer::Answer)

namespace {

// The redirect test also spells this address out in its expected body, and the upload test does
// the same with Mac; change them together.
const QString Email = QStringLiteral("user@example.com");
const QString Mac = QStringLiteral("24:6F:28:AA:BB:CC");
constexpr auto ShortTimeout = 700ms;

// The five operations, each under the stand-in's route name, ending in a result without a value.
const QStringList Routes{"checkUser", "register", "sendCode", "verifyCode", "reportUpload"};

// Route and token are taken by value, so the coroutine keeps its own copies while suspended. The
// client is only referenced and must outlive the task.
QCoro::Task<OperationResult<>> RunRoute(TarnwickApiClient& client, QString route, CancellationToken token) {
    if (route == QLatin1String("checkUser")) {
        // The check is the one operation here whose result carries a value. It is dropped, while
        // code and diagnostic are passed on; the code is read only after a failure, when there is
        // one.
        const auto result = co_await client.CheckUserAsync(Email, token);
        co_return result.IsSuccess() ? OperationResult<>::Success(result.Diagnostic())
                                     : OperationResult<>::Failure(*result.ErrorCode(), result.Diagnostic());
    }
    if (route == QLatin1String("register"))
        co_return co_await client.RegisterAsync(QStringLiteral("Ann"), Email, QStringLiteral("pl"),
                                                QStringLiteral("de"), true, QStringLiteral("n1"),
                                                QStringLiteral("1.0.0"), QStringLiteral("p1"), token);
    if (route == QLatin1String("sendCode"))
        co_return co_await client.SendVerificationCodeAsync(Email, QStringLiteral("pl"), token);
    if (route == QLatin1String("verifyCode"))
        co_return co_await client.VerifyCodeAsync(Email, QStringLiteral("123456"), token);
    // Reached by every other name, so a route added to the list needs its own branch above or it
    // would run as an upload report.
    co_return co_await client.ReportUploadAsync(Email, Mac, QStringLiteral("1.2.3"), token);
}

// Works on its own copy of the extra members. Fault("sendCode", "redirect", {{"status", 307}})
// gives an object with status, route and fault; a route or fault already among the extras would be
// replaced.
QJsonObject Fault(const QString& route, const QString& kind, QJsonObject more = {}) {
    more.insert(QStringLiteral("route"), route);
    more.insert(QStringLiteral("fault"), kind);
    return more;
}

QJsonObject Reply(const QString& route, int status, const QString& body,
                  const QString& contentType = QStringLiteral("application/json")) {
    return Fault(route, QStringLiteral("reply"),
                 {{"status", status}, {"body", body}, {"contentType", contentType}});
}

// Listening without a port number lets the system choose a free one. The server closes when it
// goes out of scope, so nobody listens on the returned port.
quint16 UnusedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

class TestTarnwickApiClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString())); }

    // Runs before every data row, so no row sees the token or the write count of another. The
    // client and Accounts() share one HttpClient.
    void init() {
        standIn_.Reset();
        sessionStore_ = std::make_shared<MemorySessionStore>();
        httpClient_ = std::make_shared<HttpClient>(standIn_.BaseUrl());
        client_ = std::make_unique<TarnwickApiClient>(httpClient_, sessionStore_);
    }

    void constants() {
        // Five characters and a three-digit status make up codes such as "http_400", which other
        // tests spell out in full.
        QCOMPARE(Tarnwick::Models::ErrorCodes::HttpStatusPrefix.size(), 5);
        const QStringList codes{Tarnwick::Models::ErrorCodes::NetworkTimeout,
                                Tarnwick::Models::ErrorCodes::ServerUnreachable,
                                Tarnwick::Models::ErrorCodes::InvalidResponse};
        // A set drops duplicates, so three entries prove that the three codes differ.
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 3);
    }

    void authorizationFollowsTheStoredToken_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("header");
        QTest::newRow("none") << std::optional<QString>() << "";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "";
        QTest::newRow("white space") << std::optional<QString>(QStringLiteral(" \t ")) << "";
        QTest::newRow("token") << std::optional<QString>(QStringLiteral("abc")) << "Bearer abc";
        // White space only decides whether a token counts as blank. Otherwise the token is sent as
        // stored: "Bearer " and " abc" give two spaces.
        QTest::newRow("not trimmed") << std::optional<QString>(QStringLiteral(" abc")) << "Bearer  abc";
    }
    void authorizationFollowsTheStoredToken() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, header);
        sessionStore_->token = stored;
        for (const QString& route : Routes)
            TaskWaiter::Wait(RunRoute(*client_, route, {}));
        const QJsonArray requests = standIn_.Requests();
        // Counted first, because the loop below would pass without checking anything if no request
        // had arrived.
        QCOMPARE(requests.size(), Routes.size());
        for (const QJsonValue& request : requests)
            QCOMPARE(request[QStringLiteral("authorization")].toString(), header);
    }

    // A real registration: the code printed by the stand-in is verified, and the token it issues goes
    // with the very next request of each operation.
    void tokenStoredByVerificationGoesWithTheNextRequest_data() {
        QTest::addColumn<QString>("nextRoute");
        for (const QString& route : Routes)
            QTest::newRow(qPrintable(route)) << route;
    }
    void tokenStoredByVerificationGoesWithTheNextRequest() {
        QFETCH(QString, nextRoute);
        const QString email = QStringLiteral("verified-%1@example.com").arg(nextRoute.toLower());
        QVERIFY(Wait(client_->RegisterAsync(QStringLiteral("Ann"), email, QStringLiteral("pl"),
                                            QStringLiteral("pl"), false, QStringLiteral("n1"),
                                            QStringLiteral("1.0.0"), QStringLiteral("p1"), {}))
                    .IsSuccess());
        QVERIFY(Wait(client_->SendVerificationCodeAsync(email, QStringLiteral("pl"), {})).IsSuccess());
        const QString code = Accounts()["codes"][email]["code"].toString();
        // A missing entry would read as an empty string, so this also shows that a code was
        // issued.
        QCOMPARE(code.size(), 6);

        // Padding and capitals are added on purpose: the client has to trim and lower the address,
        // and trim the code, to match the registration.
        QVERIFY(Wait(client_->VerifyCodeAsync(QStringLiteral("  ") + email.toUpper() + QStringLiteral(" "),
                                              QStringLiteral(" ") + code, {}))
                    .IsSuccess());
        QVERIFY(sessionStore_->token.has_value());
        QCOMPARE(Accounts()["tokens"][*sessionStore_->token].toString(), email);

        // Clears the recorded requests, so that the first one below belongs to the operation under
        // test.
        standIn_.Reset();
        TaskWaiter::Wait(RunRoute(*client_, nextRoute, {}));
        QCOMPARE(standIn_.Requests().first()[QStringLiteral("authorization")].toString(),
                 QStringLiteral("Bearer ") + *sessionStore_->token);
    }

    // The check goes out with the token the verification has just stored. The three values of the
    // result stand for exists, verified and authenticated, in that order.
    void checkUserOfAVerifiedUser() {
        const QString email = QStringLiteral("known@example.com");
        Wait(client_->RegisterAsync(QStringLiteral("Ann"), email, {}, {}, false, {}, {}, {}, {}));
        Wait(client_->SendVerificationCodeAsync(email, {}, {}));
        Wait(client_->VerifyCodeAsync(email, Accounts()["codes"][email]["code"].toString(), {}));

        const auto result = Wait(client_->CheckUserAsync(email, {}));
        QVERIFY(result.IsSuccess());
        QCOMPARE(*result.Value(), UserCheckResult(true, true, true));
        QCOMPARE(result.Diagnostic(), QString());
    }

    void wrongAndExpiredCodesAreRefusedApart() {
        const QString email = QStringLiteral("codes@example.com");
        Wait(client_->RegisterAsync(QStringLiteral("Ann"), email, {}, {}, false, {}, {}, {}, {}));
        Wait(client_->SendVerificationCodeAsync(email, {}, {}));
        const QString code = Accounts()["codes"][email]["code"].toString();
        // Picks a code that surely differs from the issued one, even when that one happens to be
        // all zeros.
        const QString wrong =
            code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");

        QCOMPARE(Wait(client_->VerifyCodeAsync(email, wrong, {})).ErrorCode(), QStringLiteral("http_400"));
        // The correct code is used now, so only its expiry can cause the refusal. The earlier
        // wrong attempt must have given another status, 400 instead of 410.
        standIn_.SetFault(Fault(QStringLiteral("verifyCode"), QStringLiteral("expireCodes")));
        QCOMPARE(Wait(client_->VerifyCodeAsync(email, code, {})).ErrorCode(), QStringLiteral("http_410"));
        QCOMPARE(sessionStore_->writes, 0);
    }

    void statusOutsideSuccessGivesPrefixAndStatus_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        for (const QString& route : Routes)
            for (const int status : {404, 410, 500})
                QTest::addRow("%s %d", qPrintable(route), status) << route << status;
    }
    void statusOutsideSuccessGivesPrefixAndStatus() {
        QFETCH(QString, route);
        QFETCH(int, status);
        // This body would be a good answer to both the user check and the verification. A client
        // that read it before looking at the status would report success or store the token "t".
        const QString body = QStringLiteral(R"({"exists":true,"verified":true,"accessToken":"t"})");
        standIn_.SetFault(Reply(route, status, body));

        const auto result = TaskWaiter::Wait(RunRoute(*client_, route, {}));

        QCOMPARE(result.ErrorCode(),
                 Tarnwick::Models::ErrorCodes::HttpStatusPrefix + QString::number(status));
        QCOMPARE(result.Diagnostic(), body);
        QCOMPARE(sessionStore_->writes, 0);
    }

    // The limit counts UTF-16 units, not bytes. The last row is 2050 bytes long in UTF-8, and a
    // cut at 1024 bytes would leave 512 characters instead of 1024.
    void diagnosticIsCutAt1024Units_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("diagnostic");
        const QString exact(1024, QLatin1Char('x'));
        QTest::newRow("1024") << exact << exact;
        QTest::newRow("1025") << exact + QLatin1Char('y') << exact;
        // Two bytes each in UTF-8, one UTF-16 unit each.
        QTest::newRow("1025 non-ASCII") << QString(1025, QChar(0xE9)) << QString(1024, QChar(0xE9));
    }
    void diagnosticIsCutAt1024Units() {
        QFETCH(QString, body);
        QFETCH(QString, diagnostic);
        // The two faults belong to different routes and hold side by side. They cover both ways to
        // a diagnostic: an error status, and a successful status whose body is not the expected
        // JSON.
        standIn_.SetFault(
            Reply(QStringLiteral("register"), 500, body, QStringLiteral("text/plain; charset=utf-8")));
        standIn_.SetFault(
            Reply(QStringLiteral("checkUser"), 200, body, QStringLiteral("text/plain; charset=utf-8")));

        QCOMPARE(TaskWaiter::Wait(RunRoute(*client_, QStringLiteral("register"), {})).Diagnostic(),
                 diagnostic);
        const auto check = Wait(client_->CheckUserAsync(Email, {}));
        QCOMPARE(check.ErrorCode(), Tarnwick::Models::ErrorCodes::InvalidResponse);
        QCOMPARE(check.Diagnostic(), diagnostic);
    }

    void userCheckReadsItsReply_data() {
        QTest::addColumn<QString>("body");
        // An empty optional stands for a reply that must be refused as an invalid response.
        QTest::addColumn<std::optional<UserCheckResult>>("expected");
        using Expected = std::optional<UserCheckResult>;
        // Members that are absent count as false, so an empty object is a valid reply.
        QTest::newRow("{}") << "{}" << Expected(UserCheckResult(false, false, false));
        QTest::newRow("lower case") << R"({"exists":true,"verified":false,"authenticated":true})"
                                    << Expected(UserCheckResult(true, false, true));
        // Member names are matched without regard to case.
        QTest::newRow("capitals") << R"({"EXISTS":true,"Verified":false,"AUTHENTICATED":true})"
                                  << Expected(UserCheckResult(true, false, true));
        QTest::newRow("other members skipped")
            << R"({"exists":true,"plan":"gold"})" << Expected(UserCheckResult(true, false, false));
        // This is valid JSON but not an object, and is refused just like the array below.
        QTest::newRow("null") << "null" << Expected();
        QTest::newRow("HTML") << "<html><body>Service</body></html>" << Expected();
        QTest::newRow("empty") << "" << Expected();
        // A member of the wrong type spoils the whole reply; it is not read as false.
        QTest::newRow("wrong member type") << R"({"exists":"yes"})" << Expected();
        QTest::newRow("array") << "[]" << Expected();
    }
    void userCheckReadsItsReply() {
        QFETCH(QString, body);
        QFETCH(std::optional<UserCheckResult>, expected);
        standIn_.SetFault(Reply(QStringLiteral("checkUser"), 200, body));

        const auto result = Wait(client_->CheckUserAsync(Email, {}));

        if (expected) {
            QVERIFY(result.IsSuccess());
            QCOMPARE(*result.Value(), *expected);
            QCOMPARE(result.Diagnostic(), QString());
        } else {
            QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::InvalidResponse);
            // A refused reply is handed on as the diagnostic, while an accepted one leaves the
            // diagnostic empty.
            QCOMPARE(result.Diagnostic(), body);
        }
    }

    void verificationWithoutAUsableTokenStoresNothing_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("blank token") << R"({"accessToken":"   ","expiresAtUtc":"2030-01-01T00:00:00Z"})";
        QTest::newRow("empty token") << R"({"accessToken":""})";
        QTest::newRow("no token") << R"({"expiresAtUtc":"2030-01-01T00:00:00Z"})";
        QTest::newRow("null") << "null";
        QTest::newRow("not JSON") << "<html></html>";
        QTest::newRow("token of the wrong type") << R"({"accessToken":42})";
        // In the raw string the \r\n are JSON escapes that become control characters only when the
        // reply is parsed. In a request such a token would end the Authorization line and start
        // another, so it is refused; the diagnostic keeps the body as it was sent.
        QTest::newRow("token with CR LF") << R"({"accessToken":"a\r\nX-Injected: 1"})";
        QTest::newRow("token with LF") << R"({"accessToken":"a\nGET /other HTTP/1.1"})";
        QTest::newRow("token with NUL") << R"({"accessToken":"a\u0000b"})";
        QTest::newRow("token with ESC") << R"({"accessToken":"a\u001bb"})";
    }
    void verificationWithoutAUsableTokenStoresNothing() {
        QFETCH(QString, body);
        // Set directly on the store, which does not count as a write. A failed verification must
        // leave this earlier token in place.
        sessionStore_->token = QStringLiteral("earlier");
        standIn_.SetFault(Reply(QStringLiteral("verifyCode"), 200, body));

        const auto result = Wait(client_->VerifyCodeAsync(Email, QStringLiteral("123456"), {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::InvalidResponse);
        QCOMPARE(result.Diagnostic(), body);
        QCOMPARE(sessionStore_->writes, 0);
        QCOMPARE(sessionStore_->token, QStringLiteral("earlier"));
    }

    // The server accepts the code here, but without a stored token later requests could not be
    // authorised, so the operation as a whole has to fail with a code of its own.
    void tokenTheKeyStoreCannotKeepFailsTheVerification() {
        sessionStore_->refuseWrites = true;
        standIn_.SetFault(Reply(QStringLiteral("verifyCode"), 200, R"({"AccessToken":"tok"})"));

        const auto result = Wait(client_->VerifyCodeAsync(Email, QStringLiteral("1"), {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::TokenStoreUnavailable);
        QCOMPARE(sessionStore_->token, std::nullopt);
    }

    // Covers a token that got into the store by another way than the verification. The requests
    // still go out, one for each route, but without the header.
    void storedTokenWithControlCharacterIsNeverSent() {
        sessionStore_->token = QStringLiteral("a\r\nX-Injected: 1");

        for (const QString& route : Routes)
            TaskWaiter::Wait(RunRoute(*client_, route, {}));

        const QJsonArray requests = standIn_.Requests();
        QCOMPARE(requests.size(), Routes.size());
        for (const QJsonValue& request : requests)
            QCOMPARE(request[QStringLiteral("authorization")].toString(), QString());
    }

    // An endless reply, a huge one and an endless head each end at their bound instead of filling the memory
    // or waiting out the time-out.
    void replyBeyondTheCapIsInvalidResponse_data() {
        using Answer = HostileHttpServer::Answer;
        QTest::addColumn<Answer>("answer");
        // An opening bracket and 65536 spaces, which is how a JSON array may begin, so the endless
        // reply shows no fault before its bound. Repeated 17 times it gives 1114129 bytes, a
        // little over 1 MiB.
        const QByteArray piece = "[" + QByteArray(64 * 1024, ' ');
        QTest::newRow("endless") << Answer{"/",
                                           HostileHttpServer::Head(200, {"Content-Type: application/json"}),
                                           piece, HostileHttpServer::BodyMode::Endless};
        QTest::newRow("larger than the cap") << HostileHttpServer::Json("/", piece.repeated(17) + "]");
        // The head stops inside a field line and the endless body carries that line on, so the end
        // of the head never comes.
        QTest::newRow("endless header line")
            << Answer{"/", "HTTP/1.1 200 OK\r\nX-Long: ", QByteArray(64 * 1024, 'a'),
                      HostileHttpServer::BodyMode::Endless};
    }
    void replyBeyondTheCapIsInvalidResponse() {
        QFETCH(HostileHttpServer::Answer, answer);
        HostileHttpServer server;
        server.Add(answer);
        TarnwickApiClient client(std::make_shared<HttpClient>(server.BaseUrl()), sessionStore_);

        // The bound holds for every operation, also for those whose result has no value to read
        // from the reply.
        for (const QString& route : Routes) {
            const auto result = TaskWaiter::Wait(RunRoute(client, route, {}));
            QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::InvalidResponse);
        }
        QCOMPARE(sessionStore_->writes, 0);
    }

    // The token keeps its outer and inner spaces. Only a token that is blank as a whole is
    // refused, as the rows for blank and empty tokens show.
    void verificationStoresTheTokenExactly() {
        standIn_.SetFault(Reply(QStringLiteral("verifyCode"), 200,
                                R"({"AccessToken":" tok en ","ExpiresAtUtc":"2030-01-01T00:00:00+00:00"})"));
        QVERIFY(Wait(client_->VerifyCodeAsync(Email, QStringLiteral("1"), {})).IsSuccess());
        QCOMPARE(sessionStore_->token, QStringLiteral(" tok en "));
    }

    // The client never uses the expiry: one it cannot read must not cost the user a verification.
    void verificationStoresTheTokenWhateverTheExpiry_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("date text") << R"({"accessToken":"tok","expiresAtUtc":"2030-01-01T00:00:00Z"})";
        QTest::newRow("Unix time") << R"({"accessToken":"tok","expiresAtUtc":1893456000})";
        QTest::newRow("text that is no date") << R"({"accessToken":"tok","expiresAtUtc":"next year"})";
        QTest::newRow("object") << R"({"accessToken":"tok","expiresAtUtc":{"seconds":1}})";
        QTest::newRow("null") << R"({"accessToken":"tok","expiresAtUtc":null})";
        QTest::newRow("none") << R"({"accessToken":"tok"})";
    }
    void verificationStoresTheTokenWhateverTheExpiry() {
        QFETCH(QString, body);
        standIn_.SetFault(Reply(QStringLiteral("verifyCode"), 200, body));

        const auto result = Wait(client_->VerifyCodeAsync(Email, QStringLiteral("123456"), {}));

        QVERIFY(result.IsSuccess());
        QCOMPARE(sessionStore_->token, QStringLiteral("tok"));
    }

    // The verification trims and lowers the address and trims the code, so " 12 34\t" becomes "12
    // 34" with its inner space kept. The other two calls send the address exactly as entered.
    void onlyTheVerificationNormalisesTheAddress() {
        const QString entered = QStringLiteral("  Mixed.Case@Example.COM ");
        Wait(client_->VerifyCodeAsync(entered, QStringLiteral(" 12 34\t"), {}));
        Wait(client_->CheckUserAsync(entered, {}));
        Wait(client_->SendVerificationCodeAsync(entered, QStringLiteral("de"), {}));

        // Each call is waited for before the next starts, so the requests lie in the order of the
        // calls.
        const QJsonArray requests = standIn_.Requests();
        QCOMPARE(requests[0]["body"].toString(),
                 QStringLiteral(R"({"email":"mixed.case@example.com","code":"12 34"})"));
        QCOMPARE(requests[1]["body"].toString(), QStringLiteral(R"({"email":"  Mixed.Case@Example.COM "})"));
        QCOMPARE(requests[2]["body"].toString(),
                 QStringLiteral(R"({"email":"  Mixed.Case@Example.COM ","selectedCountry":"de"})"));
    }

    void registrationBodyKeepsItsOrderAndABooleanConsent() {
        QVERIFY(Wait(client_->RegisterAsync(QStringLiteral("Ann \"A\""), QStringLiteral("ann@example.com"),
                                            QStringLiteral("pl"), QStringLiteral("de"), false,
                                            QStringLiteral("n2"), QStringLiteral("1.4.0"),
                                            QStringLiteral("p3"), {}))
                    .IsSuccess());
        // Compared as text, since a parsed QJsonObject sorts its members and would hide their
        // order. It also shows the consent as a bare false, not as a string, and the quotes in the
        // name escaped.
        QCOMPARE(standIn_.Requests().first()["body"].toString(),
                 QStringLiteral(
                     "{\"email\":\"ann@example.com\",\"name\":\"Ann \\\"A\\\"\",\"selectedCountry\":\"pl\","
                     R"("detectedCountry":"de","newsletterConsent":false,"newsletterConsentVersion":"n2",)"
                     R"("appVersion":"1.4.0","privacyPolicyVersion":"p3"})"));
    }

    void reportUploadSendsTwoMembersAndNoAddress() {
        sessionStore_->token = QStringLiteral("tok");
        QVERIFY(Wait(client_->ReportUploadAsync(Email, Mac, QStringLiteral("2.0.1"), {})).IsSuccess());

        const QJsonObject request = standIn_.Requests().first().toObject();
        QCOMPARE(request["body"].toString(),
                 QStringLiteral(R"({"deviceMacAddress":"24:6F:28:AA:BB:CC","firmwareVersion":"2.0.1"})"));
        // Searches everything recorded about the request, not just its body. The address is an
        // argument of the call but must not leave with it.
        QVERIFY(!QJsonDocument(request).toJson().contains(Email.toUtf8()));
        const QJsonObject received = Accounts()["reports"].toArray().last().toObject();
        QCOMPARE(received["deviceMacAddress"].toString(), Mac);
        QCOMPARE(received["firmwareVersion"].toString(), QStringLiteral("2.0.1"));
    }

    void timeOutGivesNetworkTimeout_data() {
        QTest::addColumn<QString>("route");
        for (const QString& route : Routes)
            QTest::newRow(qPrintable(route)) << route;
    }
    void timeOutGivesNetworkTimeout() {
        QFETCH(QString, route);
        standIn_.SetFault(Fault(route, QStringLiteral("stall")));
        TarnwickApiClient client(std::make_shared<HttpClient>(standIn_.BaseUrl(), ShortTimeout),
                                 sessionStore_);

        const auto result = TaskWaiter::Wait(RunRoute(client, route, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::NetworkTimeout);
        // The user check reports the message of the cancellation that ended it, while the other
        // operations leave the diagnostic empty. The error code is the same for all five.
        if (route == QLatin1String("checkUser"))
            QCOMPARE(result.Diagnostic(), QString::fromUtf8(OperationCanceledError().what()));
        else
            QCOMPARE(result.Diagnostic(), QString());
    }

    // Unlike the other operations, the user check turns the caller's cancellation into a failed
    // result instead of throwing. The code must also differ from that of a time-out, although both
    // cut off a stalled request.
    void callerCancellingTheUserCheckGivesServerUnreachable() {
        standIn_.SetFault(Fault(QStringLiteral("checkUser"), QStringLiteral("stall")));
        CancellationTokenSource caller;
        caller.CancelAfter(300ms);

        const auto result = Wait(client_->CheckUserAsync(Email, caller.Token()));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::ServerUnreachable);
        QVERIFY(!result.Diagnostic().isEmpty());
    }

    // Here the cancellation reaches the caller as an exception, so code awaiting this operation
    // has to be ready for it. A time-out of the same operation gives a result instead.
    void callerCancellingAnotherOperationEndsItCancelled() {
        standIn_.SetFault(Fault(QStringLiteral("reportUpload"), QStringLiteral("stall")));
        CancellationTokenSource caller;
        caller.CancelAfter(300ms);
        QVERIFY_THROWS_EXCEPTION(
            OperationCanceledError,
            Wait(client_->ReportUploadAsync(Email, Mac, QStringLiteral("1"), caller.Token())));
    }

    void requestErrorsGiveServerUnreachable_data() {
        QTest::addColumn<QString>("route");
        for (const QString& route : Routes)
            QTest::newRow(qPrintable(route)) << route;
    }
    void requestErrorsGiveServerUnreachable() {
        QFETCH(QString, route);
        standIn_.SetFault(Fault(route, QStringLiteral("drop")));
        const auto dropped = TaskWaiter::Wait(RunRoute(*client_, route, {}));
        QCOMPARE(dropped.ErrorCode(), Tarnwick::Models::ErrorCodes::ServerUnreachable);
        QVERIFY(!dropped.Diagnostic().isEmpty());

        const QUrl closed(QStringLiteral("http://127.0.0.1:%1/").arg(UnusedPort()));
        TarnwickApiClient nobodyListens(std::make_shared<HttpClient>(closed), sessionStore_);
        const auto refused = TaskWaiter::Wait(RunRoute(nobodyListens, route, {}));
        QCOMPARE(refused.ErrorCode(), Tarnwick::Models::ErrorCodes::ServerUnreachable);
        QVERIFY(!refused.Diagnostic().isEmpty());
    }

    // Behind the desktop's proxy the backend is reached through the proxy alone; a proxy that refuses it
    // gives the same code as a backend that cannot be reached.
    void proxyRefusingTheBackendGivesServerUnreachable_data() {
        QTest::addColumn<QString>("route");
        for (const QString& route : Routes)
            QTest::newRow(qPrintable(route)) << route;
    }
    void proxyRefusingTheBackendGivesServerUnreachable() {
        QFETCH(QString, route);
        ConnectProxy proxy(ConnectProxy::Behaviour::Refuse);
        // Proxy and environment are named locals, so both stay alive until the request below has
        // ended.
        const ProxyEnvironment environment(QStringLiteral("http://") + proxy.HostAndPort(), {}, {});
        // Names under .test are reserved for testing and belong to no real host, so a direct
        // connection could not succeed by chance.
        const QUrl backend(QStringLiteral("https://backend.tarnwick.test/"));
        TarnwickApiClient behindProxy(std::make_shared<HttpClient>(backend), sessionStore_);

        const auto result = TaskWaiter::Wait(RunRoute(behindProxy, route, {}));

        QCOMPARE(result.ErrorCode(), Tarnwick::Models::ErrorCodes::ServerUnreachable);
        QVERIFY(!result.Diagnostic().isEmpty());
        // The whole list is compared: exactly one CONNECT, without a second attempt. The port 443
        // comes from the https scheme, as the address names none.
        QCOMPARE(proxy.RequestLines(), QList<QByteArray>{"CONNECT backend.tarnwick.test:443 HTTP/1.1"});
    }

    // A request moved within the backend arrives with its body; Qt's own following of these failed some
    // of the attempts on a kept-open connection with "Unknown error", hence the repeats.
    void redirectWithinTheOriginReachesItsTarget_data() {
        // Both statuses require the method and body to be kept when the request is repeated at the
        // new place.
        QTest::addColumn<int>("status");
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void redirectWithinTheOriginReachesItsTarget() {
        QFETCH(int, status);
        sessionStore_->token = QStringLiteral("tok");
        // The target is the route of another operation. It is free of the fault, so the followed
        // request gets a normal answer and can be told apart in the record.
        standIn_.SetFault(Fault(QStringLiteral("sendCode"), QStringLiteral("redirect"),
                                {{"location", "/api/account/check"}, {"status", status}}));

        constexpr int Attempts = 10;
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            const auto result = Wait(client_->SendVerificationCodeAsync(Email, QStringLiteral("pl"), {}));
            QVERIFY2(result.IsSuccess(), qPrintable(result.Diagnostic()));
        }

        const QJsonArray requests = standIn_.Requests();
        // Each attempt makes two requests, the redirected one and the followed one, so 10 attempts
        // leave 20 and the last is a followed one.
        QCOMPARE(requests.size(), 2 * Attempts);
        const QJsonObject followed = requests.last().toObject();
        QCOMPARE(followed["route"].toString(), QStringLiteral("checkUser"));
        // The country is a member the user check itself never sends, so this body must have come
        // along from the original request.
        QCOMPARE(followed["body"].toString(),
                 QStringLiteral(R"({"email":"user@example.com","selectedCountry":"pl"})"));
        QCOMPARE(followed["authorization"].toString(), QStringLiteral("Bearer tok"));
    }

    void tokenNeverFollowsARedirectToAnotherOrigin() {
        BackendStandIn elsewhere;
        QVERIFY2(elsewhere.Start(), qPrintable(elsewhere.ErrorString()));
        sessionStore_->token = QStringLiteral("secret-token");
        standIn_.SetFault(
            Fault(QStringLiteral("reportUpload"), QStringLiteral("redirect"),
                  {{"location", elsewhere.BaseUrl().resolved(QUrl("api/reports/flash")).toString()}}));

        const auto result = Wait(client_->ReportUploadAsync(Email, Mac, QStringLiteral("1"), {}));

        QVERIFY(!result.IsSuccess());
        // Not a single request may arrive there, so the redirect is not followed even without the
        // token.
        QCOMPARE(elsewhere.Requests().size(), 0);
    }

private:
    // The task is taken by value and moved on, because a QCoro task cannot be copied.
    template <typename T>
    static T Wait(QCoro::Task<T> task) {
        return TaskWaiter::Wait(std::move(task));
    }

    QJsonObject Accounts() {
        const HttpResponse response = Wait(httpClient_->SendAsync(
            QByteArrayLiteral("GET"), QStringLiteral("_test/accounts"), std::nullopt, QString(), {}));
        return QJsonDocument::fromJson(response.Body()).object();
    }

    // Declared first and so destroyed last, after the clients that talk to it.
    BackendStandIn standIn_;
    std::shared_ptr<MemorySessionStore> sessionStore_;
    std::shared_ptr<HttpClient> httpClient_;
    std::unique_ptr<TarnwickApiClient> client_;
};

// Starts a QCoreApplication, which gives the network code its event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestTarnwickApiClient)
#include "tst_TarnwickApiClient.moc"
