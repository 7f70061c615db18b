#include "Services/Backend/AppSessionStore.h"
#include "Services/Backend/SecretServiceKeyStore.h"
#include "Services/Backend/SecureKeyStoreError.h"
#include "Support/TaskWaiter.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick::Services;
using Tarnwick::Tests::TaskWaiter;
using namespace std::chrono_literals;

namespace {

const QString SecretServiceName = QStringLiteral("org.freedesktop.secrets");

// Takes every call to the Secret Service and never answers it.
class SilentSecretService final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

} // namespace

// A Secret Service that owns its name on a private bus but never answers: every call of the key store
// must fail within its answer time-out instead of waiting for the bus's own time-out.
class TestSecretServiceKeyStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed.");
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForStarted(30000));
        while (!bus_.canReadLine() && bus_.waitForReadyRead(30000)) {
        }
        const QByteArray address = bus_.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // The key store reaches the session bus through this variable, read at its first call.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QDBusConnection stub =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("stub"));
        QVERIFY(stub.isConnected());
        QVERIFY(stub.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &silentService_,
                                           QDBusConnection::SubPath));
        QVERIFY(stub.registerService(SecretServiceName));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("stub"));
        bus_.kill();
        bus_.waitForFinished(30000);
    }

    void callsFailWithinTheAnswerTimeOut() {
        SecretServiceKeyStore keyStore(QStringLiteral("Tarnwick Updater Tests"), 1s);
        QElapsedTimer elapsed;
        elapsed.start();

        QVERIFY_THROWS_EXCEPTION(SecureKeyStoreError,
                                 TaskWaiter::Wait(keyStore.ReadAsync(QStringLiteral("k"))));
        // Later calls would queue behind the unanswered one: they fail at once.
        QVERIFY_THROWS_EXCEPTION(SecureKeyStoreError, TaskWaiter::Wait(keyStore.WriteAsync(
                                                          QStringLiteral("k"), QStringLiteral("v"))));

        // Well below the bus's own 25-second time-out.
        QVERIFY2(elapsed.elapsed() < 20000, qPrintable(QString::number(elapsed.elapsed())));
    }

    void sessionStoreCarriesOnWithoutAnAnswer() {
        QSettings().setValue(AppSessionStore::SessionPreferenceKey, QStringLiteral("legacy"));
        AppSessionStore store(
            std::make_shared<SecretServiceKeyStore>(QStringLiteral("Tarnwick Updater Tests"), 1s));

        TaskWaiter::Wait(store.SetAsync(QStringLiteral("new")));
        QCOMPARE(TaskWaiter::Wait(store.GetAsync()), QStringLiteral("legacy"));
        store.Clear();
        QCOMPARE(TaskWaiter::Wait(store.GetAsync()), std::nullopt);
    }

private:
    QTemporaryDir settingsFolder_;
    QProcess bus_;
    SilentSecretService silentService_;
};

QTEST_GUILESS_MAIN(TestSecretServiceKeyStore)
#include "tst_SecretServiceKeyStore.moc"
