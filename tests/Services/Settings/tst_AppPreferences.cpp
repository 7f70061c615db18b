/*
 * Checks that preferences written through AppPreferences can be read back, reach the settings file
 * on disk, and leave that file and its folder open to their owner alone. The cases share one
 * temporary configuration folder, set up in initTestCase before any settings are opened. Qt Test
 * runs them in the order they are declared, and the first one relies on that, because it needs a
 * store nothing has been written to.
 */
#include "Services/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using Tarnwick::Services::AppPreferences;

class tst_AppPreferences : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void absentKeyGivesTheReadersDefault();
    void storedValueIsKeptOnDisk();
    void keysAreDistinct();
    void storeIsTheUsersAlone_data();
    void storeIsTheUsersAlone();

private:
    // Lives as long as the test object, so the store stays in place between the cases and is
    // removed with it at the end.
    QTemporaryDir configHome_;
};

void tst_AppPreferences::initTestCase() {
    QVERIFY(configHome_.isValid());
    // Before the first QSettings, so that the user's own preferences are never touched.
    qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    // A default QSettings takes its file from these two names, below the configuration folder:
    // Tarnwick/tst_AppPreferences.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_AppPreferences"));
}

void tst_AppPreferences::absentKeyGivesTheReadersDefault() {
    QCOMPARE(AppPreferences::Get(AppPreferences::AppLanguageKey, AppPreferences::EnglishLanguageCode),
             AppPreferences::EnglishLanguageCode);
    // Absent only because the case that stores this key runs later.
    QCOMPARE(AppPreferences::Get(AppPreferences::RegisteredEmailKey, QString()), QString());
}

void tst_AppPreferences::storedValueIsKeptOnDisk() {
    AppPreferences::Set(AppPreferences::LegalAcceptedKey, AppPreferences::LegalAcceptedMarker);
    AppPreferences::Set(AppPreferences::RegisteredEmailKey, QStringLiteral("user@example.com"));
    QCOMPARE(AppPreferences::Get(AppPreferences::LegalAcceptedKey, QString()),
             AppPreferences::LegalAcceptedMarker);
    // Guards the redirection itself: a path outside the temporary folder would mean that the
    // writes above went to real preferences.
    QVERIFY(QFileInfo(QSettings().fileName()).absoluteFilePath().startsWith(configHome_.path()));
    QVERIFY(QFile::exists(QSettings().fileName()));
    // Opens the file by its path, going around AppPreferences, to show that the value is in the
    // store under this key.
    QCOMPARE(QSettings(QSettings().fileName(), QSettings::NativeFormat)
                 .value(AppPreferences::RegisteredEmailKey)
                 .toString(),
             QStringLiteral("user@example.com"));
}

void tst_AppPreferences::keysAreDistinct() {
    const QStringList keys{AppPreferences::AppLanguageKey, AppPreferences::LegalAcceptedKey,
                           AppPreferences::LegalAcceptedAtKey, AppPreferences::RegisteredNameKey,
                           AppPreferences::RegisteredEmailKey};
    // A set drops duplicates, so two equal keys would make it 4 against 5. Such keys would
    // overwrite each other's values.
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    // An empty marker could not be told from the empty default that a reader passes for an absent
    // key.
    QVERIFY(!AppPreferences::LegalAcceptedMarker.isEmpty());
}

namespace {

// The permission bits of a file or folder; -1 when it is not there.
int ModeOf(const QString& path) {
    struct stat status {};
    // lstat reports a symbolic link itself rather than its target. The mask drops the file type
    // and keeps the permission bits: a regular file's 0100600 becomes 0600.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

// Under the usual umask, with a new store and with one an older version left readable by others: after
// each write (QSettings replaces the file through a new one) the folder is 0700 and the file 0600.
void tst_AppPreferences::storeIsTheUsersAlone_data() {
    QTest::addColumn<bool>("olderStore");
    QTest::newRow("new store") << false;
    QTest::newRow("store an older version left open") << true;
}

void tst_AppPreferences::storeIsTheUsersAlone() {
    QFETCH(bool, olderStore);
    // With 022 a plainly created file gets 0644 and a folder 0755, so 0600 and 0700 cannot come
    // from the mask. The mask belongs to the whole process, hence the guard, which also runs when
    // a failing check returns early.
    const mode_t earlierMask = ::umask(022);
    const auto restoreMask = qScopeGuard([earlierMask] { ::umask(earlierMask); });
    // A store of its own per row, in a folder of its own.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick-%1").arg(QTest::currentDataTag()));
    const auto restoreName =
        qScopeGuard([] { QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick")); });
    // Asked for after the organization name has changed, since the path is derived from that name.
    const QString file = QSettings().fileName();
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(file.startsWith(configHome_.path()));
    // The row's folder must not exist yet; otherwise the new store row would not show how the
    // folder is created.
    QVERIFY(!QFileInfo::exists(folder));
    if (olderStore) {
        QVERIFY(QDir().mkpath(folder));
        QFile older(file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        // Keys under [General] are read without a group prefix, so this is the value that
        // RegisteredNameKey finds below.
        older.write("[General]\nRegisteredName=Old Name\n");
        older.close();
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
        QCOMPARE(ModeOf(folder), 0755);
        QCOMPARE(ModeOf(file), 0644);
        // Reading alone has to tighten the modes: nothing has been written through AppPreferences
        // in this row when they are checked again.
        QCOMPARE(AppPreferences::Get(AppPreferences::RegisteredNameKey, QString()),
                 QStringLiteral("Old Name"));
        QCOMPARE(ModeOf(folder), 0700);
        QCOMPARE(ModeOf(file), 0600);
    }

    AppPreferences::Set(AppPreferences::RegisteredNameKey, QStringLiteral("Ada Lovelace"));
    QCOMPARE(ModeOf(folder), 0700);
    QCOMPARE(ModeOf(file), 0600);
    // In both rows this write meets an existing store, so the replacement file must come out as
    // 0600 too.
    AppPreferences::Set(AppPreferences::RegisteredEmailKey, QStringLiteral("ada@example.com"));
    QCOMPARE(ModeOf(folder), 0700);
    QCOMPARE(ModeOf(file), 0600);

    const QSettings onDisk(file, QSettings::NativeFormat);
    QCOMPARE(onDisk.value(AppPreferences::RegisteredNameKey).toString(), QStringLiteral("Ada Lovelace"));
    QCOMPARE(onDisk.value(AppPreferences::RegisteredEmailKey).toString(), QStringLiteral("ada@example.com"));
    // Hidden files are listed as well, so a temporary or lock file left behind by a write would
    // show up here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
}

QTEST_GUILESS_MAIN(tst_AppPreferences)
#include "tst_AppPreferences.moc"
