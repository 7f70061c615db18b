#include "Services/Device/WriteMarkerStore.h"
#include "Services/Files/LocalStorageError.h"
#include "Support/TaskWaiter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;

Q_DECLARE_METATYPE(Tarnwick::Services::WriteMarkerStore::Reason)

namespace {

const QString Mac = QStringLiteral("24:6f:28:aa:bb:cc");
const QString MacDigits = QStringLiteral("246f28aabbcc");
const QByteArray Precious = "keep me";
// Far longer than any local file read, far shorter than the test's time-out.
constexpr int PromptMilliseconds = 5000;

WriteMarkerStore::Marker SomeMarker() {
    return {Mac, QStringLiteral("Factory firmware"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsFifo(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A reader still waiting on the FIFO is let go: a writer that opens and closes it gives it the end of file.
void ReleaseFifoReaders(const QString& fifo) {
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

// The task's value, if it ends within PromptMilliseconds; a task waiting on the FIFO longer is released.
template <typename T>
T WaitPromptly(QCoro::Task<T> task, const QString& fifo, bool& prompt) {
    bool finished = false;
    T value{};
    std::exception_ptr error;
    auto waiting = [](QCoro::Task<T> awaited, bool& done, T& result,
                      std::exception_ptr& raised) -> QCoro::Task<void> {
        try {
            result = co_await std::move(awaited);
        } catch (...) {
            raised = std::current_exception();
        }
        done = true;
    }(std::move(task), finished, value, error);
    prompt = QTest::qWaitFor([&finished] { return finished; }, PromptMilliseconds);
    if (!prompt) {
        ReleaseFifoReaders(fifo);
        if (!QTest::qWaitFor([&finished] { return finished; }, PromptMilliseconds))
            qFatal("A read waiting on the FIFO did not end after its release.");
    }
    if (error)
        std::rethrow_exception(error);
    return value;
}

} // namespace

// The markers of unfinished writes in a real temporary data folder, among entries that are no marker the
// application wrote: links, FIFOs and folders where a marker or the markers' folder belongs.
class tst_WriteMarkerStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void keptMarkerIsFoundUntilCleared();
    void markerKeepsWhyTheFirmwareIsNotThePackages_data();
    void markerKeepsWhyTheFirmwareIsNotThePackages();
    void markerPathThatIsNoRegularFileIsNeitherFollowedNorWaitedOn_data();
    void markerPathThatIsNoRegularFileIsNeitherFollowedNorWaitedOn();
    void markerThatCannotBeKeptFailsNamingTheFolder_data();
    void markerThatCannotBeKeptFailsNamingTheFolder();

private:
    QString Outside(const QString& name) const { return QDir(outside_).filePath(name); }
    QStringList OutsideEntries() const {
        return QDir(outside_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> root_;
    QString outside_;
    std::unique_ptr<WriteMarkerStore> store_;
};

void tst_WriteMarkerStore::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    outside_ = root_->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside_));
    QFile precious(Outside(QStringLiteral("precious.json")));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    QCOMPARE(precious.write(Precious), Precious.size());
    precious.close();
    QCOMPARE(::mkfifo(QFile::encodeName(Outside(QStringLiteral("fifo"))).constData(), 0600), 0);
    store_ = std::make_unique<WriteMarkerStore>(root_->filePath(QStringLiteral("data")));
}

void tst_WriteMarkerStore::keptMarkerIsFoundUntilCleared() {
    TaskWaiter::Wait(store_->MarkAsync(SomeMarker()));

    QCOMPARE(TaskWaiter::Wait(store_->FindAsync(Mac)), SomeMarker());
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(store_->MarkerPath(Mac)).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600u);
    // Nothing else is left in the folder, no temporary file either.
    QCOMPARE(QDir(store_->Folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{MacDigits + WriteMarkerStore::FileExtension});
    TaskWaiter::Wait(store_->ClearAsync(Mac));
    QCOMPARE(TaskWaiter::Wait(store_->FindAsync(Mac)), std::nullopt);
}

void tst_WriteMarkerStore::markerKeepsWhyTheFirmwareIsNotThePackages_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<WriteMarkerStore::Reason>("expected");
    const QByteArray head =
        R"({"mac":"24:6f:28:aa:bb:cc","package":"Factory firmware","started":"2026-01-02T03:04:05")";
    QTest::newRow("interrupted") << head + R"(,"reason":"interrupted"})"
                                 << WriteMarkerStore::Reason::Interrupted;
    QTest::newRow("written, not the package's data")
        << head + R"(,"reason":"not_the_package"})" << WriteMarkerStore::Reason::NotThePackage;
    // Kept by a version that knew only writes that did not finish.
    QTest::newRow("no reason") << head + "}" << WriteMarkerStore::Reason::Interrupted;
    QTest::newRow("a reason of a later version")
        << head + R"(,"reason":"unknown"})" << WriteMarkerStore::Reason::Interrupted;
}

// What the store writes it reads back, and a marker an earlier version wrote still counts.
void tst_WriteMarkerStore::markerKeepsWhyTheFirmwareIsNotThePackages() {
    QFETCH(QByteArray, content);
    QFETCH(WriteMarkerStore::Reason, expected);
    QVERIFY(QDir().mkpath(store_->Folder()));
    QFile file(store_->MarkerPath(Mac));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const auto found = TaskWaiter::Wait(store_->FindAsync(Mac));
    QVERIFY(found);
    QCOMPARE(found->reason, expected);
    QCOMPARE(found->packageName, QStringLiteral("Factory firmware"));
    TaskWaiter::Wait(store_->MarkAsync(*found));
    QCOMPARE(TaskWaiter::Wait(store_->FindAsync(Mac)), found);
}

void tst_WriteMarkerStore::markerPathThatIsNoRegularFileIsNeitherFollowedNorWaitedOn_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("replaceable");
    QTest::newRow("link to a file outside") << "link to precious.json" << true;
    QTest::newRow("link to a FIFO") << "link to fifo" << true;
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("folder") << "folder" << false;
}

// No application writes such an entry, so it says nothing about a write: it is no marker, found at once.
// A new marker takes the place of a link or a FIFO, leaving what a link leads to as it was; a folder in its
// place is no place for a marker, and the write fails on it.
void tst_WriteMarkerStore::markerPathThatIsNoRegularFileIsNeitherFollowedNorWaitedOn() {
    QFETCH(QString, entry);
    QFETCH(bool, replaceable);
    const QString marker = store_->MarkerPath(Mac);
    QVERIFY(QDir().mkpath(store_->Folder()));
    if (entry == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(marker).constData(), 0600), 0);
    else if (entry == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(marker));
    else
        QVERIFY(QFile::link(Outside(entry.section(QLatin1Char(' '), -1)), marker));
    const QString fifo = entry.endsWith(QStringLiteral("fifo")) && entry != QStringLiteral("fifo")
                             ? Outside(QStringLiteral("fifo"))
                             : marker;

    bool prompt = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a regular file")));
    const auto found = WaitPromptly(store_->FindAsync(Mac), fifo, prompt);
    QVERIFY2(prompt, "The marker's read waited on a FIFO.");
    QCOMPARE(found, std::nullopt);

    std::optional<QString> failure;
    try {
        TaskWaiter::Wait(store_->MarkAsync(SomeMarker()));
    } catch (const LocalStorageError& error) {
        failure = QString::fromUtf8(error.what());
    }
    QCOMPARE(ReadFile(Outside(QStringLiteral("precious.json"))), Precious);
    QVERIFY(IsFifo(Outside(QStringLiteral("fifo"))));
    QCOMPARE(OutsideEntries(), (QStringList{QStringLiteral("fifo"), QStringLiteral("precious.json")}));
    QCOMPARE(failure.has_value(), !replaceable);
    if (replaceable) {
        QVERIFY(!QFileInfo(marker).isSymLink() && QFileInfo(marker).isFile());
        QCOMPARE(TaskWaiter::Wait(store_->FindAsync(Mac)), SomeMarker());
    } else {
        QVERIFY2(failure->contains(store_->Folder()), qPrintable(*failure));
        QVERIFY(QFileInfo(marker).isDir());
    }
}

void tst_WriteMarkerStore::markerThatCannotBeKeptFailsNamingTheFolder_data() {
    QTest::addColumn<QString>("blocker");
    QTest::newRow("a file where the markers' folder belongs") << "file";
    QTest::newRow("a link where the markers' folder belongs") << "link";
}

// A marker kept anywhere but in the store's own folder could not be found again: the write must know it
// was not kept. The error names the folder, never the device's MAC address (the marker's name).
void tst_WriteMarkerStore::markerThatCannotBeKeptFailsNamingTheFolder() {
    QFETCH(QString, blocker);
    QVERIFY(QDir().mkpath(QFileInfo(store_->Folder()).path()));
    if (blocker == QStringLiteral("file")) {
        QFile file(store_->Folder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::link(outside_, store_->Folder()));
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be kept")));
    try {
        TaskWaiter::Wait(store_->MarkAsync(SomeMarker()));
        QFAIL("The marker was taken as kept.");
    } catch (const LocalStorageError& error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(store_->Folder()), qPrintable(message));
        QVERIFY2(!message.contains(MacDigits), qPrintable(message));
    }
    QCOMPARE(OutsideEntries(), (QStringList{QStringLiteral("fifo"), QStringLiteral("precious.json")}));
    QCOMPARE(TaskWaiter::Wait(store_->FindAsync(Mac)), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_WriteMarkerStore)
#include "tst_WriteMarkerStore.moc"
