#include "Support/PrivateSessionBus.h"
#include "Views/SystemAppearance.h"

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
// in two variants). It runs in a thread of its own, so the appearance's blocking read gets its answer.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<uint> colorScheme{0};

public slots:
    QDBusVariant Read(const QString& settingNamespace, const QString& key) {
        const bool asked = settingNamespace == SystemAppearance::AppearanceNamespace &&
                           key == SystemAppearance::ColorSchemeKey;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(asked ? colorScheme.load() : 0u)));
    }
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

private:
    void StartPortal(uint colorScheme);
    void StopPortal();
    void EmitSettingChanged(const QString& key, uint colorScheme);
    QDBusConnection Bus() const { return QDBusConnection(QStringLiteral("appearance-test")); }

    PrivateSessionBus bus_;
    QThread portalThread_;
    FakePortal* portal_ = nullptr;
};

void tst_SystemAppearance::initTestCase() {
    QVERIFY(bus_.Start());
    QVERIFY(QDBusConnection::connectToBus(bus_.Address(), QStringLiteral("appearance-test")).isConnected());
    portalThread_.start();
}

void tst_SystemAppearance::cleanupTestCase() {
    portalThread_.quit();
    portalThread_.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("appearance-test"));
}

void tst_SystemAppearance::init() {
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
    portal_->moveToThread(&portalThread_);
    QVERIFY(portalBus.registerObject(SystemAppearance::PortalPath, portal_, QDBusConnection::ExportAllSlots));
    QVERIFY(portalBus.registerService(SystemAppearance::PortalService));
}

void tst_SystemAppearance::StopPortal() {
    if (portal_ == nullptr)
        return;
    QDBusConnection portalBus(QStringLiteral("fake-portal"));
    portalBus.unregisterService(SystemAppearance::PortalService);
    portalBus.unregisterObject(SystemAppearance::PortalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    portal_->deleteLater();
    portal_ = nullptr;
}

void tst_SystemAppearance::EmitSettingChanged(const QString& key, uint colorScheme) {
    QDBusMessage signal = QDBusMessage::createSignal(
        SystemAppearance::PortalPath, SystemAppearance::SettingsInterface, QStringLiteral("SettingChanged"));
    signal << SystemAppearance::AppearanceNamespace << key << QVariant::fromValue(QDBusVariant(colorScheme));
    QVERIFY(QDBusConnection(QStringLiteral("fake-portal")).send(signal));
}

void tst_SystemAppearance::readsThePortalAndFallsBackToThePalette_data() {
    QTest::addColumn<std::optional<uint>>("portalScheme");
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<QByteArray>("override");
    QTest::addColumn<bool>("dark");
    QTest::newRow("portal prefers dark") << std::optional<uint>(1) << false << QByteArray() << true;
    QTest::newRow("portal prefers light") << std::optional<uint>(2) << true << QByteArray() << false;
    QTest::newRow("no preference, light palette") << std::optional<uint>(0) << false << QByteArray() << false;
    QTest::newRow("no preference, dark palette") << std::optional<uint>(0) << true << QByteArray() << true;
    QTest::newRow("no portal, dark palette") << std::optional<uint>() << true << QByteArray() << true;
    QTest::newRow("no portal, light palette") << std::optional<uint>() << false << QByteArray() << false;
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

    SystemAppearance appearance(Bus());
    QCOMPARE(appearance.IsDark(), dark);
}

void tst_SystemAppearance::followsThePortalsChangeSignal() {
    StartPortal(2);
    SystemAppearance appearance(Bus());
    QSignalSpy changes(&appearance, &SystemAppearance::DarkChanged);
    QVERIFY(!appearance.IsDark());

    EmitSettingChanged(QStringLiteral("accent-color"), 1);
    EmitSettingChanged(SystemAppearance::ColorSchemeKey, 1);
    QVERIFY(changes.wait());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.takeFirst().constFirst().toBool(), true);
    QVERIFY(appearance.IsDark());

    EmitSettingChanged(SystemAppearance::ColorSchemeKey, 2);
    QVERIFY(changes.wait());
    QVERIFY(!appearance.IsDark());
}

void tst_SystemAppearance::overrideIgnoresTheChangeSignal() {
    StartPortal(2);
    qputenv("TARNWICK_APPEARANCE", "light");
    SystemAppearance appearance(Bus());
    QSignalSpy changes(&appearance, &SystemAppearance::DarkChanged);
    // A probe that does follow the portal proves the signal went round before the check.
    qunsetenv("TARNWICK_APPEARANCE");
    SystemAppearance following(Bus());
    QSignalSpy followed(&following, &SystemAppearance::DarkChanged);
    EmitSettingChanged(SystemAppearance::ColorSchemeKey, 1);
    QVERIFY(followed.wait());
    QCOMPARE(changes.count(), 0);
    QVERIFY(!appearance.IsDark());
}

QTEST_MAIN(tst_SystemAppearance)
#include "tst_SystemAppearance.moc"
