#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/HttpClient.h"
#include "Services/Backend/HttpRequestError.h"
#include "Services/Files/IoError.h"
#include "Services/Files/SizeOverflowError.h"
#include "Support/BackendStandIn.h"
#include "Support/ConnectProxy.h"
#include "Support/HostileHttpServer.h"
#include "Support/ProxyEnvironment.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTest>

using namespace Tarnwick::Services;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::ConnectProxy;
using Tarnwick::Tests::HostileHttpServer;
using Tarnwick::Tests::ProxyEnvironment;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(HostileHttpServer::Answer)
Q_DECLARE_METATYPE(ConnectProxy::Behaviour)

namespace {

const QString LatestPath = QStringLiteral("firmware/latest?current=1.0");
const QString ImagePath = QStringLiteral("firmware/releases/r1/image");
constexpr auto ShortTimeout = 500ms;

QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

HttpResponse Get(HttpClient& client, const QString& path, CancellationToken token = {},
                 qint64 maxBodySize = HttpClient::MaxReplyBodySize) {
    return TaskWaiter::Wait(
        client.SendAsync(QByteArrayLiteral("GET"), path, std::nullopt, QString(), token, maxBodySize));
}

QByteArray ReadWhole(HttpStream& stream, CancellationToken token = {}) {
    QByteArray whole;
    QByteArray buffer(81920, Qt::Uninitialized);
    for (;;) {
        const qint64 read = TaskWaiter::Wait(stream.ReadAsync(buffer.data(), buffer.size(), token));
        if (read == 0)
            return whole;
        whole.append(buffer.constData(), read);
    }
}

// Throwaway certificates made for these tests, each with its key: one for 127.0.0.1 and one for a backend
// name that resolves nowhere, which only the test proxy reaches.
const QString LoopbackTls = QStringLiteral("loopback");
const QString ProxiedHost = QStringLiteral("backend.tarnwick.test");

QString TlsFile(const QString& name) {
    return QStringLiteral(TARNWICK_SOURCE_DIR "/tests/Services/Backend/tls/") + name;
}

QSslCertificate ReadCertificate(const QString& name) {
    QFile file(TlsFile(name + QStringLiteral(".crt")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(file.fileName()));
    return QSslCertificate(&file, QSsl::Pem);
}

QSslConfiguration ServerTls(const QString& name) {
    QFile file(TlsFile(name + QStringLiteral(".key")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(file.fileName()));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(ReadCertificate(name));
    tls.setPrivateKey(QSslKey(&file, QSsl::Ec));
    return tls;
}

// Trusts the certificate as if it were one of the system's until the guard ends.
auto TrustWhileInScope(const QSslCertificate& certificate) {
    const QSslConfiguration clientDefault = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = clientDefault;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    return qScopeGuard([clientDefault] { QSslConfiguration::setDefaultConfiguration(clientDefault); });
}

quint16 UnusedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

const QUrl ProxiedBase(QStringLiteral("https://%1/").arg(ProxiedHost));
const QByteArray ProxiedConnect = "CONNECT " + ProxiedHost.toLatin1() + ":443 HTTP/1.1";

// A proxy setting of a test row: {proxy} stands for the test proxy's address, {unused} for a loopback port
// nobody listens on.
QString ProxySetting(QString setting, const ConnectProxy& proxy) {
    return setting.replace(QStringLiteral("{proxy}"), proxy.HostAndPort())
        .replace(QStringLiteral("{unused}"), QString::number(UnusedPort()));
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString()));
        release_ = QByteArrayLiteral(R"({"Id":"r1","Version":"2.0"})");
        image_ = RandomBytes(3 * 1024 * 1024 + 3);
        WriteFile(standIn_.DataFolder() + QStringLiteral("/releases/r1/release.json"), release_);
        WriteFile(standIn_.DataFolder() + QStringLiteral("/releases/r1/image.bin"), image_);
    }

    void init() { standIn_.Reset(); }

    void sendGivesStatusAndWholeBody_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("bodyIsRelease");
        QTest::newRow("200 with body") << LatestPath << QJsonObject() << 200 << true;
        QTest::newRow("204") << QStringLiteral("firmware/latest?current=3") << QJsonObject() << 204 << false;
        QTest::newRow("error status is an answer")
            << LatestPath << QJsonObject{{"route", "latest"}, {"fault", "status"}, {"status", 503}} << 503
            << false;
        QTest::newRow("404") << QStringLiteral("no/such/route") << QJsonObject() << 404 << false;
    }
    void sendGivesStatusAndWholeBody() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, fault);
        QFETCH(int, status);
        QFETCH(bool, bodyIsRelease);
        if (!fault.isEmpty())
            standIn_.SetFault(fault);
        HttpClient client(standIn_.BaseUrl());

        const auto response = Get(client, path);

        QCOMPARE(response.StatusCode(), status);
        QCOMPARE(response.IsSuccessStatus(), status / 100 == 2);
        if (bodyIsRelease)
            QCOMPARE(response.Body(), release_);
    }

    void sendReadsABodyLargerThanTheReadBuffer() {
        HttpClient client(standIn_.BaseUrl());

        const auto response = Get(client, ImagePath, {}, image_.size());

        QVERIFY(image_.size() > HttpStream::ReadBufferSize);
        QCOMPARE(response.StatusCode(), 200);
        QCOMPARE(response.Body(), image_);
    }

    void authorizationAndQueryReachTheServer() {
        HttpClient client(standIn_.BaseUrl());
        TaskWaiter::Wait(client.SendAsync(QByteArrayLiteral("GET"),
                                          QStringLiteral("firmware/latest?current=1.0%2B%20x"), std::nullopt,
                                          QStringLiteral("Bearer abc"), {}));

        const auto requests = standIn_.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0][QStringLiteral("authorization")].toString(), QStringLiteral("Bearer abc"));
        QCOMPARE(requests[0][QStringLiteral("query")].toString(), QStringLiteral("current=1.0%2B%20x"));
    }

    void ownTimeoutEndsCancelledWhileCallerTokenIsNot() {
        standIn_.SetFault({{"route", "latest"}, {"fault", "stall"}});
        HttpClient client(standIn_.BaseUrl(), ShortTimeout);
        CancellationTokenSource caller;

        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, Get(client, LatestPath, caller.Token()));
        QVERIFY(!caller.IsCancellationRequested());
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(client.GetStreamAsync(LatestPath, caller.Token())));
    }

    void callerCancellationEndsCancelled() {
        standIn_.SetFault({{"route", "latest"}, {"fault", "stall"}});
        HttpClient client(standIn_.BaseUrl());
        CancellationTokenSource caller;
        caller.CancelAfter(200ms);

        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, Get(client, LatestPath, caller.Token()));
        QVERIFY(caller.IsCancellationRequested());
    }

    void connectionFailureIsRequestError() {
        HttpClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(UnusedPort())));
        QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, LatestPath));
        QVERIFY_THROWS_EXCEPTION(HttpRequestError, TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {})));
    }

    void pathOutsideTheOriginIsRefusedUnsent_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << QStringLiteral("http://localhost:%1/firmware/latest");
        QTest::newRow("network-path") << QStringLiteral("//localhost:%1/firmware/latest");
        QTest::newRow("other scheme") << QStringLiteral("https://127.0.0.1:%1/firmware/latest");
    }
    void pathOutsideTheOriginIsRefusedUnsent() {
        QFETCH(QString, path);
        HttpClient client(standIn_.BaseUrl());

        QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, path.arg(standIn_.BaseUrl().port())));
        QCOMPARE(standIn_.Requests().size(), 0);
    }

    void redirectToAnotherOriginIsRefused() {
        const QString elsewhere =
            QStringLiteral("http://localhost:%1/firmware/latest?current=0").arg(standIn_.BaseUrl().port());
        standIn_.SetFault({{"route", "image"}, {"fault", "redirect"}, {"location", elsewhere}});
        HttpClient client(standIn_.BaseUrl());

        QVERIFY_THROWS_EXCEPTION(HttpRequestError, TaskWaiter::Wait(client.SendAsync(
                                                       QByteArrayLiteral("GET"), ImagePath, std::nullopt,
                                                       QStringLiteral("Bearer secret"), {})));
        QVERIFY_THROWS_EXCEPTION(HttpRequestError, TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {})));
        for (const auto& request : standIn_.Requests())
            QCOMPARE(request[QStringLiteral("route")].toString(), QStringLiteral("image"));
    }

    void redirectWithinTheOriginIsFollowed() {
        standIn_.SetFault(
            {{"route", "image"}, {"fault", "redirect"}, {"location", "/firmware/latest?current=1"}});
        HttpClient client(standIn_.BaseUrl());

        const auto response = Get(client, ImagePath);

        QCOMPARE(response.StatusCode(), 200);
        QCOMPARE(response.Body(), release_);
    }

    void streamGivesTheWholeBodyAfterTheTimeoutPassed() {
        const QDeadlineTimer timeoutPassed(ShortTimeout);
        HttpClient client(standIn_.BaseUrl(), ShortTimeout);
        auto stream = TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {}));
        QCOMPARE(stream->StatusCode(), 200);
        QTRY_VERIFY(timeoutPassed.hasExpired());

        QCOMPARE(ReadWhole(*stream), image_);
    }

    void streamStatusOutsideSuccessIsAnAnswer() {
        standIn_.SetFault({{"route", "image"}, {"fault", "status"}, {"status", 410}});
        HttpClient client(standIn_.BaseUrl());

        const auto stream = TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {}));

        QCOMPARE(stream->StatusCode(), 410);
        QVERIFY(!stream->IsSuccessStatus());
    }

    void brokenBodyIsIoError() {
        standIn_.SetFault({{"route", "image"}, {"fault", "breakBody"}});
        HttpClient client(standIn_.BaseUrl());
        auto stream = TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {}));

        QVERIFY_THROWS_EXCEPTION(IoError, ReadWhole(*stream));
    }

    void stalledBodyEndsOnCallerCancellation() {
        standIn_.SetFault({{"route", "image"}, {"fault", "stallBody"}});
        HttpClient client(standIn_.BaseUrl());
        CancellationTokenSource caller;
        auto stream = TaskWaiter::Wait(client.GetStreamAsync(ImagePath, caller.Token()));
        caller.CancelAfter(300ms);

        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, ReadWhole(*stream, caller.Token()));
    }

    // CR and LF would end the header and let the value add headers, or a whole request, of its own.
    void headerValueWithControlCharacterIsRefusedUnsent_data() {
        QTest::addColumn<QString>("authorization");
        QTest::newRow("CR LF") << QStringLiteral("Bearer a\r\nX-Injected: 1");
        QTest::newRow("LF") << QStringLiteral("Bearer a\nX-Injected: 1");
        QTest::newRow("CR") << QStringLiteral("Bearer a\rb");
        QTest::newRow("NUL") << QStringLiteral("Bearer a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("tab") << QStringLiteral("Bearer a\tb");
        QTest::newRow("DEL") << QStringLiteral("Bearer a\x7F");
    }
    void headerValueWithControlCharacterIsRefusedUnsent() {
        QFETCH(QString, authorization);
        HttpClient client(standIn_.BaseUrl());

        QVERIFY_THROWS_EXCEPTION(HttpRequestError,
                                 TaskWaiter::Wait(client.SendAsync(QByteArrayLiteral("GET"), LatestPath,
                                                                   std::nullopt, authorization, {})));
        QVERIFY_THROWS_EXCEPTION(
            HttpRequestError, TaskWaiter::Wait(client.SendJsonTextAsync(QByteArrayLiteral("POST"), LatestPath,
                                                                        "{}", authorization, {})));
        QCOMPARE(standIn_.Requests().size(), 0);
    }

    void replyBodyBeyondTheCapFails_data() {
        QTest::addColumn<HostileHttpServer::Answer>("answer");
        QTest::newRow("endless body") << HostileHttpServer::Answer{
            "/", HostileHttpServer::Head(200, {"Content-Type: application/json"}), QByteArray(64 * 1024, ' '),
            HostileHttpServer::BodyMode::Endless};
        QTest::newRow("one byte over")
            << HostileHttpServer::Json("/", QByteArray(HttpClient::MaxReplyBodySize + 1, ' '));
    }
    void replyBodyBeyondTheCapFails() {
        QFETCH(HostileHttpServer::Answer, answer);
        HostileHttpServer server;
        server.Add(answer);
        HttpClient client(server.BaseUrl());

        QVERIFY_THROWS_EXCEPTION(SizeOverflowError, Get(client, LatestPath));
        QVERIFY_THROWS_EXCEPTION(SizeOverflowError,
                                 TaskWaiter::Wait(client.SendJsonTextAsync(QByteArrayLiteral("POST"),
                                                                           LatestPath, "{}", QString(), {})));
    }

    void replyBodyAtTheCapIsRead() {
        HostileHttpServer server;
        const QByteArray body(HttpClient::MaxReplyBodySize, ' ');
        server.Add(HostileHttpServer::Json("/", body));
        HttpClient client(server.BaseUrl());

        QCOMPARE(Get(client, LatestPath).Body(), body);
    }

    // The whole exchange's own time-out is far away; only the idle limit can end these.
    void bodyThatStopsArrivingTimesOutWhenIdle_data() {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("whole reply") << false;
        QTest::newRow("streamed reply") << true;
    }
    void bodyThatStopsArrivingTimesOutWhenIdle() {
        QFETCH(bool, streamed);
        HostileHttpServer server;
        server.Add({"/", HostileHttpServer::Head(200, {"Content-Length: 10000000000"}), "first bytes",
                    HostileHttpServer::BodyMode::StallAfter});
        HttpClient client(server.BaseUrl(), 10min, 300ms);
        CancellationTokenSource caller;
        caller.CancelAfter(60s);

        if (streamed) {
            auto stream = TaskWaiter::Wait(client.GetStreamAsync(ImagePath, caller.Token()));
            QVERIFY_THROWS_EXCEPTION(OperationCanceledError, ReadWhole(*stream, caller.Token()));
        } else {
            QVERIFY_THROWS_EXCEPTION(OperationCanceledError, Get(client, LatestPath, caller.Token()));
        }
        QVERIFY(!caller.IsCancellationRequested());
    }

    // Qt's following of a 307 with a body could end an answer that arrived whole as "Unknown error"; the
    // client follows redirects itself: 307 and 308 repeat the request, the older ones go on as a GET.
    void redirectWithinTheOriginKeepsOrDropsTheBody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("301") << 301 << QByteArray("GET") << QByteArray();
        QTest::newRow("302") << 302 << QByteArray("GET") << QByteArray();
        QTest::newRow("303") << 303 << QByteArray("GET") << QByteArray();
        QTest::newRow("307") << 307 << QByteArray("POST") << QByteArray(R"({"a":1})");
        QTest::newRow("308") << 308 << QByteArray("POST") << QByteArray(R"({"a":1})");
    }
    void redirectWithinTheOriginKeepsOrDropsTheBody() {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        HostileHttpServer server;
        server.Add({"/start",
                    HostileHttpServer::Head(status, {"Location: /target", "Content-Length: 0"}),
                    {},
                    HostileHttpServer::BodyMode::Whole});
        server.Add(HostileHttpServer::Json("/target", R"({"b":2})"));
        HttpClient client(server.BaseUrl());

        const auto response =
            TaskWaiter::Wait(client.SendJsonTextAsync(QByteArrayLiteral("POST"), QStringLiteral("start"),
                                                      R"({"a":1})", QStringLiteral("Bearer t"), {}));

        QCOMPARE(response.StatusCode(), 200);
        QCOMPARE(response.Body(), QByteArray(R"({"b":2})"));
        QCOMPARE(server.Requests().size(), 2);
        const QByteArray followed = server.Requests()[1];
        QVERIFY(followed.startsWith(method + " /target "));
        QVERIFY(followed.endsWith("\r\n\r\n" + body));
        QVERIFY(followed.contains("Authorization: Bearer t\r\n"));
    }

    void redirectsEndAfterTheirLimit() {
        HostileHttpServer server;
        server.Add({"/",
                    HostileHttpServer::Head(307, {"Location: /again", "Content-Length: 0"}),
                    {},
                    HostileHttpServer::BodyMode::Whole});
        HttpClient client(server.BaseUrl());

        QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, LatestPath));
        QCOMPARE(server.Requests().size(), HttpClient::MaxRedirects + 1);
    }

    // Each head is refused at the byte that passes a bound: the endless ones would otherwise last until the
    // time-out, which is far away, and the others until the server closes, which it never does. The
    // connection is closed then, so nothing goes on reading the rest.
    void enormousHeadIsRefusedOnArrival_data() {
        using Answer = HostileHttpServer::Answer;
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("streamed");
        QList<QByteArray> manySmall;
        for (int number = 0; number < 100000; ++number)
            manySmall.append("X-Field-" + QByteArray::number(number) + ": v");
        const auto stalling = [](const QList<QByteArray>& headers) {
            return Answer{"/", HostileHttpServer::Head(200, headers + QList<QByteArray>{"Content-Length: 2"}),
                          "{}", HostileHttpServer::BodyMode::StallAfter};
        };
        const Answer endlessLine{"/", "HTTP/1.1 200 Answer\r\nX-Long: ", QByteArray(64 * 1024, 'a'),
                                 HostileHttpServer::BodyMode::Endless};
        const Answer endlessFields{"/", "HTTP/1.1 200 Answer\r\n",
                                   QByteArray("X-Field: v\r\n").repeated(4096),
                                   HostileHttpServer::BodyMode::Endless};
        QTest::newRow("1 MiB + 1 header line, whole reply")
            << stalling({"X-Long: " + QByteArray(1024 * 1024 + 1, 'a')}) << false;
        QTest::newRow("100,000 small headers, streamed reply") << stalling(manySmall) << true;
        QTest::newRow("101 small headers, whole reply") << stalling(manySmall.mid(0, 100)) << false;
        QTest::newRow("101 small headers, streamed reply") << stalling(manySmall.mid(0, 100)) << true;
        QTest::newRow("endless header line, whole reply") << endlessLine << false;
        QTest::newRow("endless header line, streamed reply") << endlessLine << true;
        QTest::newRow("endless header lines, whole reply") << endlessFields << false;
    }
    void enormousHeadIsRefusedOnArrival() {
        QFETCH(HostileHttpServer::Answer, answer);
        QFETCH(bool, streamed);
        HostileHttpServer server;
        server.Add(answer);
        HttpClient client(server.BaseUrl(), 10min, 10min);
        CancellationTokenSource caller;
        caller.CancelAfter(120s);

        if (streamed)
            QVERIFY_THROWS_EXCEPTION(SizeOverflowError,
                                     TaskWaiter::Wait(client.GetStreamAsync(ImagePath, caller.Token())));
        else
            QVERIFY_THROWS_EXCEPTION(SizeOverflowError, Get(client, LatestPath, caller.Token()));
        QVERIFY(!caller.IsCancellationRequested());
        QTRY_COMPARE(server.ClosedConnections(), 1);
    }

    // The framings a server may choose, each read to the same body, whole and as a stream.
    void framedBodiesAreReadWhole_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("length") << HostileHttpServer::Head(200, {"Content-Length: 11"})
                                << QByteArray("hello world");
        QTest::newRow("length and more")
            << HostileHttpServer::Head(200, {"Content-Length: 5"}) << QByteArray("hello world");
        QTest::newRow("chunks") << HostileHttpServer::Head(200, {"Transfer-Encoding: chunked"})
                                << QByteArray(
                                       "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n");
        QTest::newRow("until the server closes")
            << HostileHttpServer::Head(200, {"Content-Type: text/plain"}) << QByteArray("hello world");
        QTest::newRow("interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + HostileHttpServer::Head(200, {"Content-Length: 11"})
            << QByteArray("hello world");
        QTest::newRow("bare line feeds")
            << QByteArray("HTTP/1.1 200 OK\nContent-Length: 11\n\n") << QByteArray("hello world");
    }
    void framedBodiesAreReadWhole() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        const QByteArray expected = QTest::currentDataTag() == QByteArray("length and more")
                                        ? QByteArray("hello")
                                        : QByteArray("hello world");
        HostileHttpServer server;
        server.Add({"/", head, body, HostileHttpServer::BodyMode::Whole});
        HttpClient client(server.BaseUrl());

        QCOMPARE(Get(client, LatestPath).Body(), expected);
        auto stream = TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {}));
        QCOMPARE(ReadWhole(*stream), expected);
    }

    // Answers that break the protocol fail as the request's own failure, never as an answer.
    void brokenAnswerIsRequestError_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not HTTP") << QByteArray("ICY 200 OK\r\n\r\n") << QByteArray();
        QTest::newRow("closed without an answer") << QByteArray() << QByteArray();
        QTest::newRow("closed inside the head")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << QByteArray();
        QTest::newRow("two lengths") << HostileHttpServer::Head(200,
                                                                {"Content-Length: 2", "Content-Length: 3"})
                                     << QByteArray("{}");
        QTest::newRow("length not a number")
            << HostileHttpServer::Head(200, {"Content-Length: -2"}) << QByteArray("{}");
        QTest::newRow("body shorter than its length")
            << HostileHttpServer::Head(200, {"Content-Length: 100"}) << QByteArray("{}");
        QTest::newRow("chunk size not hex") << HostileHttpServer::Head(200, {"Transfer-Encoding: chunked"})
                                            << QByteArray("zz\r\n{}\r\n0\r\n\r\n");
        QTest::newRow("chunks cut short")
            << HostileHttpServer::Head(200, {"Transfer-Encoding: chunked"}) << QByteArray("2\r\n{}\r\n");
    }
    void brokenAnswerIsRequestError() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        HostileHttpServer server;
        server.Add({"/", head, body, HostileHttpServer::BodyMode::Whole});
        HttpClient client(server.BaseUrl());

        QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, LatestPath));
    }

    // HTTPS with a throwaway certificate made for these tests (tls/loopback.crt, for 127.0.0.1 only): read
    // when the certificate is trusted and the name matches, refused unsent otherwise.
    void tlsAnswerComesOnlyFromATrustedMatchingServer_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("answered");
        QTest::newRow("trusted") << true << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("not trusted") << false << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("another name") << true << QStringLiteral("localhost") << false;
    }
    void tlsAnswerComesOnlyFromATrustedMatchingServer() {
        QFETCH(bool, trusted);
        QFETCH(QString, host);
        QFETCH(bool, answered);
        const QSslCertificate certificate = ReadCertificate(LoopbackTls);
        std::optional<decltype(TrustWhileInScope(certificate))> trust;
        if (trusted)
            trust.emplace(TrustWhileInScope(certificate));
        HostileHttpServer server(ServerTls(LoopbackTls));
        server.Add(HostileHttpServer::Json("/", R"({"a":1})"));
        QUrl base = server.BaseUrl();
        base.setHost(host);
        HttpClient client(base);

        if (answered) {
            QCOMPARE(Get(client, LatestPath).Body(), QByteArray(R"({"a":1})"));
        } else {
            QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, LatestPath));
            QVERIFY(server.Requests().isEmpty());
        }
    }

    // The desktop's proxy as Qt's system configuration gives it for the request's own address. The backend's
    // name resolves nowhere: only the proxy reaches it, by tunnelling every CONNECT to the loopback server.
    void desktopProxyIsTakenForTheRequestsAddress_data() {
        QTest::addColumn<QString>("httpsProxy");
        QTest::addColumn<QString>("httpProxy");
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("throughProxy");
        QTest::addColumn<bool>("answered");
        const QString proxy = QStringLiteral("http://{proxy}");
        const QString nobody = QStringLiteral("http://127.0.0.1:{unused}");
        const QString none;
        QTest::newRow("https_proxy alone") << proxy << none << none << ProxiedHost << true << true;
        QTest::newRow("http_proxy alone") << none << proxy << none << ProxiedHost << true << true;
        QTest::newRow("https_proxy before http_proxy")
            << proxy << nobody << none << ProxiedHost << true << true;
        QTest::newRow("no_proxy naming the host")
            << proxy << proxy << ProxiedHost << ProxiedHost << false << false;
        QTest::newRow("no_proxy naming its domain")
            << proxy << proxy << QStringLiteral(".tarnwick.test") << ProxiedHost << false << false;
        QTest::newRow("loopback backend")
            << proxy << proxy << none << QStringLiteral("127.0.0.1") << false << true;
    }
    void desktopProxyIsTakenForTheRequestsAddress() {
        QFETCH(QString, httpsProxy);
        QFETCH(QString, httpProxy);
        QFETCH(QString, noProxy);
        QFETCH(QString, host);
        QFETCH(bool, throughProxy);
        QFETCH(bool, answered);
        const bool proxiedHost = host == ProxiedHost;
        const QString tlsName = proxiedHost ? ProxiedHost : LoopbackTls;
        const auto trust = TrustWhileInScope(ReadCertificate(tlsName));
        HostileHttpServer server(ServerTls(tlsName));
        server.Add(HostileHttpServer::Json("/", R"({"a":1})"));
        ConnectProxy proxy(ConnectProxy::Behaviour::Tunnel, server.BaseUrl().port());
        const ProxyEnvironment environment(ProxySetting(httpsProxy, proxy), ProxySetting(httpProxy, proxy),
                                           noProxy);
        HttpClient client(proxiedHost ? ProxiedBase : server.BaseUrl());

        if (answered)
            QCOMPARE(Get(client, LatestPath).Body(), QByteArray(R"({"a":1})"));
        else
            QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, LatestPath));
        QCOMPARE(proxy.RequestLines(),
                 throughProxy ? QList<QByteArray>{ProxiedConnect} : QList<QByteArray>());
    }

    // Credentials in the proxy's URL answer the proxy's challenge.
    void credentialsInTheProxyUrlReachTheProxy() {
        const auto trust = TrustWhileInScope(ReadCertificate(ProxiedHost));
        HostileHttpServer server(ServerTls(ProxiedHost));
        server.Add(HostileHttpServer::Json("/", R"({"a":1})"));
        ConnectProxy proxy(ConnectProxy::Behaviour::Tunnel, server.BaseUrl().port());
        proxy.RequireCredentials("us@er", "p:ss");
        const ProxyEnvironment environment(QStringLiteral("http://us%40er:p%3Ass@") + proxy.HostAndPort(), {},
                                           {});
        HttpClient client(ProxiedBase);

        QCOMPARE(Get(client, LatestPath).Body(), QByteArray(R"({"a":1})"));
        QVERIFY(proxy.Heads().last().contains("\r\nProxy-Authorization: Basic " +
                                              QByteArray("us@er:p:ss").toBase64() + "\r\n"));
    }

    // Each hop of a redirect is a request of its own and goes to the proxy of its own address.
    void redirectHopsGoThroughTheProxy() {
        const auto trust = TrustWhileInScope(ReadCertificate(ProxiedHost));
        HostileHttpServer server(ServerTls(ProxiedHost));
        server.Add({"/start",
                    HostileHttpServer::Head(307, {"Location: /target", "Content-Length: 0"}),
                    {},
                    HostileHttpServer::BodyMode::Whole});
        server.Add(HostileHttpServer::Json("/target", R"({"b":2})"));
        ConnectProxy proxy(ConnectProxy::Behaviour::Tunnel, server.BaseUrl().port());
        const ProxyEnvironment environment(QStringLiteral("http://") + proxy.HostAndPort(), {}, {});
        HttpClient client(ProxiedBase);

        QCOMPARE(Get(client, QStringLiteral("start")).Body(), QByteArray(R"({"b":2})"));
        QCOMPARE(proxy.RequestLines(), (QList<QByteArray>{ProxiedConnect, ProxiedConnect}));
    }

    // A proxy that does not carry the request fails it as the request's own failure, as an unreachable
    // server does.
    void proxyFailureIsRequestError_data() {
        QTest::addColumn<QString>("httpsProxy");
        QTest::addColumn<ConnectProxy::Behaviour>("behaviour");
        QTest::addColumn<bool>("asksForCredentials");
        const QString proxy = QStringLiteral("http://{proxy}");
        QTest::newRow("refuses the tunnel") << proxy << ConnectProxy::Behaviour::Refuse << false;
        QTest::newRow("closes unanswered") << proxy << ConnectProxy::Behaviour::Close << false;
        QTest::newRow("asks for credentials") << proxy << ConnectProxy::Behaviour::Tunnel << true;
        QTest::newRow("refuses the connection")
            << QStringLiteral("http://127.0.0.1:{unused}") << ConnectProxy::Behaviour::Tunnel << false;
        QTest::newRow("not found") << QStringLiteral("http://proxy.tarnwick.test:3128")
                                   << ConnectProxy::Behaviour::Tunnel << false;
    }
    void proxyFailureIsRequestError() {
        QFETCH(QString, httpsProxy);
        QFETCH(ConnectProxy::Behaviour, behaviour);
        QFETCH(bool, asksForCredentials);
        ConnectProxy proxy(behaviour);
        if (asksForCredentials)
            proxy.RequireCredentials("user", "password");
        const ProxyEnvironment environment(ProxySetting(httpsProxy, proxy), {}, {});
        HttpClient client(ProxiedBase);

        QVERIFY_THROWS_EXCEPTION(HttpRequestError, Get(client, LatestPath));
        QVERIFY_THROWS_EXCEPTION(HttpRequestError, TaskWaiter::Wait(client.GetStreamAsync(ImagePath, {})));
        QCOMPARE(proxy.RequestLines().isEmpty(), !httpsProxy.contains(QStringLiteral("{proxy}")));
        for (const QByteArray& line : proxy.RequestLines())
            QCOMPARE(line, ProxiedConnect);
    }

    // A reader far slower than the network takes a few bytes each turn of the event loop; what waits for it
    // in the reply must stay within the read buffer, with or without a request body.
    void bodyNotYetReadStaysWithinTheReadBuffer_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray();
        QTest::newRow("POST with a body") << QByteArray("POST") << QByteArray("{}");
    }
    void bodyNotYetReadStaysWithinTheReadBuffer() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        HostileHttpServer server;
        server.Add({"/", HostileHttpServer::Head(200, {"Content-Type: application/octet-stream"}),
                    QByteArray(64 * 1024, 'x'), HostileHttpServer::BodyMode::Endless});
        HttpReply reply(QNetworkRequest(server.BaseUrl()), method, body);

        constexpr qint64 ToRead = 8 * HttpStream::ReadBufferSize;
        QByteArray buffer(4096, Qt::Uninitialized);
        qint64 read = 0;
        qint64 mostWaiting = 0;
        const QDeadlineTimer deadline(60s);
        while (read < ToRead && !reply.IsFinished() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            mostWaiting = std::max(mostWaiting, reply.BytesAvailable());
            read += reply.Read(buffer.data(), buffer.size());
        }

        QCOMPARE_GE(read, ToRead);
        QCOMPARE_LE(mostWaiting, HttpStream::ReadBufferSize);
    }

private:
    BackendStandIn standIn_;
    QByteArray release_;
    QByteArray image_;
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_HttpClient.moc"
