#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Files/Sha256.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FlashLayout.h"
#include "Services/Firmware/PackageFolderReader.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Support/BackendStandIn.h"
#include "Support/FileSizeLimit.h"
#include "Support/HostileHttpServer.h"
#include "Support/TaskWaiter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Tarnwick::Services;
using Tarnwick::Models::FirmwarePackage;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::FileSizeLimit;
using Tarnwick::Tests::HostileHttpServer;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

// QTest columns carry their values as QVariant, so the answer type needs a metatype before a QList
// of it can be a column. The macro has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(HostileHttpServer::Answer)

namespace {

using Service = RemoteFirmwareService;

// Creates missing parent folders and replaces earlier content. A failed QVERIFY or QCOMPARE in
// here returns only from this helper: the failure is recorded, but the calling test runs on.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Gives an empty array when the file cannot be opened, because QVERIFY cannot be used in a
// function that returns a value. A missing file therefore shows up as a mismatch in the caller's
// comparison with non-empty content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds repeatable content from the index alone: byte 0 is 0, byte 1 is 7919 >> 3 = 989, cut to
// its low eight bits, 221. A shorter image is thus a prefix of a longer one, and images of
// different sizes have different digests.
QByteArray Image(qsizetype size) {
    QByteArray image(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        image[i] = char((i * 7919) >> 3);
    return image;
}

// Derives size and digest from the image itself, so the record is truthful. Tests that need a
// false or invalid record build RemoteRelease by hand or have the server answer differently.
RemoteRelease Release(const QString& id, const QString& version, const QByteArray& image) {
    return RemoteRelease(id, version, QString(Service::SupportedModel), image.size(),
                         Sha256::HashBytes(image));
}

// Covers faults that need only a route and a name. Those with a further value, such as a status
// code, are written out where they are used.
QJsonObject Fault(const char* route, const char* fault) {
    return {{"route", route}, {"fault", fault}};
}

} // namespace

// QTest runs the private slots in order of declaration and calls init before every data row. A
// function's _data slot runs once, before init for its first row, so rows must not rely on the
// members init is about to set.
class TestRemoteFirmwareDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString())); }

    void init() {
        standIn_.Reset();
        QVERIFY(QDir(ReleasesFolder()).removeRecursively());
        // Assigning the new folder destroys the previous QTemporaryDir, which deletes the last
        // test's files. Paths derived from it, such as factory_, have to be computed again after
        // this line.
        local_ = std::make_unique<QTemporaryDir>();
        factory_ = local_->filePath(QStringLiteral("resources/Firmware"));
        QJsonArray entries;
        const QStringList support{"bootloader.bin", "partitions.bin", "otadata.bin"};
        // The three support images get sizes 1000, 1001 and 1002, so each has its own digest and a
        // mix-up between them would be noticed. The manifest entries describe exactly the bytes
        // just written, with offsets as hexadecimal text.
        for (int i = 0; i < 3; ++i) {
            const QByteArray content = Image(1000 + i);
            WriteFile(QDir(factory_).filePath(support[i]), content);
            entries.append(QJsonObject{
                {"File", support[i]},
                {"Offset", QStringLiteral("0x%1").arg(FlashLayout::SupportImageOffsets[i], 0, 16)},
                {"Size", content.size()},
                {"Sha256", Sha256::HashBytes(content)}});
        }
        WriteFile(
            ManifestPath(),
            QJsonDocument(QJsonObject{{"Id", "factory"}, {"Version", "1.0"}, {"Images", entries}}).toJson());
        // 307205 bytes: large enough to arrive in many pieces, and the odd 5 bytes keep the length
        // from being a multiple of a usual buffer size, so the last piece is a partial one.
        image_ = Image(300 * 1024 + 5);
    }

    // The digest may come in either letter case, and both rows must pass the same integrity check.
    void downloadStoresAVerifiedPackage_data() {
        QTest::addColumn<bool>("upperCaseDigest");
        QTest::newRow("lower-case digest") << false;
        QTest::newRow("upper-case digest") << true;
    }
    void downloadStoresAVerifiedPackage() {
        QFETCH(bool, upperCaseDigest);
        const RemoteRelease release(
            QStringLiteral("fw-2.0"), QStringLiteral("2.0"), QString(Service::SupportedModel), image_.size(),
            upperCaseDigest ? Sha256::HashBytes(image_).toUpper() : Sha256::HashBytes(image_));
        Publish(release, image_);

        const auto result = Download();

        QVERIFY2(result.IsSuccess(), qPrintable(result.ToString()));
        const QString folder = QDir(Downloads()).filePath(QStringLiteral("fw-2.0"));
        // Hidden entries are included in the listing so that a forgotten temp file or staging
        // folder fails the comparison even if its name starts with a dot.
        QCOMPARE(QDir(Downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"fw-2.0"});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{Service::ApplicationImageFileName, Service::ReleaseFileName}));
        QCOMPARE(ReadFile(QDir(folder).filePath(Service::ApplicationImageFileName)), image_);
        // The stored record must equal the announced one byte for byte, so an upper-case digest is
        // kept as it was sent.
        QCOMPARE(ReadFile(QDir(folder).filePath(Service::ReleaseFileName)), release.ToJson());

        // Loads the stored folder afresh with the reader. The package returned by the download has
        // to match what a later listing finds on disk.
        const auto listed = TaskWaiter::Wait(PackageFolderReader::LoadPackageAsync(folder, factory_, {}));
        QVERIFY(listed.IsSuccess());
        ComparePackages(*result.Value(), *listed.Value());
        QCOMPARE(result.Value()->Id(), QStringLiteral("download-fw-2.0"));
        // The application image comes last in the package, after the support images taken from the
        // factory folder.
        QCOMPARE(result.Value()->Images()->last().Path(),
                 QDir(folder).filePath(Service::ApplicationImageFileName));

        const QJsonArray requests = standIn_.Requests();
        // One request for the check and one for the image, in that order. The check reports the
        // factory version as the current one, and the image request carries no authorization
        // header.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0]["query"].toString(), QStringLiteral("current=1.0"));
        QCOMPARE(requests[1]["path"].toString(), QStringLiteral("/firmware/releases/fw-2.0/image"));
        QCOMPARE(requests[1]["authorization"].toString(), QString());
    }

    void nothingNewerGivesNoUpdateAndWritesNothing() {
        Publish(Release("old", "1.0", image_), image_);

        const auto result = Download();

        QCOMPARE(result.ErrorCode(), QStringLiteral("no_update"));
        QVERIFY(QDir(local_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) ==
                QStringList{"resources"});
    }

    void offeredReleaseNotNewerIsRefusedUnfetched_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("equal") << "1.0";
        QTest::newRow("equal with v") << "v1.0";
        QTest::newRow("equal with V") << "V1.0";
        QTest::newRow("older") << "0.9.9";
    }
    void offeredReleaseNotNewerIsRefusedUnfetched() {
        QFETCH(QString, version);
        Publish(Release("r", version, image_), image_);
        standIn_.SetFault(Fault("latest", "offer"));

        ExpectFailureLeavingNothing(Download(), "invalid_response");
        // A single request means that the refusal came after the check and before any image
        // transfer.
        QCOMPARE(standIn_.Requests().size(), 1);
        QVERIFY(!QFileInfo::exists(Downloads()));
    }

    // Each row breaks one rule of the record. The size limit is 32 MiB, 33554432 bytes, so
    // 33554433 is the first value beyond it; a version of 65 characters is likewise one too long.
    void invalidReleaseIsRefusedUnfetched_data() {
        QTest::addColumn<QByteArray>("record");
        const QString model(Service::SupportedModel);
        const QString digest = Sha256::HashBytes("x");
        QTest::newRow("size 0") << RemoteRelease("r", "2.0", model, 0, digest).ToJson();
        QTest::newRow("size 32 MiB + 1") << RemoteRelease("r", "2.0", model, 33554433, digest).ToJson();
        QTest::newRow("version 65") << RemoteRelease("r", QString(65, '9'), model, 1, digest).ToJson();
        QTest::newRow("version blank") << RemoteRelease("r", "  ", model, 1, digest).ToJson();
        QTest::newRow("model case") << RemoteRelease("r", "2.0", model.toLower(), 1, digest).ToJson();
        // An Id names a folder under the downloads folder, so a separator in it would lead to a
        // nested path.
        QTest::newRow("id with separator") << RemoteRelease("a/b", "2.0", model, 1, digest).ToJson();
        QTest::newRow("null") << QByteArray("null");
    }
    void invalidReleaseIsRefusedUnfetched() {
        QFETCH(QByteArray, record);
        // Written directly rather than through Publish, which would use the Id as a folder name
        // and so fail for "a/b", and which takes a RemoteRelease that the null record cannot
        // supply.
        WriteFile(ReleasesFolder() + QStringLiteral("/r/release.json"), record);
        standIn_.SetFault(Fault("latest", "offer"));

        ExpectFailureLeavingNothing(Download(), "invalid_response");
        QCOMPARE(standIn_.Requests().size(), 1);
    }

    void imageNotAsAnnouncedFailsIntegrityLeavingNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("one byte longer") << "extraByte";
        QTest::newRow("one byte shorter") << "missingByte";
        QTest::newRow("other digest") << "wrongDigest";
    }
    void imageNotAsAnnouncedFailsIntegrityLeavingNothing() {
        QFETCH(QString, fault);
        Publish(Release("r2", "2.0", image_), image_);
        standIn_.SetFault({{"route", "image"}, {"fault", fault}});

        ExpectFailureLeavingNothing(Download(), "firmware_integrity_failed");
    }

    // An HTTP error on either route yields a code holding the status, such as http_503, with an
    // empty diagnostic. A check body that cannot be parsed counts as an invalid response instead.
    void failuresOfTheService_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("diagnostic");
        QTest::newRow("check status")
            << QJsonObject{{"route", "latest"}, {"fault", "status"}, {"status", 503}} << "http_503"
            << "";
        QTest::newRow("image status")
            << QJsonObject{{"route", "image"}, {"fault", "status"}, {"status", 404}} << "http_404"
            << "";
        QTest::newRow("check body not JSON") << Fault("latest", "notJson") << "invalid_response"
                                             << "";
    }
    void failuresOfTheService() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, code);
        QFETCH(QString, diagnostic);
        Publish(Release("r2", "2.0", image_), image_);
        standIn_.SetFault(fault);

        ExpectFailureLeavingNothing(Download(), code, diagnostic);
    }

    // Depending on when Qt's HTTP stack notices the drop, the break surfaces as a broken body (IoError),
    // as a failed request (HttpRequestError), or, when it silently resends the idempotent GET, as the
    // bytes of a second attempt after those of the first, which fail the length or digest check. Every way
    // the attempt fails and nothing is kept.
    void imageBreakingOffFailsLeavingNothing() {
        Publish(Release("r2", "2.0", image_), image_);
        standIn_.SetFault(Fault("image", "breakBody"));

        const auto result = Download();

        const bool inputOutputError = result.ErrorCode() == QStringLiteral("network_error") &&
                                      (result.Diagnostic() == QStringLiteral("IoError") ||
                                       result.Diagnostic() == QStringLiteral("HttpRequestError"));
        const bool resentAndRefused = result.ErrorCode() == QStringLiteral("firmware_integrity_failed");
        QVERIFY2(inputOutputError || resentAndRefused, qPrintable(result.ToString()));
        QCOMPARE(QDir(Downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Listening briefly makes the system pick a free port, and closing leaves it with no listener,
    // so the connection is refused. The port has to be read before close, since a closed server
    // reports 0.
    void unreachableServiceIsNetworkError() {
        QTcpServer unused;
        unused.listen(QHostAddress::LocalHost);
        const QUrl address(QStringLiteral("http://127.0.0.1:%1/").arg(unused.serverPort()));
        unused.close();

        const auto result = Download(std::make_shared<HttpClient>(address));

        QCOMPARE(result.ErrorCode(), QStringLiteral("network_error"));
        QCOMPARE(result.Diagnostic(), QStringLiteral("HttpRequestError"));
    }

    // What a download cut off by a crash left behind is cleared before the next one, so that one succeeds.
    void leftoverOfACutOffDownloadIsClearedFirst_data() {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("temp file") << "r2" + QString(Service::TempSuffix) << false;
        QTest::newRow("staging folder") << "r2" + QString(Service::StagingSuffix) << true;
        // This folder holds a record for version 9.0. Were it counted as a stored package, the
        // current version would be 9.0 and release 2.0 would be no update; success shows that
        // staging folders do not raise the version.
        QTest::newRow("staging folder of a newer release") << "r9" + QString(Service::StagingSuffix) << true;
    }
    void leftoverOfACutOffDownloadIsClearedFirst() {
        QFETCH(QString, leftover);
        QFETCH(bool, isFolder);
        Publish(Release("r2", "2.0", image_), image_);
        const QString path = QDir(Downloads()).filePath(leftover);
        if (isFolder) {
            WriteFile(QDir(path).filePath(Service::ReleaseFileName), Release("r9", "9.0", image_).ToJson());
            WriteFile(QDir(path).filePath(Service::ApplicationImageFileName), "half");
        } else {
            WriteFile(path, "interrupted");
        }

        const auto result = Download();

        QVERIFY2(result.IsSuccess(), qPrintable(result.ToString()));
        QCOMPARE(QDir(Downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"r2"});
    }

    // A package folder whose release record a crash tore, or that never held a valid one, is passed over by
    // the version scan instead of failing every later check.
    void invalidPackageFolderIsPassedOverByTheVersionScan_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("fifo");
        // Runs before init, so image_ may still be empty or come from the previous test. The row
        // does not depend on it: the first 20 bytes are an incomplete record for any image.
        QTest::newRow("torn") << Release("r1", "5.0", image_).ToJson().left(20) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("wrong type") << QByteArray(R"({"Id":"r1","Version":"5.0","SizeBytes":"big"})")
                                    << false;
        QTest::newRow("not an object") << QByteArray("[1]") << false;
        // Opening a FIFO for reading blocks until a writer appears, and none ever does here. The
        // scan has to recognise that the record is not a regular file, or the test would hang.
        QTest::newRow("FIFO") << QByteArray() << true;
    }
    void invalidPackageFolderIsPassedOverByTheVersionScan() {
        QFETCH(QByteArray, record);
        QFETCH(bool, fifo);
        const QString recordPath = QDir(Downloads()).filePath("r1/" + QString(Service::ReleaseFileName));
        if (fifo) {
            // mkfifo does not create parent folders, whereas WriteFile in the other branch does.
            QVERIFY(QDir().mkpath(QFileInfo(recordPath).path()));
            QCOMPARE(::mkfifo(QFile::encodeName(recordPath).constData(), 0600), 0);
        } else {
            WriteFile(recordPath, record);
        }
        Publish(Release("r2", "2.0", image_), image_);
        Service service(Client(), local_->path(), factory_);

        // The version is asked for first to observe the scan by itself. Several records name 5.0,
        // so an answer of 1.0 shows that the folder was ignored, and the download of 2.0 then
        // shows that it blocks nothing.
        QCOMPARE(TaskWaiter::Wait(service.GetCurrentVersionAsync({})), QStringLiteral("1.0"));
        const auto result = TaskWaiter::Wait(service.DownloadLatestAsync({}));
        QVERIFY2(result.IsSuccess(), qPrintable(result.ToString()));
    }

    // The target folder already exists with a torn record and a stale image. The download has to
    // replace both, and the two requests show that the image was really fetched again.
    void damagedFolderOfTheOfferedReleaseIsDownloadedAnew() {
        const QString folder = QDir(Downloads()).filePath("r2");
        WriteFile(QDir(folder).filePath(Service::ApplicationImageFileName), "stale");
        WriteFile(QDir(folder).filePath(Service::ReleaseFileName), "{\"Id\":\"r2\",\"Vers");
        Publish(Release("r2", "2.0", image_), image_);

        const auto result = Download();

        QVERIFY2(result.IsSuccess(), qPrintable(result.ToString()));
        QCOMPARE(ReadFile(QDir(folder).filePath(Service::ApplicationImageFileName)), image_);
        QCOMPARE(standIn_.Requests().size(), 2);
    }

    // The check's body beyond its cap, and a head without end on either route, are the server's fault.
    void answerBeyondItsBoundsIsInvalidResponse_data() {
        using Answer = HostileHttpServer::Answer;
        QTest::addColumn<QList<Answer>>("answers");
        // The 'a' bytes continue the value of the X-Long header, and the blank line that would end
        // the head never comes. A client without a limit on the head would read on forever.
        const Answer endlessHead{"/", "HTTP/1.1 200 OK\r\nX-Long: ", QByteArray(64 * 1024, 'a'),
                                 HostileHttpServer::BodyMode::Endless};
        const Answer check =
            HostileHttpServer::Json("/firmware/latest", Release("r2", "2.0", QByteArray("image")).ToJson());
        // The head is complete here, but the JSON string opened in the body is never closed, so
        // only a limit on the body size can end the read.
        QTest::newRow("endless check body") << QList<Answer>{
            {"/firmware/latest", HostileHttpServer::Head(200, {"Content-Type: application/json"}),
             "{\"Id\":\"" + QByteArray(64 * 1024, 'r'), HostileHttpServer::BodyMode::Endless}};
        QTest::newRow("endless check head") << QList<Answer>{endlessHead};
        // The check is answered properly, so the endless head is met by the image request.
        QTest::newRow("endless image head") << QList<Answer>{check, endlessHead};
    }
    void answerBeyondItsBoundsIsInvalidResponse() {
        QFETCH(QList<HostileHttpServer::Answer>, answers);
        HostileHttpServer server;
        for (const auto& answer : answers)
            server.Add(answer);

        ExpectFailureLeavingNothing(Download(std::make_shared<HttpClient>(server.BaseUrl())),
                                    "invalid_response");
    }

    // The image route announces ten gigabytes and then sends nothing: the announced length alone refuses it.
    void imageAnnouncingAnotherLengthIsRefusedUnread() {
        HostileHttpServer server;
        server.Add(HostileHttpServer::Json("/firmware/latest", Release("r2", "2.0", image_).ToJson()));
        // The record announces 307205 bytes and the head 10000000000. The body stalls after one
        // byte, so a client that waited for the rest would never reach the digest check.
        server.Add({"/firmware/releases/", HostileHttpServer::Head(200, {"Content-Length: 10000000000"}), "x",
                    HostileHttpServer::BodyMode::StallAfter});

        ExpectFailureLeavingNothing(Download(std::make_shared<HttpClient>(server.BaseUrl())),
                                    "firmware_integrity_failed");
    }

    void imageBodyThatStopsArrivingTimesOut() {
        Publish(Release("r2", "2.0", image_), image_);
        standIn_.SetFault(Fault("image", "stallBody"));

        // The 10 minutes for the first limit are far beyond the test's duration, so it is the 300
        // ms limit that ends the stalled body.
        const auto result = Download(std::make_shared<HttpClient>(standIn_.BaseUrl(), 10min, 300ms));

        ExpectFailureLeavingNothing(result, "network_timeout");
    }

    // The file size limit of the process fails the writes as a full disk does.
    void fullDiskIsStorageError() {
        Publish(Release("r2", "2.0", image_), image_);
        // Set only after Publish, which itself writes the 307205-byte image and would fail under a
        // limit of 153602 bytes. The limit lasts until the object leaves scope, so it covers the
        // download and the check of what remains.
        const FileSizeLimit limit(image_.size() / 2);

        ExpectFailureLeavingNothing(Download(), "storage_error", "LocalStorageError");
    }

    void stalledCheckTimesOut() {
        standIn_.SetFault(Fault("latest", "stall"));

        const auto result = Download(std::make_shared<HttpClient>(standIn_.BaseUrl(), 1s));

        QCOMPARE(result.ErrorCode(), QStringLiteral("network_timeout"));
        QCOMPARE(result.Diagnostic(), QString());
    }

    // Cancels once the temp file holds data, so that cancellation meets an open transfer with
    // something to remove. The stalled body keeps the transfer from finishing first.
    void cancellationDuringTheTransferEndsCancelledAndRemovesTheTempFile() {
        Publish(Release("r2", "2.0", image_), image_);
        standIn_.SetFault(Fault("image", "stallBody"));
        Service service(Client(), local_->path(), factory_);
        CancellationTokenSource caller;
        const QString temp = QDir(Downloads()).filePath("r2" + QString(Service::TempSuffix));
        // Declared after the objects its lambda refers to, so the timer is destroyed before them
        // and cannot fire on dangling references.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            // A new QFileInfo on each tick reads the current size, where a kept one would return
            // its cached value. While the file does not exist the size is 0.
            if (QFileInfo(temp).size() > 0)
                caller.Cancel();
        });
        poll.start(10);
        // An upper bound: if the temp file never receives data, the wait still ends after 30
        // seconds.
        caller.CancelAfter(30s);

        // Cancellation surfaces as an exception from the wait, not as a result with an error code.
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(service.DownloadLatestAsync(caller.Token())));
        QVERIFY(caller.IsCancellationRequested());
        QCOMPARE(QDir(Downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The folder holds a record but no image. The record alone raises the current version to 3.0,
    // so the published 2.0 is no update, although loading the same folder as a package fails for
    // its missing files.
    void damagedStoredReleaseStillRaisesTheCurrentVersion() {
        WriteFile(QDir(Downloads()).filePath("r3/" + QString(Service::ReleaseFileName)),
                  Release("r3", "3.0", image_).ToJson());
        Publish(Release("r2", "2.0", image_), image_);
        Service service(Client(), local_->path(), factory_);

        QCOMPARE(TaskWaiter::Wait(service.GetCurrentVersionAsync({})), QStringLiteral("3.0"));
        QCOMPARE(TaskWaiter::Wait(service.DownloadLatestAsync({})).ErrorCode(), QStringLiteral("no_update"));
        QCOMPARE(FirstQuery(), QStringLiteral("current=3.0"));
        QCOMPARE(TaskWaiter::Wait(
                     PackageFolderReader::LoadPackageAsync(QDir(Downloads()).filePath("r3"), factory_, {}))
                     .ErrorCode(),
                 QStringLiteral("package_files_missing"));
    }

    // The service offers a release under an Id whose folder holds another release already: the stored
    // package is replaced by the announced one, never answered in its place.
    void storedPackageOfAnotherReleaseUnderTheIdIsReplaced_data() {
        QTest::addColumn<bool>("sameImage");
        QTest::newRow("older version, same image") << true;
        QTest::newRow("older version, other image") << false;
    }
    void storedPackageOfAnotherReleaseUnderTheIdIsReplaced() {
        QFETCH(bool, sameImage);
        // With the same image, size and digest match the stored package and only the version
        // differs. A check that compared the image alone would wrongly keep the old package.
        const QByteArray storedImage = sameImage ? image_ : Image(2000);
        // Version 1.5 is newer than the factory's 1.0, so the first download stores it and it
        // becomes the current version for the second.
        Publish(Release("fw-2-0", "1.5", storedImage), storedImage);
        QVERIFY(Download().IsSuccess());
        const RemoteRelease announced = Release("fw-2-0", "2.0", image_);
        Publish(announced, image_);
        // Clears the log of the first download, so the two requests counted below belong to the
        // second. The published files stay in place.
        standIn_.Reset();

        const auto again = Download();

        QVERIFY2(again.IsSuccess(), qPrintable(again.ToString()));
        QCOMPARE(again.Value()->Version(), QStringLiteral("2.0"));
        QCOMPARE(again.Value()->Images()->last().Sha256(), *announced.Sha256());
        const QString folder = QDir(Downloads()).filePath(QStringLiteral("fw-2-0"));
        QCOMPARE(ReadFile(QDir(folder).filePath(Service::ApplicationImageFileName)), image_);
        QCOMPARE(ReadFile(QDir(folder).filePath(Service::ReleaseFileName)), announced.ToJson());
        QCOMPARE(standIn_.Requests().size(), 2);
        QCOMPARE(FirstQuery(), QStringLiteral("current=1.5"));
        QCOMPARE(QDir(Downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"fw-2-0"});
    }

    // The downloads folder is not a real folder: the download neither clears leftovers nor writes through
    // it, and says why.
    void downloadsFolderThatIsNoRealFolderIsRefused_data() {
        QTest::addColumn<bool>("isLink");
        QTest::newRow("link to another folder") << true;
        QTest::newRow("file") << false;
    }
    void downloadsFolderThatIsNoRealFolderIsRefused() {
        QFETCH(bool, isLink);
        Publish(Release("r2", "2.0", image_), image_);
        const QString outside = local_->filePath(QStringLiteral("outside"));
        // The name is that of a real leftover. If the cleanup followed the link, it would delete
        // this file, and the checks at the end would notice.
        const QString leftover = QDir(outside).filePath("r2" + QString(Service::TempSuffix));
        WriteFile(leftover, "another program's");
        WriteFile(QDir(outside).filePath(QStringLiteral("notes.txt")), "keep");
        // Only the parent is created, because the link or file takes the place of the downloads
        // folder itself.
        QVERIFY(QDir().mkpath(QFileInfo(Downloads()).path()));
        if (isLink)
            QVERIFY(QFile::link(outside, Downloads()));
        else
            WriteFile(Downloads(), "not a folder");

        const auto result = Download();

        QCOMPARE(result.ErrorCode(), QStringLiteral("store_folder_invalid"));
        QCOMPARE(result.Diagnostic(), Downloads());
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 (QStringList{"notes.txt", "r2" + QString(Service::TempSuffix)}));
        QCOMPARE(ReadFile(leftover), QByteArray("another program's"));
    }

    // Without a manifest the check sends the default version. Release 0.0.1 is still newer than
    // that and gets offered, so the failure comes from the missing manifest and not from the
    // version comparison.
    void withoutFactoryManifestTheStagingStepFails() {
        QVERIFY(QFile::remove(ManifestPath()));
        Publish(Release("r2", "0.0.1", image_), image_);

        ExpectFailureLeavingNothing(Download(), "factory_manifest_missing");
        QCOMPARE(FirstQuery(), QStringLiteral("current=") + QString(Service::DefaultVersion));
    }

    // The version goes into a query string, where a bare + could be read as a space. It becomes
    // %2B, the space %20, the slash %2F and ü its two UTF-8 bytes, %C3%BC.
    void versionIsEscapedInTheCheck() {
        WriteFile(ManifestPath(), R"({"Version":"1.0+build 7/ü","Images":[]})");

        QCOMPARE(Download().ErrorCode(), QStringLiteral("no_update"));
        QCOMPARE(FirstQuery(), QStringLiteral("current=1.0%2Bbuild%207%2F%C3%BC"));
    }

private:
    QString ReleasesFolder() const { return standIn_.DataFolder() + QStringLiteral("/releases"); }
    QString Downloads() const { return local_->filePath(QStringLiteral("Firmware/Downloads")); }
    QString ManifestPath() const { return QDir(factory_).filePath(FactoryManifest::ManifestFileName); }
    // Needs at least one logged request since the last reset, because first() must not be called
    // on an empty array.
    QString FirstQuery() {
        return standIn_.Requests().first().toObject().value(QStringLiteral("query")).toString();
    }
    std::shared_ptr<HttpClient> Client() const { return std::make_shared<HttpClient>(standIn_.BaseUrl()); }

    void Publish(const RemoteRelease& release, const QByteArray& image) {
        const QString folder = ReleasesFolder() + QLatin1Char('/') + *release.Id();
        WriteFile(folder + QStringLiteral("/release.json"), release.ToJson());
        WriteFile(folder + QStringLiteral("/image.bin"), image);
    }

    Service::PackageResult Download(std::shared_ptr<HttpClient> client = nullptr) {
        Service service(client ? client : Client(), local_->path(), factory_);
        return TaskWaiter::Wait(service.DownloadLatestAsync({}));
    }

    // The diagnostic is compared too, and leaving it out requires it to be empty. Listing a folder
    // that does not exist gives an empty list, so a failure before the downloads folder is created
    // passes as well.
    void ExpectFailureLeavingNothing(const Service::PackageResult& result, const QString& code,
                                     const QString& diagnostic = {}) {
        QVERIFY(!result.IsSuccess());
        QCOMPARE(result.ErrorCode(), code);
        QCOMPARE(result.Diagnostic(), diagnostic);
        QCOMPARE(QDir(Downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Compares field by field so that a failure names the differing value. Both packages need an
    // image list, since the pointers are followed unchecked.
    static void ComparePackages(const FirmwarePackage& a, const FirmwarePackage& b) {
        QCOMPARE(a.Id(), b.Id());
        QCOMPARE(a.DisplayName(), b.DisplayName());
        QCOMPARE(a.Version(), b.Version());
        QCOMPARE(a.Chip(), b.Chip());
        QCOMPARE(a.IsFactory(), b.IsFactory());
        QCOMPARE(*a.Images(), *b.Images());
    }

    BackendStandIn standIn_;
    std::unique_ptr<QTemporaryDir> local_;
    QString factory_;
    QByteArray image_;
};

// Creates a QCoreApplication, whose event loop is enough for the network and timers, so no display
// is needed. The moc include after it is required because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestRemoteFirmwareDownload)
#include "tst_RemoteFirmwareDownload.moc"
