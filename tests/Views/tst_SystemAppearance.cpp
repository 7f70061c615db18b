/*
 * Checks how SystemAppearance settles on dark or light from three sources: the desktop portal's
 * colour scheme, the palette and the TARNWICK_APPEARANCE variable. A fake portal and the
 * appearance under test sit on separate connections of a private session bus, so they exchange
 * real D-Bus messages. Bus and portal thread last for the whole run, while palette, variable and
 * portal are reset around each test. A test sets up its sources first, then calls Follow, then
 * lets the bus traffic arrive before it checks the result.
 */
#include "Support/PrivateSessionBus.h"
#include "Views/SystemAppearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <optional>

using Tarnwick::Tests::PrivateSessionBus;
using Tarnwick::Views::SystemAppearance;

namespace {

// A desktop portal that answers only the appearance's colour scheme, as the real one does (the value nested
// in two variants). It runs in a thread of its own. Held, it keeps its answers until released, as a slow
// desktop does.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Atomic because the tests set and read these from the main thread while Read uses them in the
    // portal's thread.
    std::atomic<uint> colorScheme{0};
    std::atomic<bool> held{false};
    std::atomic<int> heldCount{0};

public slots:
    // Qt fills in the message parameter with the incoming call; a D-Bus caller passes only the two
    // strings.
    QDBusVariant Read(const QString& settingNamespace, const QString& key, const QDBusMessage& message) {
        const bool asked = settingNamespace == SystemAppearance::AppearanceNamespace &&
                           key == SystemAppearance::ColorSchemeKey;
        const QDBusVariant answer(QVariant::fromValue(QDBusVariant(asked ? colorScheme.load() : 0u)));
        if (held) {
            // A delayed reply makes Qt drop the value returned below, so the caller goes on
            // waiting until the stored reply is sent. That reply carries the scheme as it was when
            // asked.
            message.setDelayedReply(true);
            heldReplies_.append(message.createReply(QVariant::fromValue(answer)));
            // Counted only after the reply is stored: a test that sees 1 here knows that Release
            // will find it.
            ++heldCount;
        }
        return answer;
    }
    // Sends the answers kept so far.
    void Release(const QDBusConnection& bus) {
        held = false;
        for (const QDBusMessage& reply : std::as_const(heldReplies_))
            QDBusConnection(bus).send(reply);
        heldReplies_.clear();
    }

private:
    // Has no lock, so Read and Release must both run in the portal's thread.
    QList<QDBusMessage> heldReplies_;
};

} // namespace

class tst_SystemAppearance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void readsThePortalAndFallsBackToThePalette_data();
    void readsThePortalAndFallsBackToThePalette();
    void followsThePortalsChangeSignal();
    void overrideIgnoresTheChangeSignal();
    void aSlowPortalIsFollowedWhenItAnswers();

private:
    void StartPortal(uint colorScheme);
    void StopPortal();
    void EmitSettingChanged(const QString& key, uint colorScheme);
    void WaitForAnswersAsked();
    QDBusConnection Bus() const { return QDBusConnection(QStringLiteral("appearance-test")); }

    PrivateSessionBus bus_;
    QThread portalThread_;
    // Null while no portal runs. The object lives in portalThread_ and must be deleted there.
    FakePortal* portal_ = nullptr;
};

void tst_SystemAppearance::initTestCase() {
    QVERIFY(bus_.Start());
    QVERIFY(QDBusConnection::connectToBus(bus_.Address(), QStringLiteral("appearance-test")).isConnected());
    portalThread_.start();
}

void tst_SystemAppearance::cleanupTestCase() {
    // The thread must have ended before its QThread member is destroyed, as Qt aborts on
    // destroying a running one.
    portalThread_.quit();
    portalThread_.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("appearance-test"));
}

void tst_SystemAppearance::init() {
    // Runs before each data row too, so an override or dark palette from one row can't leak into
    // the next.
    qunsetenv("TARNWICK_APPEARANCE");
    QGuiApplication::setPalette(QPalette(Qt::white));
}

void tst_SystemAppearance::cleanup() {
    StopPortal();
}

void tst_SystemAppearance::StartPortal(uint colorScheme) {
    const QString name = QStringLiteral("fake-portal");
    QDBusConnection portalBus = QDBusConnection::connectToBus(bus_.Address(), name);
    QVERIFY(portalBus.isConnected());
    portal_ = new FakePortal;
    portal_->colorScheme = colorScheme;
    // D-Bus calls run in the object's thread. Left in the main thread, the portal could not answer
    // the blocking call in WaitForAnswersAsked.
    portal_->moveToThread(&portalThread_);
    // The object is registered before the service name, so whoever sees the name finds an object
    // that answers.
    QVERIFY(portalBus.registerObject(SystemAppearance::PortalPath, portal_, QDBusConnection::ExportAllSlots));
    QVERIFY(portalBus.registerService(SystemAppearance::PortalService));
}

void tst_SystemAppearance::StopPortal() {
    if (portal_ == nullptr)
        return;
    QDBusConnection portalBus(QStringLiteral("fake-portal"));
    // The name goes first, so that no new call is directed at an object about to be removed.
    portalBus.unregisterService(SystemAppearance::PortalService);
    portalBus.unregisterObject(SystemAppearance::PortalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    // Deletes the portal in its own thread, through that thread's event loop, not under a slot
    // still running there.
    portal_->deleteLater();
    portal_ = nullptr;
}

// Needs StartPortal first, as the signal goes out on the portal's connection. The value is wrapped
// in one variant here, not in two as in the answer of Read.
void tst_SystemAppearance::EmitSettingChanged(const QString& key, uint colorScheme) {
    QDBusMessage signal = QDBusMessage::createSignal(
        SystemAppearance::PortalPath, SystemAppearance::SettingsInterface, QStringLiteral("SettingChanged"));
    signal << SystemAppearance::AppearanceNamespace << key << QVariant::fromValue(QDBusVariant(colorScheme));
    QVERIFY(QDBusConnection(QStringLiteral("fake-portal")).send(signal));
}

// The portal answers in order on one connection: once a blocking read has its answer, the appearance's own
// earlier read has had its answer too, and the events deliver it.
void tst_SystemAppearance::WaitForAnswersAsked() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(SystemAppearance::PortalService, SystemAppearance::PortalPath,
                                       SystemAppearance::SettingsInterface, QStringLiteral("Read"));
    call << SystemAppearance::AppearanceNamespace << SystemAppearance::ColorSchemeKey;
    // The result is ignored: without a portal the call just fails, and only the waiting matters.
    // It blocks without running this thread's events, hence the processEvents after it.
    Bus().call(call);
    QCoreApplication::processEvents();
}

void tst_SystemAppearance::readsThePortalAndFallsBackToThePalette_data() {
    // An empty optional means that no portal is started, unlike 0, where a portal answers without
    // a preference.
    QTest::addColumn<std::optional<uint>>("portalScheme");
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<QByteArray>("override");
    QTest::addColumn<bool>("dark");
    // In this row and the next the palette contradicts the portal: scheme 1 with a light palette
    // must give dark, which the palette alone would not.
    QTest::newRow("portal prefers dark") << std::optional<uint>(1) << false << QByteArray() << true;
    QTest::newRow("portal prefers light") << std::optional<uint>(2) << true << QByteArray() << false;
    QTest::newRow("no preference, light palette") << std::optional<uint>(0) << false << QByteArray() << false;
    QTest::newRow("no preference, dark palette") << std::optional<uint>(0) << true << QByteArray() << true;
    QTest::newRow("no portal, dark palette") << std::optional<uint>() << true << QByteArray() << true;
    QTest::newRow("no portal, light palette") << std::optional<uint>() << false << QByteArray() << false;
    // Scheme 2 and the light palette both say light, so only the variable can make this row dark.
    QTest::newRow("override dark over a light portal")
        << std::optional<uint>(2) << false << QByteArray("dark") << true;
    QTest::newRow("override light over a dark portal")
        << std::optional<uint>(1) << true << QByteArray("light") << false;
}

void tst_SystemAppearance::readsThePortalAndFallsBackToThePalette() {
    QFETCH(std::optional<uint>, portalScheme);
    QFETCH(bool, darkPalette);
    QFETCH(QByteArray, override);
    QFETCH(bool, dark);
    if (portalScheme)
        StartPortal(*portalScheme);
    if (darkPalette)
        QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    if (!override.isEmpty())
        qputenv("TARNWICK_APPEARANCE", override);

    SystemAppearance appearance;
    appearance.Follow(Bus());
    WaitForAnswersAsked();
    QCOMPARE(appearance.IsDark(), dark);
}

void tst_SystemAppearance::followsThePortalsChangeSignal() {
    StartPortal(2);
    SystemAppearance appearance;
    appearance.Follow(Bus());
    // Scheme 2 agrees with the white palette from init, so the first answer changes nothing and
    // the count below starts from zero.
    QSignalSpy changes(&appearance, &SystemAppearance::DarkChanged);
    WaitForAnswersAsked();
    QVERIFY(!appearance.IsDark());

    EmitSettingChanged(QStringLiteral("accent-color"), 1);
    EmitSettingChanged(SystemAppearance::ColorSchemeKey, 1);
    QVERIFY(changes.wait());
    QCOMPARE(changes.count(), 1);
    // Taking the entry empties the spy; the wait further down then needs a new emission for the
    // turn back to light.
    QCOMPARE(changes.takeFirst().constFirst().toBool(), true);
    QVERIFY(appearance.IsDark());

    EmitSettingChanged(SystemAppearance::ColorSchemeKey, 2);
    QVERIFY(changes.wait());
    QVERIFY(!appearance.IsDark());
}

void tst_SystemAppearance::overrideIgnoresTheChangeSignal() {
    StartPortal(2);
    // Must be set before the appearance is created and follows; it is unset below only for the
    // second appearance.
    qputenv("TARNWICK_APPEARANCE", "light");
    SystemAppearance appearance;
    appearance.Follow(Bus());
    QSignalSpy changes(&appearance, &SystemAppearance::DarkChanged);
    // A probe that does follow the portal proves the signal went round before the check.
    qunsetenv("TARNWICK_APPEARANCE");
    SystemAppearance following;
    following.Follow(Bus());
    QSignalSpy followed(&following, &SystemAppearance::DarkChanged);
    // Scheme 1 would turn both appearances from light to dark, so the overridden one staying light
    // is down to its override.
    EmitSettingChanged(SystemAppearance::ColorSchemeKey, 1);
    QVERIFY(followed.wait());
    QCOMPARE(changes.count(), 0);
    QVERIFY(!appearance.IsDark());
}

// A portal that keeps its answer: following it returns at once with the palette's appearance, and the answer
// that comes later turns the appearance.
void tst_SystemAppearance::aSlowPortalIsFollowedWhenItAnswers() {
    StartPortal(1);
    // Set before Follow, so that the appearance's first read is already kept back.
    portal_->held = true;
    SystemAppearance appearance;
    QSignalSpy changes(&appearance, &SystemAppearance::DarkChanged);
    appearance.Follow(Bus());
    // Light can only come from the white palette here, since the portal's scheme is 1, dark.
    QVERIFY(!appearance.IsDark());

    // The read waits in the portal, unanswered, while the appearance already stands.
    QTRY_COMPARE(portal_->heldCount.load(), 1);
    QVERIFY(!appearance.IsDark());
    QCOMPARE(changes.count(), 0);
    // Runs Release in the portal's thread, where the kept replies belong, and waits for it to
    // finish. This thread handles no events meanwhile, so the change can't slip past before the
    // wait below begins.
    QMetaObject::invokeMethod(
        portal_, [portal = portal_] { portal->Release(QDBusConnection(QStringLiteral("fake-portal"))); },
        Qt::BlockingQueuedConnection);
    QVERIFY(changes.wait());
    QVERIFY(appearance.IsDark());
}

// The generated main creates the application object whose events deliver the replies and signals.
// The moc output is included below because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(tst_SystemAppearance)
#include "tst_SystemAppearance.moc"
