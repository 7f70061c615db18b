// A local stand-in for the maker's backend and release service, for tests and development runs.
//
//   tarnwick-backend-standin --port N --data DIR
//
// Listens on 127.0.0.1 only; --port 0 picks a free port. The bound port is printed alone on the first
// line of standard output. DIR holds what the service serves and keeps:
//   releases/<Id>/release.json   the release record, answered as stored by the release check
//   releases/<Id>/image.bin      the application image of that release
// The folder is read at every request, so releases can be added while the server runs.
//
// Release service:
//   GET /firmware/latest?current=<version>  204 when no stored release is newer than <version>, else the
//                                            newest release record
//   GET /firmware/releases/<Id>/image        the image, streamed
//
// Account service (user check, registration, verification code, flash reports), its state and its own
// test faults: see AccountRoutes.h. Verification codes are printed on standard output.
//
// Test switches (never part of the real service):
//   POST /_test/fault    {"route": R, "fault": F, ...} tells route R to misbehave from now on; one fault
//                        per route, the last one wins. Routes: "latest", "image", and the account routes.
//                        Faults every route knows:
//                          "status"   answer {"status": N} with an empty body
//                          "stall"    never answer
//                          "notJson"  answer 200 with a body that is not JSON
//                          "redirect" answer {"status": N} (302 unless given) to {"location": URL}
//                        "latest" also: "offer" (offer the newest release even when it is not newer).
//                        "image" also: "extraByte", "missingByte" (one byte more or less than the file),
//                        "wrongDigest" (first byte changed), "stallBody" (headers and a first piece, then
//                        nothing), "breakBody" (the file's length announced, half sent, connection closed).
//   POST /_test/reset    clears every fault and the request log
//   GET  /_test/requests the log of requests: [{"route", "path", "query", "authorization", "body"}, ...]

#include "AccountRoutes.h"
#include "ReleaseRoutes.h"
#include "TestControl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHttpServer>

#include <cstdio>

using namespace Tarnwick::Tools;

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the backend and release service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port, 0 for any free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder."),
                                        QStringLiteral("DIR"));
    parser.addOptions({portOption, dataOption});
    parser.process(application);
    if (!parser.isSet(dataOption)) {
        std::fprintf(stderr, "--data DIR is required\n");
        return 2;
    }
    const QString dataFolder = QDir(parser.value(dataOption)).absolutePath();
    QDir().mkpath(dataFolder);

    QHttpServer server;
    TestControl control;
    control.Register(server);
    ReleaseRoutes releases(dataFolder, control);
    releases.Register(server);
    AccountRoutes accounts(dataFolder, control);
    accounts.Register(server);

    bool portValid = false;
    const quint16 requested = parser.value(portOption).toUShort(&portValid);
    const quint16 port = portValid ? server.listen(QHostAddress::LocalHost, requested) : 0;
    if (port == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("%u\n", unsigned(port));
    std::fflush(stdout);
    return application.exec();
}
