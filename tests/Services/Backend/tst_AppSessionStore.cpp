/*
 * Checks how AppSessionStore keeps a session token in a secure key store while still reading an
 * older entry from QSettings. Most tests run against an in-memory fake that can be told to fail,
 * and look into both the fake's map and the settings to see where a token ended up. The last test
 * uses the Secret Service on the session bus and searches files on disk for the token. The
 * settings are redirected to a temporary folder before the first test and emptied before each one,
 * so the tests don't see each other's entries.
 */
#include "Services/Backend/AppSessionStore.h"
#include "Services/Backend/SecretServiceKeyStore.h"
#include "Services/Backend/SecureKeyStoreError.h"
#include "Support/TaskWaiter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <map>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;

namespace {

// An in-memory secure store whose every call can be made to fail.
class FakeSecureKeyStore final : public ISecureKeyStore {
public:
    bool failing = false;
    std::map<QString, QString> entries;

    // The check runs inside the coroutine, so a failure is kept in the task and thrown when the
    // task is awaited. A missing key gives no value, which differs from a key that holds a blank
    // one.
    QCoro::Task<std::optional<QString>> ReadAsync(QString key) override {
        ThrowIfFailing();
        const auto entry = entries.find(key);
        co_return entry == entries.end() ? std::nullopt : std::optional<QString>(entry->second);
    }
    QCoro::Task<void> WriteAsync(QString key, QString value) override {
        ThrowIfFailing();
        entries[key] = value;
        co_return;
    }
    // This is a plain function, so a failure is thrown straight at the caller, unlike in the two
    // coroutines above.
    void Remove(QString key) override {
        ThrowIfFailing();
        entries.erase(key);
    }

private:
    void ThrowIfFailing() const {
        if (failing)
            throw SecureKeyStoreError(QStringLiteral("the fake store fails"));
    }
};

std::optional<QString> Get(AppSessionStore& store) {
    return TaskWaiter::Wait(store.GetAsync());
}

// Drops the success flag that SetAsync yields; tests that care about it call SetAsync themselves.
void Set(AppSessionStore& store, const QString& token) {
    TaskWaiter::Wait(store.SetAsync(token));
}

void StoreLegacyToken(const QString& token) {
    QSettings().setValue(AppSessionStore::SessionPreferenceKey, token);
}

bool LegacyEntryExists() {
    return QSettings().contains(AppSessionStore::SessionPreferenceKey);
}

// Every file below the folder that holds the text in UTF-8 or UTF-16.
QStringList FilesHolding(const QString& folder, const QString& text) {
    QStringList holders;
    // Hidden files are included because settings and key data are often kept under dot names.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        // The size of a QString counts 16-bit units, so the byte length is twice that: a text of 3
        // units gives 6 bytes, in the byte order of this machine.
        const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        if (content.contains(text.toUtf8()) || content.contains(utf16))
            holders.append(file.fileName());
    }
    return holders;
}

// The connection is tested first, since the bus interface is of use only on a connected bus. Only
// a service that already has an owner on the bus counts; one that could be started on demand does
// not.
bool SecretServiceOnBus() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

// What the Secret Service itself answers for the entry, asked through its own command-line client.
std::optional<QString> LookUpWithSecretTool(const QString& serviceName, const QString& key) {
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("user"), key,
                                                 QStringLiteral("server"), serviceName});
    // A tool that can't be started, runs longer than 30 seconds or reports an error counts as no
    // answer.
    if (!lookup.waitForFinished(30000) || lookup.exitCode() != 0)
        return std::nullopt;
    // The output is returned untrimmed, so the comparison with the token is exact.
    return QString::fromUtf8(lookup.readAllStandardOutput());
}

} // namespace

class TestAppSessionStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("TarnwickTests"));
        // Must come before the first QSettings object is created, because setPath doesn't affect
        // existing ones. Without it the tests would clear and write the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    }

    // Qt Test runs this before every test function and every data row, so each starts with empty
    // settings and a new, working fake.
    void init() {
        QSettings().clear();
        fake = std::make_shared<FakeSecureKeyStore>();
    }

    void freshInstallationHasNoToken() {
        AppSessionStore store(fake);
        QCOMPARE(Get(store), std::nullopt);
    }

    void storedTokenIsAnsweredExactly() {
        AppSessionStore store(fake);
        // The surrounding spaces show that the token is not trimmed on its way in or out, although
        // a value of nothing but white space counts as missing.
        Set(store, QStringLiteral("  token with spaces  "));
        QCOMPARE(Get(store), QStringLiteral("  token with spaces  "));
        QCOMPARE(fake->entries.at(AppSessionStore::SessionSecureKey),
                 QStringLiteral("  token with spaces  "));
        QVERIFY(!LegacyEntryExists());
    }

    // The secure value takes precedence once it exists. Storing it leaves the legacy entry
    // untouched, so the old token is still in the settings afterwards.
    void legacyEntryIsReadUntilANewTokenIsStored() {
        StoreLegacyToken(QStringLiteral("legacy"));
        AppSessionStore store(fake);
        QCOMPARE(Get(store), QStringLiteral("legacy"));

        Set(store, QStringLiteral("new"));
        QCOMPARE(Get(store), QStringLiteral("new"));
        QCOMPARE(QSettings().value(AppSessionStore::SessionPreferenceKey).toString(),
                 QStringLiteral("legacy"));
    }

    void emptyLegacyEntryIsAnsweredAsStored() {
        StoreLegacyToken(QString());
        AppSessionStore store(fake);
        QCOMPARE(Get(store), QString());
    }

    void blankSecureValueCountsAsMissing_data() {
        QTest::addColumn<QString>("secureValue");
        QTest::addColumn<bool>("withLegacy");
        QTest::newRow("empty, legacy entry") << "" << true;
        QTest::newRow("white space, legacy entry") << " \t\n" << true;
        QTest::newRow("empty, nothing else") << "" << false;
        QTest::newRow("white space, nothing else") << "   " << false;
    }
    void blankSecureValueCountsAsMissing() {
        QFETCH(QString, secureValue);
        QFETCH(bool, withLegacy);
        // Written straight into the fake, so the test doesn't depend on what SetAsync does with a
        // blank token.
        fake->entries[AppSessionStore::SessionSecureKey] = secureValue;
        if (withLegacy)
            StoreLegacyToken(QStringLiteral("legacy"));

        AppSessionStore store(fake);
        // A blank secure value must not hide the legacy entry: with " \t\n" in the secure store
        // and "legacy" in the settings, the answer is "legacy".
        QCOMPARE(Get(store), withLegacy ? std::optional<QString>(QStringLiteral("legacy")) : std::nullopt);
    }

    void failingSecureStoreIsPassedOver_data() {
        QTest::addColumn<bool>("withLegacy");
        QTest::newRow("legacy entry") << true;
        QTest::newRow("nothing else") << false;
    }
    void failingSecureStoreIsPassedOver() {
        QFETCH(bool, withLegacy);
        if (withLegacy)
            StoreLegacyToken(QStringLiteral("legacy"));
        fake->failing = true;
        AppSessionStore store(fake);

        // The failure must not escape as an exception from here, from reading or from Clear().
        Set(store, QStringLiteral("lost"));
        QCOMPARE(Get(store), withLegacy ? std::optional<QString>(QStringLiteral("legacy")) : std::nullopt);
        // The fake throws on removal too, yet the legacy entry must still go. Otherwise the next
        // read would fall back to it and bring the old session back.
        store.Clear();
        QCOMPARE(Get(store), std::nullopt);
        QVERIFY(!LegacyEntryExists());
    }

    // The verification must know when the token was not kept, or later reports go out unauthenticated.
    void writeTheSecureStoreRefusesIsReported() {
        fake->failing = true;
        AppSessionStore store(fake);
        QVERIFY(!TaskWaiter::Wait(store.SetAsync(QStringLiteral("lost"))));

        // The same store object is used again, so an earlier failure must not keep it from writing
        // later.
        fake->failing = false;
        QVERIFY(TaskWaiter::Wait(store.SetAsync(QStringLiteral("kept"))));
        QCOMPARE(Get(store), QStringLiteral("kept"));
    }

    // The check before a verification: a failing store says no, a working one keeps nothing of the check
    // and leaves the token alone.
    void storeCheckLeavesNothingBehind() {
        AppSessionStore store(fake);
        Set(store, QStringLiteral("kept"));
        QVERIFY(TaskWaiter::Wait(store.CanStoreAsync()));
        // Comparing the whole map catches a leftover entry under any key as well as a changed
        // token.
        QCOMPARE(fake->entries, (std::map<QString, QString>{{AppSessionStore::SessionSecureKey, "kept"}}));

        fake->failing = true;
        QVERIFY(!TaskWaiter::Wait(store.CanStoreAsync()));
    }

    void clearForgetsBothEntries() {
        StoreLegacyToken(QStringLiteral("legacy"));
        AppSessionStore store(fake);
        // Now both places hold a token. Removing only the secure one would let the legacy one be
        // answered again.
        Set(store, QStringLiteral("secure"));

        store.Clear();

        QCOMPARE(Get(store), std::nullopt);
        QVERIFY(!LegacyEntryExists());
        QVERIFY(fake->entries.empty());
    }

    void realSecretServiceKeepsTheTokenOutOfPlainFiles() {
        // With this variable set, a missing service is a failure and not a skip, and the home
        // folder is searched as well.
        const bool required = qEnvironmentVariableIsSet("TARNWICK_PRIVATE_SECRET_SERVICE");
        if (!SecretServiceOnBus()) {
            if (required)
                QFAIL("The private Secret Service of scripts/with-secret-service.sh is not on the session "
                      "bus.");
            QSKIP("No Secret Service on the session bus; run under scripts/with-secret-service.sh (as "
                  "scripts/test.sh does) to test the real key store.");
        }
        const QString serviceName = QStringLiteral("Tarnwick Updater Tests");
        const auto keyStore = std::make_shared<SecretServiceKeyStore>(serviceName);
        AppSessionStore store(keyStore);
        // Entries in a real service can outlast a test run, so one left by an earlier run is
        // removed first.
        store.Clear();
        QCOMPARE(Get(store), std::nullopt);

        // A new random token for each run means that a match in a file can only come from this
        // run.
        const QString token = QStringLiteral("token-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        Set(store, token);

        // A second store with its own key store object shares only the service name with the
        // first, so the token must come from the service and not from memory.
        AppSessionStore laterRun(std::make_shared<SecretServiceKeyStore>(serviceName));
        QCOMPARE(Get(laterRun), token);
        // Asks the service by a separate route, which also pins the attributes under which the
        // entry is filed. This step is left out where the tool is not installed.
        if (!QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
            QCOMPARE(LookUpWithSecretTool(serviceName, AppSessionStore::SessionSecureKey), token);
        QVERIFY(!LegacyEntryExists());
        QCOMPARE(FilesHolding(settingsFolder.path(), token), QStringList());
        if (required)
            QCOMPARE(FilesHolding(QDir::homePath(), token), QStringList());

        laterRun.Clear();
        // The entry was cleared through the other store, so this one must ask the service again
        // and not answer with a remembered token.
        QCOMPARE(Get(store), std::nullopt);
    }

private:
    QTemporaryDir settingsFolder;
    // Shared with the store under test, so a test can make it fail or inspect its entries while
    // the store is using it.
    std::shared_ptr<FakeSecureKeyStore> fake;
};

QTEST_GUILESS_MAIN(TestAppSessionStore)
#include "tst_AppSessionStore.moc"
