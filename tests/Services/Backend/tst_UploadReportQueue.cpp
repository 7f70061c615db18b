#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/TarnwickApiClient.h"
#include "Services/Backend/UploadReportQueue.h"
#include "Services/Json/JsonError.h"
#include "Support/BackendStandIn.h"
#include "Support/MemorySessionStore.h"
#include "Support/TaskWaiter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>

using namespace Tarnwick::Services;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::MemorySessionStore;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

namespace {

const QString Email = QStringLiteral("owner@example.com");

// Pads the number to two decimal digits, so 7 gives 24:6F:28:00:00:07 and 50 gives
// 24:6F:28:00:00:50. Tests use the number as the identity of a report, so keep it within 0 to 99
// for an address of the usual length.
QString MacOf(int number) {
    return QStringLiteral("24:6F:28:00:00:%1").arg(number, 2, 10, QLatin1Char('0'));
}

// A missing file and an empty one both read as empty bytes, so a comparison with "[]" also proves
// that the file exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data folder starts out empty, so the folder of the queue file has to be created before a
// test can plant a file in it.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The queued reports as the file holds them; fails the test when the file is not a well-formed queue. A
// report without a time keeps none.
QJsonArray QueuedReports(const QString& path) {
    const QByteArray content = ReadFile(path);
    // The pattern fixes the member order, allows no white space, and wants lower-case ids and
    // times in UTC with exactly three decimals, or an empty time. Texts may not contain a quote,
    // not even an escaped one, so a test with such texts has to parse the file itself.
    static const QRegularExpression report(QStringLiteral(
        "\\{\"Id\":\"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\",\"Email\":\"[^\"]*\","
        "\"MacAddress\":\"[^\"]*\",\"FirmwareVersion\":\"[^\"]*\","
        "\"CreatedAt\":\"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\+00:00)?\"\\}"));
    // Both %1 places receive the whole report pattern: one report, then any number of reports led
    // by a comma. The outer group is optional, so "[]" counts as a well-formed empty queue.
    static const QRegularExpression queue(QStringLiteral("^\\[(%1(,%1)*)?\\]$").arg(report.pattern()));
    // A file that does not match, a missing one included, gives a warning and an empty array, so a
    // caller that expects reports fails on its own comparison.
    if (!queue.match(QString::fromUtf8(content)).hasMatch()) {
        qWarning("not a well-formed queue: %s", content.left(300).constData());
        return {};
    }
    return QJsonDocument::fromJson(content).array();
}

// A member that is absent or not a string gives an empty text instead of being skipped, so the
// list keeps the length and order of the reports.
QStringList MacsOf(const QJsonArray& reports, const QString& member = QStringLiteral("MacAddress")) {
    QStringList macs;
    for (const QJsonValue& report : reports)
        macs.append(report[member].toString());
    return macs;
}

} // namespace

// Qt Test calls the private slots by name: init before every test and every data row, and a slot
// ending in _data to fill the table for the slot of the same name. A renamed test must therefore
// have its _data slot renamed with it.
class TestUploadReportQueue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString())); }

    void init() {
        // Removes any fault the previous test left, which would otherwise answer this test's
        // uploads too.
        standIn_.Reset();
        // Replacing the QTemporaryDir deletes the previous folder with its files, so each row
        // starts without a queue file.
        dataFolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dataFolder_->isValid());
        sessionStore_ = std::make_shared<MemorySessionStore>();
        httpClient_ = std::make_shared<HttpClient>(standIn_.BaseUrl());
        // No application version is passed here. Tests that depend on a change of version build
        // their queue through ReplaceQueue.
        queue_ = std::make_unique<UploadReportQueue>(
            std::make_shared<TarnwickApiClient>(httpClient_, sessionStore_), dataFolder_->path());
        // Each test tells its reports apart from those of earlier tests by their firmware version.
        version_ = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('/') +
                   QString::fromLatin1(QTest::currentDataTag());
    }

    void queueFileLivesInItsFolderOfTheDataFolder() {
        QCOMPARE(queue_->QueueFilePath(),
                 QDir(dataFolder_->path())
                     .filePath(UploadReportQueue::ReportQueueFolderName + QLatin1Char('/') +
                               UploadReportQueue::ReportQueueFileName));
    }

    void firstReportWithTheBackendUp() {
        sessionStore_->token = QStringLiteral("tok");
        Enqueue(1);
        // An emptied queue stays on disk as an empty array; the file is not deleted.
        QCOMPARE(ReadFile(queue_->QueueFilePath()), QByteArray("[]"));
        QCOMPARE(UploadedMacs(), QStringList{MacOf(1)});
    }

    // Enqueue returns normally although the upload fails, so a backend that is down is no error to
    // the caller. The fourth report's own flush then sends the three waiting ones ahead of it.
    void reportsWaitWhileTheBackendIsDownAndGoOldestFirst() {
        BackendDown();
        Enqueue(1);
        Enqueue(2);
        Enqueue(3);
        const QJsonArray queued = QueuedReports(queue_->QueueFilePath());
        QCOMPARE(MacsOf(queued), QStringList({MacOf(1), MacOf(2), MacOf(3)}));
        QCOMPARE(MacsOf(queued, QStringLiteral("Email")), QStringList({Email, Email, Email}));
        QCOMPARE(UploadedMacs(), QStringList());

        standIn_.Reset();
        Enqueue(4);
        QCOMPARE(UploadedMacs(), QStringList({MacOf(1), MacOf(2), MacOf(3), MacOf(4)}));
        QCOMPARE(ReadFile(queue_->QueueFilePath()), QByteArray("[]"));
    }

    void aRefusedReportStaysWithThoseAfterIt() {
        BackendDown();
        Enqueue(1);
        Enqueue(2);
        Enqueue(3);
        const QJsonArray before = QueuedReports(queue_->QueueFilePath());
        standIn_.Reset();
        // Only report 2 is refused. Report 1 goes through, and the flush leaves 2 and 3 in the
        // file.
        standIn_.SetFault({{"route", "reportUpload"}, {"fault", "rejectReport"}, {"macAddress", MacOf(2)}});

        TaskWaiter::Wait(queue_->FlushAsync({}));

        QCOMPARE(UploadedMacs(), QStringList{MacOf(1)});
        const QJsonArray kept = QueuedReports(queue_->QueueFilePath());
        // Compares whole reports and not just addresses, so the ids and creation times must
        // survive the rewrite as well.
        QCOMPARE(kept, QJsonArray({before[1], before[2]}));
    }

    // The first row holds no value, which means no file at all; the others hold the exact bytes of
    // a file that counts as an empty queue.
    void emptyQueueUploadsAndWritesNothing_data() {
        QTest::addColumn<std::optional<QByteArray>>("content");
        QTest::newRow("no file") << std::optional<QByteArray>();
        QTest::newRow("empty array") << std::optional<QByteArray>("[]");
        QTest::newRow("null") << std::optional<QByteArray>("null");
        QTest::newRow("null among white space") << std::optional<QByteArray>(" null\n");
    }
    void emptyQueueUploadsAndWritesNothing() {
        QFETCH(std::optional<QByteArray>, content);
        if (content)
            WriteFile(queue_->QueueFilePath(), *content);
        // Taken before the flush, because a rewrite with the same bytes would show only in the
        // modification time.
        const QDateTime modified = QFileInfo(queue_->QueueFilePath()).lastModified();

        TaskWaiter::Wait(queue_->FlushAsync({}));

        QCOMPARE(standIn_.Requests().size(), 0);
        QCOMPARE(QFileInfo::exists(queue_->QueueFilePath()), content.has_value());
        // Without a queue file, the flush must not even create the folder for it.
        QCOMPARE(QFileInfo::exists(QFileInfo(queue_->QueueFilePath()).path()), content.has_value());
        if (content) {
            QCOMPARE(ReadFile(queue_->QueueFilePath()), *content);
            QCOMPARE(QFileInfo(queue_->QueueFilePath()).lastModified(), modified);
        }
    }

    // The file holds null and not an array, so the first report has to turn it into a proper array
    // instead of being appended to it.
    void nullQueueIsReplacedByTheNextReport() {
        WriteFile(queue_->QueueFilePath(), "null");
        BackendDown();
        Enqueue(1);
        QCOMPARE(MacsOf(QueuedReports(queue_->QueueFilePath())), QStringList{MacOf(1)});
    }

    // A queue file cut in half by a crash (or damaged otherwise) is kept aside under a name with the time,
    // and the new report starts a new queue instead of being refused.
    void unreadableQueueIsKeptAsideAndANewOneStarted_data() {
        // Three different kinds of damage: text that is no complete JSON, valid JSON that is not
        // an array, and no bytes at all. The last differs from a missing file, which is simply an
        // empty queue.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut in half") << QByteArray("[{\"Id\":");
        QTest::newRow("an object") << QByteArray("{}");
        QTest::newRow("empty file") << QByteArray();
    }
    void unreadableQueueIsKeptAsideAndANewOneStarted() {
        QFETCH(QByteArray, content);
        WriteFile(queue_->QueueFilePath(), content);
        BackendDown();
        // Also an assertion: Qt Test fails the test if the announced warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));

        Enqueue(1);
        // The second report shows that the new queue is itself readable: it joins the first one,
        // and the count below still finds a single file kept aside.
        Enqueue(2);

        QCOMPARE(MacsOf(QueuedReports(queue_->QueueFilePath())), QStringList({MacOf(1), MacOf(2)}));
        const QFileInfo queueFile(queue_->QueueFilePath());
        // The trailing wildcard stands for the time in the name, which the test cannot know.
        const QStringList kept = queueFile.dir().entryList(
            {queueFile.fileName() + UploadReportQueue::UnreadableSuffix + QStringLiteral("*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadFile(queueFile.dir().filePath(kept.first())), content);
    }

    // One damaged report between two good ones, in the queue or among the set-aside reports offered again:
    // it costs at most itself, never the file. A report without an id of its own is kept under a new one;
    // unknown members are ignored; a member of another JSON type, or a value the queue cannot write back,
    // leaves the report out with a warning.
    void damagedReportCostsOnlyItself_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<bool>("kept");
        // The fragments up to the version end in a comma and the time does not, so a row can be
        // joined from them in file order. A row that leaves out the time has to write its version
        // without the comma.
        const QByteArray id =
            "\"Id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "\",";
        const QByteArray email = "\"Email\":\"" + Email.toLatin1() + "\",";
        const QByteArray mac = "\"MacAddress\":\"" + MacOf(50).toLatin1() + "\",";
        // The version depends on the row being run, which is not known while the table is filled,
        // so a placeholder stands here until the test replaces it.
        const QByteArray version = "\"FirmwareVersion\":\"%version\",";
        const QByteArray time = "\"CreatedAt\":\"2026-01-01T00:00:00.000+00:00\"";
        // Each row gives the members of one damaged report and whether it is kept. In the last
        // row, midnight on 1 January of year 1 at +01:00 is 23:00 UTC on the day before, which
        // falls outside the years the queue can write.
        const QList<std::tuple<const char*, QByteArray, bool>> rows = {
            {"no Id", email + mac + version + time, true},
            {"empty Id", "\"Id\":\"\"," + email + mac + version + time, true},
            {"null Id", "\"Id\":null," + email + mac + version + time, true},
            {"nil Id", "\"Id\":\"00000000-0000-0000-0000-000000000000\"," + email + mac + version + time,
             true},
            {"unknown members", id + email + mac + version + time + ",\"Extra\":{\"a\":[1]},\"Id2\":5", true},
            {"no CreatedAt", id + email + mac + "\"FirmwareVersion\":\"%version\"", true},
            {"Id of another type", "\"Id\":5," + email + mac + version + time, false},
            {"Id not a GUID", "\"Id\":\"report-1\"," + email + mac + version + time, false},
            {"Email of another type", id + "\"Email\":5," + mac + version + time, false},
            {"MacAddress of another type", id + email + "\"MacAddress\":[]," + version + time, false},
            {"FirmwareVersion of another type", id + email + mac + "\"FirmwareVersion\":true," + time, false},
            {"CreatedAt of another type", id + email + mac + version + "\"CreatedAt\":{}", false},
            {"CreatedAt not a time", id + email + mac + version + "\"CreatedAt\":\"yesterday\"", false},
            {"CreatedAt before the year 1 in UTC",
             id + email + mac + version + "\"CreatedAt\":\"0001-01-01T00:00:00.000+01:00\"", false},
        };
        // Every kind of damage runs twice, once in the queue file and once among the set-aside
        // reports. The two extra rows are array elements that are no objects at all.
        for (const QString& file : {QStringLiteral("queue"), QStringLiteral("set aside")}) {
            for (const auto& [name, members, kept] : rows)
                QTest::addRow("%s: %s", qPrintable(file), name) << file << '{' + members + '}' << kept;
            QTest::addRow("%s: not an object", qPrintable(file)) << file << QByteArray("5") << false;
            QTest::addRow("%s: null", qPrintable(file)) << file << QByteArray("null") << false;
        }
    }
    void damagedReportCostsOnlyItself() {
        QFETCH(QString, file);
        QFETCH(QByteArray, members);
        QFETCH(bool, kept);
        const QByteArray damaged = QByteArray(members).replace("%version", version_.toUtf8());
        const QString path =
            file == QStringLiteral("queue") ? queue_->QueueFilePath() : queue_->RefusedReportsFilePath();
        // The damaged report stands second of three, which is why the warning awaited below speaks
        // of report 2: positions count from one.
        WriteFile(path, '[' + ReportJson(1) + ',' + damaged + ',' + ReportJson(2) + ']');
        // Set-aside reports are offered again only after a change of version, so the rows that
        // plant the damage among them need a queue with a new one.
        ReplaceQueue(QStringLiteral("1.1"));
        BackendDown();
        if (!kept)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Report 2 of .* was left out")));

        Enqueue(3);

        // A kept report holds its place between its neighbours, and the new report comes last,
        // also when the earlier ones come from the set-aside file.
        const QStringList expected = kept ? QStringList({MacOf(1), MacOf(50), MacOf(2), MacOf(3)})
                                          : QStringList({MacOf(1), MacOf(2), MacOf(3)});
        QCOMPARE(MacsOf(QueuedReports(queue_->QueueFilePath())), expected);
        const QFileInfo folder(path);
        QCOMPARE(folder.dir().entryList(
                     {QStringLiteral("*") + UploadReportQueue::UnreadableSuffix + QStringLiteral("*")}),
                 QStringList());
        // With the backend up again, the repaired report must be uploaded like the others, which
        // shows that what was kept is usable and not just present.
        standIn_.Reset();
        TaskWaiter::Wait(queue_->FlushAsync({}));
        QCOMPARE(UploadedMacs(), expected);
        QCOMPARE(ReadFile(queue_->QueueFilePath()), QByteArray("[]"));
        QVERIFY(!QFileInfo::exists(queue_->RefusedReportsFilePath()));
    }

    // Whatever the queue holds, read from an older file or queued now, it writes so that it reads it back
    // unchanged: the file's reports are written again byte for byte when the next report is added.
    void whatTheQueueWritesItReadsBack_data() {
        // A row fills one of the two columns. stored is the text of one report planted in the
        // file; queued holds the email, MAC address and firmware version of a report queued
        // through the API.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("queued");
        const QByteArray rest = "\"Email\":\"a@example.com\",\"MacAddress\":\"m\",\"FirmwareVersion\":\"v\"";
        QTest::newRow("no Id") << '{' + rest + '}' << QStringList();
        QTest::newRow("nil Id") << "{\"Id\":\"00000000-0000-0000-0000-000000000000\"," + rest + '}'
                                << QStringList();
        QTest::newRow("braced upper-case Id")
            << "{\"Id\":\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\"," + rest + '}' << QStringList();
        QTest::newRow("no members") << QByteArray("{}") << QStringList();
        // The two ends of the range, a time with a fourth decimal and an offset, and one without
        // an offset. The third crosses a month in UTC: 01:30 on 1 March at +02:30 is 23:00 on 28
        // February.
        for (const char* time : {"0001-01-01T00:00:00.000Z", "9999-12-31T23:59:59.999+00:00",
                                 "2026-03-01T01:30:00.1234+02:30", "2026-03-01T01:30:00"})
            QTest::addRow("CreatedAt %s", time)
                << "{\"Id\":\"" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "\"," + rest +
                       ",\"CreatedAt\":\"" + time + "\"}"
                << QStringList();
        // Three empty strings still make a list of three, so the test queues this report; an empty
        // list would mean nothing to queue.
        QTest::newRow("empty texts") << QByteArray() << QStringList({QString(), QString(), QString()});
        QTest::newRow("texts JSON escapes")
            << QByteArray()
            << QStringList({QStringLiteral("\"quoted\" \\ / \n\t\x01"), QStringLiteral("24:6F:28:AA:BB:CC"),
                            QStringLiteral("2.1 \u00e9\u4e2d\U0001F600")});
        // A lone surrogate has no valid UTF-8 form, and the last text begins with a null
        // character, so both must get through the file without being replaced or cut short.
        QTest::newRow("lone surrogate")
            << QByteArray()
            << QStringList({QString(QChar(0xD800)), QString(QChar(0xDFFF)), QStringLiteral("\u0000x")});
    }
    void whatTheQueueWritesItReadsBack() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, queued);
        if (!stored.isEmpty())
            WriteFile(queue_->QueueFilePath(), '[' + stored + ']');
        BackendDown();
        if (!queued.isEmpty())
            TaskWaiter::Wait(queue_->EnqueueAndFlushAsync(queued[0], queued[1], queued[2], {}));
        Enqueue(1);
        // By now a planted report has been read and written once, and any missing id has been
        // filled in. From here on nothing about it may change.
        const QByteArray written = ReadFile(queue_->QueueFilePath());

        Enqueue(2);

        const QByteArray rewritten = ReadFile(queue_->QueueFilePath());
        // Dropping the closing bracket and adding a comma turns "[A,B]" into "[A,B,", which must
        // be the start of "[A,B,C]". Any change to an earlier report breaks this prefix.
        QVERIFY2(rewritten.startsWith(written.chopped(1) + ','),
                 qPrintable(QString::fromUtf8(written + '\n' + rewritten)));
        // Parsed directly, because the pattern in QueuedReports does not accept the escaped quotes
        // that some rows contain.
        const QJsonArray reports = QJsonDocument::fromJson(rewritten).array();
        QCOMPARE(reports.size(), 3);
        if (!queued.isEmpty()) {
            QCOMPARE(reports[0]["Email"].toString(), queued[0]);
            QCOMPARE(reports[0]["MacAddress"].toString(), queued[1]);
            QCOMPARE(reports[0]["FirmwareVersion"].toString(), queued[2]);
        }
        const QFileInfo queueFile(queue_->QueueFilePath());
        QCOMPARE(queueFile.dir().entryList(
                     {QStringLiteral("*") + UploadReportQueue::UnreadableSuffix + QStringLiteral("*")}),
                 QStringList());
    }

    // A report the backend refuses for good would otherwise hold back every later report for ever.
    void reportRefusedForGoodIsSetAsideAndTheRestGoOn_data() {
        // For a status that sets the report aside, report 3 must be accepted after it. For one
        // that may pass, the flush stops at report 2 and report 3 waits behind it.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("400") << 400 << true;
        QTest::newRow("403") << 403 << true;
        QTest::newRow("422") << 422 << true;
        QTest::newRow("401 may pass after a new sign-in") << 401 << false;
        QTest::newRow("408 may pass later") << 408 << false;
        QTest::newRow("429 may pass later") << 429 << false;
        QTest::newRow("503 may pass later") << 503 << false;
    }
    void reportRefusedForGoodIsSetAsideAndTheRestGoOn() {
        QFETCH(int, status);
        QFETCH(bool, setAside);
        BackendDown();
        Enqueue(1);
        Enqueue(2);
        Enqueue(3);
        const QJsonArray before = QueuedReports(queue_->QueueFilePath());
        standIn_.Reset();
        standIn_.SetFault({{"route", "reportUpload"},
                           {"fault", "rejectReport"},
                           {"macAddress", MacOf(2)},
                           {"status", status}});

        TaskWaiter::Wait(queue_->FlushAsync({}));

        if (setAside) {
            QCOMPARE(UploadedMacs(), QStringList({MacOf(1), MacOf(3)}));
            QCOMPARE(QueuedReports(queue_->QueueFilePath()), QJsonArray());
            // The set-aside file has the same format as the queue, and the report moves into it
            // unchanged, with its id and time.
            QCOMPARE(QueuedReports(queue_->RefusedReportsFilePath()), QJsonArray{before[1]});
        } else {
            QCOMPARE(UploadedMacs(), QStringList{MacOf(1)});
            QCOMPARE(QueuedReports(queue_->QueueFilePath()), QJsonArray({before[1], before[2]}));
            QVERIFY(!QFileInfo::exists(queue_->RefusedReportsFilePath()));
        }
    }

    // A backend that refuses everything for a while (a moved route, a stricter validator) must not move the
    // whole queue aside: only a refused report followed by an accepted one is a report of its own fault.
    void reportsRefusedWithNoLaterAcceptanceStayQueued_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QStringList>("uploaded");
        QTest::addColumn<QList<int>>("queued");
        for (const int status : {400, 403, 404, 422})
            QTest::addRow("every report refused with %d", status)
                << QJsonObject{{"route", "reportUpload"}, {"fault", "status"}, {"status", status}}
                << QStringList() << QList<int>{1, 2, 3};
        QTest::newRow("the last report refused") << QJsonObject{{"route", "reportUpload"},
                                                                {"fault", "rejectReport"},
                                                                {"macAddress", MacOf(3)},
                                                                {"status", 400}}
                                                 << QStringList({MacOf(1), MacOf(2)}) << QList<int>{3};
    }
    void reportsRefusedWithNoLaterAcceptanceStayQueued() {
        QFETCH(QJsonObject, fault);
        QFETCH(QStringList, uploaded);
        QFETCH(QList<int>, queued);
        QueueWhileDown({1, 2, 3});
        // Has to follow QueueWhileDown, whose closing Reset would clear the fault.
        standIn_.SetFault(fault);

        TaskWaiter::Wait(queue_->FlushAsync({}));

        QCOMPARE(UploadedMacs(), uploaded);
        QStringList queuedMacs;
        for (const int number : queued)
            queuedMacs.append(MacOf(number));
        QCOMPARE(MacsOf(QueuedReports(queue_->QueueFilePath())), queuedMacs);
        QVERIFY(!QFileInfo::exists(queue_->RefusedReportsFilePath()));
    }

    // Reports set aside by one version are offered once more by the next one, whose backend may take them.
    void setAsideReportsAreOfferedAgainOnceAfterAVersionChange() {
        SetAsideWithVersion(QStringLiteral("1.0"), 2);
        QCOMPARE(MacsOf(QueuedReports(queue_->RefusedReportsFilePath())), QStringList{MacOf(2)});

        // A new queue object with the same version must not offer report 2 again, so a mere
        // restart changes nothing.
        ReplaceQueue(QStringLiteral("1.0"));
        TaskWaiter::Wait(queue_->FlushAsync({}));
        QCOMPARE(UploadedMacs(), QStringList({MacOf(1), MacOf(3)}));

        ReplaceQueue(QStringLiteral("1.1"));
        standIn_.SetFault({{"route", "reportUpload"},
                           {"fault", "rejectReport"},
                           {"macAddress", MacOf(2)},
                           {"status", 400}});
        // Under 1.1, report 2 is offered and refused again. Report 4 is the later acceptance that
        // sends it back to the set-aside file; without one it would stay in the queue.
        Enqueue(4);
        QCOMPARE(UploadedMacs(), QStringList({MacOf(1), MacOf(3), MacOf(4)}));
        QCOMPARE(MacsOf(QueuedReports(queue_->RefusedReportsFilePath())), QStringList{MacOf(2)});

        standIn_.Reset();
        // The backend would take report 2 now, but version 1.1 has already used its one offer, so
        // it stays set aside.
        Enqueue(5);
        QCOMPARE(UploadedMacs(), QStringList({MacOf(1), MacOf(3), MacOf(4), MacOf(5)}));
        QCOMPARE(MacsOf(QueuedReports(queue_->RefusedReportsFilePath())), QStringList{MacOf(2)});

        ReplaceQueue(QStringLiteral("1.2"));
        TaskWaiter::Wait(queue_->FlushAsync({}));
        // Report 2 comes last because the list follows the order in which the backend accepted the
        // reports, not their numbers.
        QCOMPARE(UploadedMacs(), QStringList({MacOf(1), MacOf(3), MacOf(4), MacOf(5), MacOf(2)}));
        QVERIFY(!QFileInfo::exists(queue_->RefusedReportsFilePath()));
        QCOMPARE(ReadFile(queue_->QueueFilePath()), QByteArray("[]"));
    }

    void setAsideReportsAreOfferedAgainWithinTheBound_data() {
        QTest::addColumn<int>("setAside");
        // Three cases: everything fits, one report too many because the new one needs a place, and
        // far more than the queue can hold.
        QTest::newRow("a few") << 3;
        QTest::newRow("exactly the bound") << int(UploadReportQueue::MaxPendingReports);
        QTest::newRow("many") << 5 * int(UploadReportQueue::MaxPendingReports);
    }

    // After a version change the set-aside reports fill what room the queue has after the new report, oldest
    // first; the rest stay set aside, in order. The queue never grows beyond its bound, so a later report
    // never finds it moved aside with the new report in it.
    void setAsideReportsAreOfferedAgainWithinTheBound() {
        QFETCH(int, setAside);
        const QString refusedPath = queue_->RefusedReportsFilePath();
        SeedQueue(refusedPath, setAside);
        const QStringList seededIds = MacsOf(QueuedReports(refusedPath), QStringLiteral("Id"));
        QCOMPARE(seededIds.size(), setAside);
        ReplaceQueue(QStringLiteral("1.1"));
        BackendDown();

        Enqueue(1);

        // One place is reserved for the new report. With 3 set aside, all 3 are offered and the
        // queue holds 4; with exactly the bound set aside, one stays behind.
        const qsizetype offered = std::min<qsizetype>(setAside, UploadReportQueue::MaxPendingReports - 1);
        const QJsonArray queued = QueuedReports(queue_->QueueFilePath());
        QCOMPARE(queued.size(), offered + 1);
        // Compared by id, because the seeded MAC addresses repeat after every hundred reports.
        QCOMPARE(MacsOf(queued, QStringLiteral("Id")).mid(0, offered), seededIds.mid(0, offered));
        QCOMPARE(queued.last()["MacAddress"].toString(), MacOf(1));
        QVERIFY(QFileInfo(queue_->QueueFilePath()).size() <= UploadReportQueue::MaxPendingBytes);
        if (offered == setAside)
            QVERIFY(!QFileInfo::exists(refusedPath));
        else
            QCOMPARE(MacsOf(QueuedReports(refusedPath), QStringLiteral("Id")), seededIds.mid(offered));

        // The next report finds the queue within its bound: at worst it overflows alone, and the report
        // before it stays queued.
        const bool full = offered + 1 == UploadReportQueue::MaxPendingReports;
        // The warning is announced only when it is due, since an announced message that does not
        // come fails the test.
        if (full)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("over the report queue's bound")));
        Enqueue(2);
        const QJsonArray after = QueuedReports(queue_->QueueFilePath());
        QCOMPARE(after.size(), std::min<qsizetype>(offered + 2, UploadReportQueue::MaxPendingReports));
        // Seeded reports carry the version "seed", so filtering by version_ leaves just the two
        // reports this test queued.
        QStringList ownMacs;
        for (const QJsonValue& report : after)
            if (report["FirmwareVersion"].toString() == version_)
                ownMacs.append(report["MacAddress"].toString());
        QCOMPARE(ownMacs, full ? QStringList{MacOf(1)} : QStringList({MacOf(1), MacOf(2)}));
        const QFileInfo queueFile(queue_->QueueFilePath());
        QVERIFY(
            queueFile.dir()
                .entryList({queueFile.fileName() + UploadReportQueue::OverBoundSuffix + QStringLiteral("*")})
                .isEmpty());
        // The second report must not draw further reports out of the set-aside file.
        if (offered < setAside)
            QCOMPARE(MacsOf(QueuedReports(refusedPath), QStringLiteral("Id")), seededIds.mid(offered));
    }

    // Reports over the bound are kept in a file of their own, with a warning, and the queue stays within it.
    void reportsOverTheBoundAreSetAsideUnsent() {
        // Leaves room for exactly one more report, so report 1 is queued and reports 2 and 3 go
        // over the bound.
        SeedQueue(queue_->QueueFilePath(), int(UploadReportQueue::MaxPendingReports) - 1);
        BackendDown();
        const QRegularExpression overBound(QStringLiteral("over the report queue's bound"));
        // Each announcement covers one message, so the two reports over the bound need two of
        // them.
        QTest::ignoreMessage(QtWarningMsg, overBound);
        QTest::ignoreMessage(QtWarningMsg, overBound);

        Enqueue(1);
        Enqueue(2);
        Enqueue(3);

        const QJsonArray queued = QueuedReports(queue_->QueueFilePath());
        QCOMPARE(queued.size(), UploadReportQueue::MaxPendingReports);
        QCOMPARE(queued.last()["MacAddress"].toString(), MacOf(1));
        QCOMPARE(MacsOf(QueuedReports(queue_->OverflowReportsFilePath())), QStringList({MacOf(2), MacOf(3)}));
        QVERIFY(QFileInfo(queue_->QueueFilePath()).size() <= UploadReportQueue::MaxPendingBytes);
    }

    // A queue file an older version let grow beyond the bound is kept whole and unread, and a new queue
    // starts.
    void queueFileBeyondTheBoundIsKeptAsideWhole() {
        const QString path = queue_->QueueFilePath();
        // A seeded report takes 174 bytes and a comma, so one for every 150 bytes of the bound
        // gives a file about a sixth too large. Shortening the seeded text below 150 bytes would
        // defeat this, which the size check below guards.
        SeedQueue(path, int(UploadReportQueue::MaxPendingBytes / 150));
        const QByteArray seeded = ReadFile(path);
        QVERIFY(seeded.size() > UploadReportQueue::MaxPendingBytes);
        BackendDown();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept unsent as")));

        Enqueue(1);

        QCOMPARE(MacsOf(QueuedReports(path)), QStringList{MacOf(1)});
        const QFileInfo queueFile(path);
        const QStringList kept = queueFile.dir().entryList(
            {queueFile.fileName() + UploadReportQueue::OverBoundSuffix + QStringLiteral("*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadFile(queueFile.dir().filePath(kept.first())), seeded);
    }

    // Two instances of the application queue reports into one data folder at the same time; the lock on the
    // queue file keeps every report either of them acknowledged.
    void twoProcessesQueueingAtOnceLoseNoReport() {
        constexpr int ReportsEach = 40;
        QList<QProcess*> writers;
        for (int writer = 0; writer < 2; ++writer) {
            auto* process = new QProcess(this);
            process->start(QStringLiteral(TARNWICK_QUEUE_WRITER_HELPER),
                           {dataFolder_->path(), QString::number(ReportsEach)});
            QVERIFY2(process->waitForStarted(30000), qPrintable(process->errorString()));
            writers.append(process);
        }
        // Waiting begins only after both writers have been started, so that their work can
        // overlap.
        for (QProcess* process : writers) {
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitCode(), 0);
            // The last line a writer prints is compared with the number of reports it was asked
            // for, so the file is checked against work that is known to be complete.
            QCOMPARE(process->readAllStandardOutput().trimmed().split('\n').last(),
                     QByteArray::number(ReportsEach));
        }

        QStringList versions =
            MacsOf(QueuedReports(queue_->QueueFilePath()), QStringLiteral("FirmwareVersion"));
        // The total shows that no report was lost. Removing duplicates must not lower it, which
        // shows that none was written twice in place of another.
        QCOMPARE(versions.size(), 2 * ReportsEach);
        versions.removeDuplicates();
        QCOMPARE(versions.size(), 2 * ReportsEach);
    }

    void reportsQueuedTogetherAreEachUploadedOnce() {
        // A QCoro task starts running when it is called, so both calls are under way before the
        // loop below waits for the first.
        std::vector<QCoro::Task<void>> callers;
        for (int number = 1; number <= 2; ++number)
            callers.push_back(queue_->EnqueueAndFlushAsync(Email, MacOf(number), version_, {}));
        for (auto& caller : callers)
            TaskWaiter::Wait(std::move(caller));

        QStringList uploaded = UploadedMacs();
        // Sorted because either of the two may arrive first; what matters is that each arrives
        // once.
        uploaded.sort();
        QCOMPARE(uploaded, QStringList({MacOf(1), MacOf(2)}));
        QCOMPARE(ReadFile(queue_->QueueFilePath()), QByteArray("[]"));
    }

    void cancelledFlushKeepsEveryReport() {
        // The stalled upload keeps the flush waiting until the token cancels it after half a
        // second.
        standIn_.SetFault({{"route", "reportUpload"}, {"fault", "stall"}});
        CancellationTokenSource caller;
        caller.CancelAfter(500ms);

        QVERIFY_THROWS_EXCEPTION(OperationCanceledError, TaskWaiter::Wait(queue_->EnqueueAndFlushAsync(
                                                             Email, MacOf(1), version_, caller.Token())));

        // The report is still in the file, so it must have been stored before its upload ended,
        // and cancelling the flush does not take it back.
        QCOMPARE(MacsOf(QueuedReports(queue_->QueueFilePath())), QStringList{MacOf(1)});
    }

    void leftoverTemporaryFileIsRemoved() {
        // Plants the remains of an interrupted write next to a queue file that does not exist. The
        // next report must neither read them as a queue nor leave them behind.
        WriteFile(queue_->QueueFilePath() + UploadReportQueue::TempSuffix, "[{\"Id\":\"half-writ");
        BackendDown();
        Enqueue(1);
        QCOMPARE(MacsOf(QueuedReports(queue_->QueueFilePath())), QStringList{MacOf(1)});
        QVERIFY(!QFileInfo::exists(queue_->QueueFilePath() + UploadReportQueue::TempSuffix));
    }

    // A real writer process is killed while its temporary file exists, that is in the middle of a write.
    // The queue file must then hold the old or the new queue, never a part of one.
    void writerKilledMidWriteLeavesAWholeQueue() {
        const QString path = queue_->QueueFilePath();
        // Within the queue's bound after the rounds' reports, so every write rewrites the whole file.
        const int SeededReports = int(UploadReportQueue::MaxPendingReports) - 20;
        // Leaves 20 free places. Six rounds that add at most two reports each need no more than
        // 12, so the bound is not reached during the test.
        SeedQueue(path, SeededReports);

        int killedMidWrite = 0;
        qsizetype lastCount = SeededReports;
        for (int round = 0; round < 6; ++round) {
            // What the previous kill left behind would make WaitForTempFile return at once, before
            // the new writer has begun to write.
            for (const QString& leftover : TempFiles(path))
                QFile::remove(leftover);
            QProcess writer;
            writer.start(QStringLiteral(TARNWICK_QUEUE_WRITER_HELPER), {dataFolder_->path()});
            QVERIFY2(writer.waitForStarted(30000), qPrintable(writer.errorString()));
            if (WaitForTempFile(path, writer))
                ::kill(pid_t(writer.processId()), SIGKILL);
            else
                writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            // A temporary file that outlives its writer shows that the kill landed before the
            // write was finished.
            if (!TempFiles(path).isEmpty())
                ++killedMidWrite;

            const QJsonArray queued = QueuedReports(path);
            // The count may not fall, and may grow by two at most before the kill takes effect. A
            // torn file reads as an empty array in QueuedReports, so it fails here with a count of
            // 0.
            QVERIFY2(queued.size() >= lastCount && queued.size() <= lastCount + 2,
                     qPrintable(QStringLiteral("%1 reports after %2").arg(queued.size()).arg(lastCount)));
            lastCount = queued.size();
        }
        // If every kill came too early or too late, the rounds above would have proved nothing
        // about interrupted writes.
        QVERIFY2(killedMidWrite > 0, "no kill landed in the middle of a write");
    }

private:
    // Returns once the report is stored and the flush that follows has ended, whether or not
    // anything was uploaded.
    void Enqueue(int number) {
        TaskWaiter::Wait(queue_->EnqueueAndFlushAsync(Email, MacOf(number), version_, {}));
    }

    void BackendDown() {
        standIn_.SetFault({{"route", "reportUpload"}, {"fault", "status"}, {"status", 503}});
    }

    // Ends with Reset, so the backend accepts uploads again afterwards; a test that wants another
    // fault must set it after this call.
    void QueueWhileDown(const QList<int>& numbers) {
        BackendDown();
        for (const int number : numbers)
            Enqueue(number);
        standIn_.Reset();
    }

    // A queue of this test's data folder run by the given version of the application.
    void ReplaceQueue(const QString& applicationVersion) {
        // The new queue shares the folder, session and HTTP client with the old one, so whatever
        // it knows of earlier reports comes from the files.
        queue_ = std::make_unique<UploadReportQueue>(
            std::make_shared<TarnwickApiClient>(httpClient_, sessionStore_), dataFolder_->path(),
            applicationVersion);
    }

    // Reports 1 to 3 flushed by the given version while the backend refuses report `refused` for good.
    void SetAsideWithVersion(const QString& applicationVersion, int refused) {
        // `refused` has to be 1 or 2: report 3 has no later report whose acceptance would cause it
        // to be set aside.
        ReplaceQueue(applicationVersion);
        QueueWhileDown({1, 2, 3});
        standIn_.SetFault({{"route", "reportUpload"},
                           {"fault", "rejectReport"},
                           {"macAddress", MacOf(refused)},
                           {"status", 400}});
        TaskWaiter::Wait(queue_->FlushAsync({}));
        standIn_.Reset();
    }

    // The MAC addresses of this test's reports that the backend accepted, in the order it received them.
    QStringList UploadedMacs() {
        const HttpResponse response = TaskWaiter::Wait(httpClient_->SendAsync(
            QByteArrayLiteral("GET"), QStringLiteral("_test/accounts"), std::nullopt, QString(), {}));
        QStringList macs;
        for (const QJsonValue& report : QJsonDocument::fromJson(response.Body())["reports"].toArray()) {
            if (report["firmwareVersion"].toString() == version_)
                macs.append(report["deviceMacAddress"].toString());
        }
        return macs;
    }

    // A well-formed report of this test as the queue writes it.
    QByteArray ReportJson(int number) const {
        // The texts are inserted without JSON escaping, so test names and row tags, which make up
        // version_, must not contain quotes or backslashes.
        return QStringLiteral(
                   "{\"Id\":\"%1\",\"Email\":\"%2\",\"MacAddress\":\"%3\",\"FirmwareVersion\":\"%4\","
                   "\"CreatedAt\":\"2026-01-01T00:00:00.000+00:00\"}")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), Email, MacOf(number), version_)
            .toUtf8();
    }

    // Writes the file directly instead of queueing the reports, which lets a test exceed the
    // bounds that the queue would enforce. Ids are unique, but MAC addresses repeat every hundred.
    static void SeedQueue(const QString& path, int count) {
        QByteArrayList reports;
        for (int number = 0; number < count; ++number)
            reports.append(
                QStringLiteral(
                    "{\"Id\":\"%1\",\"Email\":\"seed@example.com\",\"MacAddress\":\"%2\","
                    "\"FirmwareVersion\":\"seed\",\"CreatedAt\":\"2026-01-01T00:00:00.000+00:00\"}")
                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), MacOf(number % 100))
                    .toUtf8());
        WriteFile(path, '[' + reports.join(',') + ']');
    }

    // The temporary files of writes to the file at path, each write having one of its own.
    static QStringList TempFiles(const QString& path) {
        const QFileInfo file(path);
        QStringList found;
        // The wildcard between name and suffix stands for the part that differs from write to
        // write; it also matches a name without such a part.
        for (const QString& name : file.dir().entryList(
                 {file.fileName() + QStringLiteral("*") + UploadReportQueue::TempSuffix}, QDir::Files))
            found.append(file.dir().filePath(name));
        return found;
    }

    // Polls until a temporary file appears or the writer ends; a tight loop, so the kill follows at once.
    static bool WaitForTempFile(const QString& path, QProcess& writer) {
        // Gives up after 30 seconds, and the caller then ends the writer without counting on a
        // write in progress.
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && writer.state() == QProcess::Running) {
            if (!TempFiles(path).isEmpty())
                return true;
            // A pause of a tenth of a millisecond spares the processor, yet is short enough to
            // catch a temporary file that exists only briefly.
            QThread::usleep(100);
        }
        return false;
    }

    BackendStandIn standIn_;
    std::unique_ptr<QTemporaryDir> dataFolder_;
    std::shared_ptr<MemorySessionStore> sessionStore_;
    std::shared_ptr<HttpClient> httpClient_;
    std::unique_ptr<UploadReportQueue> queue_;
    // Test name, slash and row tag, for example
    // "reportRefusedForGoodIsSetAsideAndTheRestGoOn/400"; without a data row nothing follows the
    // slash.
    QString version_;
};

// Provides a main with an event loop but no GUI. The .moc file is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestUploadReportQueue)
#include "tst_UploadReportQueue.moc"
