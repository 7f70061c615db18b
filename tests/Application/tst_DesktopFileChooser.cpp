// The desktop's own file chooser is used where a portal offers one, and only there: the portal theme is
// named when the user named no theme, it is installed and a portal on the bus answers with a FileChooser.

#include "Application/DesktopFileChooser.h"
#include "Support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTest>
#include <QThread>

using Tarnwick::DesktopFileChooser;
using Tarnwick::Tests::PrivateSessionBus;

namespace {

// A desktop portal with a file chooser of the given version; it runs in a thread of its own, so the
// blocking question of the code under test gets its answer.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeFileChooser(uint version)
        : version_(version) {}
    uint version() const { return version_; }

private:
    uint version_;
};

// A portal that offers settings only.
class FakeSettingsOnly : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version)
public:
    // A valid version, but on the Settings interface: the test still expects 0 as the file
    // chooser's version.
    uint version() const { return 1; }
};

// Two named connections to the same private bus: this one plays the portal and the other asks, as
// two separate processes would.
const QString PortalConnection = QStringLiteral("fake-portal");
const QString ProbeConnection = QStringLiteral("probe");

} // namespace

// One bus and one thread serve the whole run; a row that needs a portal puts its own on the bus,
// and cleanup() takes it off again.
class tst_DesktopFileChooser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void namesThePortalThemeOnlyWhereAPortalOffersAChooser_data();
    void namesThePortalThemeOnlyWhereAPortalOffersAChooser();
    void noBusMeansNoPortal();

private:
    void StartPortal(QObject* portal);

    PrivateSessionBus bus_;
    // Its event loop answers the calls to the fake portal while the main thread is blocked waiting
    // for the reply.
    QThread portalThread_;
    // Null while no portal is on the bus, which is how cleanup() knows that there is nothing to
    // remove.
    QObject* portal_ = nullptr;
};

void tst_DesktopFileChooser::initTestCase() {
    QVERIFY(bus_.Start());
    // The returned object is dropped, but Qt keeps the connection under its name, and the tests
    // look it up by that name.
    QVERIFY(QDBusConnection::connectToBus(bus_.Address(), ProbeConnection).isConnected());
    portalThread_.start();
}

void tst_DesktopFileChooser::cleanupTestCase() {
    portalThread_.quit();
    // The thread must have ended before its QThread member is destroyed, as destroying a running
    // one aborts the program.
    portalThread_.wait();
    QDBusConnection::disconnectFromBus(ProbeConnection);
}

// Runs after each row, also a failed one, so the next row starts with no portal on the bus.
void tst_DesktopFileChooser::cleanup() {
    if (portal_ == nullptr)
        return;
    QDBusConnection portalBus(PortalConnection);
    portalBus.unregisterService(DesktopFileChooser::PortalService);
    portalBus.unregisterObject(DesktopFileChooser::PortalPath);
    QDBusConnection::disconnectFromBus(PortalConnection);
    // The object lives in the portal thread, so it is deleted there by that thread's event loop,
    // after it was taken off the bus.
    portal_->deleteLater();
    portal_ = nullptr;
}

void tst_DesktopFileChooser::StartPortal(QObject* portal) {
    QDBusConnection portalBus = QDBusConnection::connectToBus(bus_.Address(), PortalConnection);
    QVERIFY(portalBus.isConnected());
    // Stored before the checks below, so that cleanup() removes the portal even if one of them
    // fails.
    portal_ = portal;
    // Comes before the registration, so that no call is ever served in the main thread, which
    // blocks while it asks.
    portal_->moveToThread(&portalThread_);
    // Exporting the properties is what makes "version" readable over the bus.
    QVERIFY(portalBus.registerObject(DesktopFileChooser::PortalPath, portal_,
                                     QDBusConnection::ExportAllProperties));
    // The name is claimed last: whoever finds the service also finds its object.
    QVERIFY(portalBus.registerService(DesktopFileChooser::PortalService));
}

void tst_DesktopFileChooser::namesThePortalThemeOnlyWhereAPortalOffersAChooser_data() {
    QTest::addColumn<QString>("portal");
    QTest::addColumn<QByteArray>("namedTheme");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<uint>("version");
    QTest::addColumn<QByteArray>("theme");
    // The only row that meets all three conditions and expects a theme; each row after it breaks
    // one of them.
    QTest::newRow("portal with a chooser")
        << "chooser" << QByteArray() << true << 3u << QByteArray("xdgdesktopportal");
    // The version is still 3 here, as the user's theme affects only the choice of theme, not the
    // question to the portal.
    QTest::newRow("the user's own theme") << "chooser" << QByteArray("gtk3") << true << 3u << QByteArray();
    QTest::newRow("portal theme not installed") << "chooser" << QByteArray() << false << 3u << QByteArray();
    QTest::newRow("portal without a chooser") << "settings" << QByteArray() << true << 0u << QByteArray();
    // An empty name starts neither fake, so nobody owns the portal's service name.
    QTest::newRow("no portal") << "" << QByteArray() << true << 0u << QByteArray();
}

void tst_DesktopFileChooser::namesThePortalThemeOnlyWhereAPortalOffersAChooser() {
    QFETCH(QString, portal);
    QFETCH(QByteArray, namedTheme);
    QFETCH(bool, installed);
    QFETCH(uint, version);
    QFETCH(QByteArray, theme);
    if (portal == QLatin1String("chooser"))
        StartPortal(new FakeFileChooser(3));
    else if (portal == QLatin1String("settings"))
        StartPortal(new FakeSettingsOnly);
    const QDBusConnection probe(ProbeConnection);
    // 0 stands for no file chooser, whether the portal lacks one or there is no portal at all.
    QCOMPARE(DesktopFileChooser::FileChooserVersion(probe), version);
    QCOMPARE(DesktopFileChooser::PlatformTheme(namedTheme, installed, probe), theme);
}

void tst_DesktopFileChooser::noBusMeansNoPortal() {
    // No socket exists at this path, so connecting fails and the returned connection is unusable.
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    QVERIFY(!nowhere.isConnected());
    QCOMPARE(DesktopFileChooser::FileChooserVersion(nowhere), 0u);
    // No theme is named and the portal theme counts as installed, so only the missing bus can
    // explain the empty result.
    QCOMPARE(DesktopFileChooser::PlatformTheme(QByteArray(), true, nowhere), QByteArray());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

QTEST_GUILESS_MAIN(tst_DesktopFileChooser)
#include "tst_DesktopFileChooser.moc"
