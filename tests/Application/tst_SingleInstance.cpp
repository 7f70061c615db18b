#include "Application/SingleInstance.h"
#include "Support/OwnerPermissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using Tarnwick::SingleInstance;

namespace {

// Tests run as root too: the read-only data folder must refuse this process's writes as it refuses a user's.
const bool permissionBitsHonoured = Tarnwick::Tests::HonourPermissionBits();

// The lock file's place in the data folder, as the application names it.
QString LockFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral(".instance.lock"));
}

} // namespace

class tst_SingleInstance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsOneInstancePerDataFolder_data();
    void keepsOneInstancePerDataFolder();
};

void tst_SingleInstance::initTestCase() {
    QVERIFY(permissionBitsHonoured);
}

void tst_SingleInstance::keepsOneInstancePerDataFolder_data() {
    QTest::addColumn<QString>("folderHolds");
    QTest::newRow("nothing yet") << QString();
    QTest::newRow("no write permission") << QStringLiteral("read-only");
    QTest::newRow("a symbolic link in the lock file's place") << QStringLiteral("symbolic link");
    QTest::newRow("a FIFO in the lock file's place") << QStringLiteral("FIFO");
}

// Two instances of one data folder in one process lock it as two processes would (a lock belongs to the
// open file): the first claims it, the second finds it taken, and once the first is gone the next one claims
// it. The lock file is the user's alone; a link in its place is not followed, a FIFO there does not block,
// and a folder the lock file cannot be created in is locked itself.
void tst_SingleInstance::keepsOneInstancePerDataFolder() {
    QFETCH(QString, folderHolds);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString dataFolder = root.filePath(QStringLiteral("data"));
    const QString lockFile = LockFilePath(dataFolder);
    const QString linkTarget = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(dataFolder));
    if (folderHolds == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else if (folderHolds == QLatin1String("symbolic link"))
        QVERIFY(QFile::link(linkTarget, lockFile));
    else if (folderHolds == QLatin1String("FIFO"))
        QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(dataFolder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    auto first = std::make_unique<SingleInstance>(dataFolder);
    QVERIFY(first->Claim());
    QVERIFY(!SingleInstance(dataFolder).Claim());
    first.reset();
    QVERIFY(SingleInstance(dataFolder).Claim());

    struct stat lock {};
    const bool present = ::lstat(QFile::encodeName(lockFile).constData(), &lock) == 0;
    if (folderHolds.isEmpty()) {
        QVERIFY(present && S_ISREG(lock.st_mode));
        QCOMPARE(lock.st_mode & 0777, 0600u);
    } else if (folderHolds == QLatin1String("read-only")) {
        QVERIFY(!present);
    } else if (folderHolds == QLatin1String("symbolic link")) {
        QVERIFY(present && S_ISLNK(lock.st_mode));
        QVERIFY(!QFileInfo::exists(linkTarget));
    } else {
        QVERIFY(present && S_ISFIFO(lock.st_mode));
    }
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
