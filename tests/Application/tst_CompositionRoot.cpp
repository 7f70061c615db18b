/*
 * Fills service containers through CompositionRoot and checks what comes out: which services are
 * registered, that each is one shared instance, and which folders, addresses and port sources
 * result. Tests that need a resource folder use the one initTestCase creates in a temporary
 * folder, which Qt Test runs before them. The environment is shared by the whole run:
 * XDG_DATA_HOME stays set after initTestCase, while the port settings are removed by the test that
 * sets them.
 */
#include "Application/CompositionRoot.h"
#include "Services/Backend/BackendAddress.h"
#include "Services/Backend/HttpClient.h"
#include "Services/Backend/IAppSessionStore.h"
#include "Services/Backend/ITarnwickApiClient.h"
#include "Services/Backend/IUploadReportQueue.h"
#include "Services/Device/EspToolLocator.h"
#include "Services/Device/IEspToolService.h"
#include "Services/Device/IProcessRunner.h"
#include "Services/Device/ISerialDeviceDiscovery.h"
#include "Services/Device/SerialDeviceDiscovery.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Firmware/IRemoteFirmwareService.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/InvalidOperationError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using Tarnwick::CompositionRoot;

using namespace Tarnwick::Services;

namespace {

// Handed to RegisterServices and expected back unchanged as the base address of the HttpClient.
const QUrl BackendUrl(QStringLiteral("https://backend.example.com/"));

// Checks over a list of service types.
template <typename... Services>
struct ServiceList {
    static bool AllRegistered(const ServiceContainer& services) {
        return (services.IsRegistered<Services>() && ...);
    }
    // Not the opposite of AllRegistered: with one of ten services registered, both return false.
    static bool NoneRegistered(const ServiceContainer& services) {
        return (!services.IsRegistered<Services>() && ...);
    }
    // Null is ruled out first, as two null pointers would compare equal and pass for one instance.
    static bool EachIsOneInstance(ServiceContainer& services) {
        return ((services.GetRequiredService<Services>() &&
                 services.GetRequiredService<Services>() == services.GetRequiredService<Services>()) &&
                ...);
    }
};

using TenServices =
    ServiceList<ISerialDeviceDiscovery, IProcessRunner, IEspToolLocator, IEspToolService, IFirmwareRepository,
                IAppSessionStore, HttpClient, ITarnwickApiClient, IRemoteFirmwareService, IUploadReportQueue>;

} // namespace

class tst_CompositionRoot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void missingResourceFolderStopsBeforeAnyRegistration();
    void registersTheTenServicesAsSingleInstances();
    void backendClientAndReleaseDownloadShareOneHttpClient();
    void storeUsesTheFactoryFolderAndTheDataFolder();
    void findsTheResourceFolderBesideTheExecutable();
    void portWatchReadsTheMachineUnlessTheDevelopmentSettingsSayOtherwise_data();
    void portWatchReadsTheMachineUnlessTheDevelopmentSettingsSayOtherwise();

private:
    // Holds both "resources" and "data" for every test function; it is deleted with the test
    // object, after the last of them.
    QTemporaryDir folder_;
};

void tst_CompositionRoot::initTestCase() {
    QVERIFY(folder_.isValid());
    // The per-user data folder follows XDG_DATA_HOME, read each time a factory runs.
    qputenv("XDG_DATA_HOME", folder_.filePath(QStringLiteral("data")).toUtf8());
    // Stays empty: the tests that use it compare paths and instances, and none of them places a
    // firmware file here.
    QDir().mkpath(folder_.filePath(QStringLiteral("resources")));
}

void tst_CompositionRoot::missingResourceFolderStopsBeforeAnyRegistration() {
    ServiceContainer services;
    try {
        CompositionRoot::RegisterServices(services, std::nullopt, BackendUrl);
        // Reached only when nothing was thrown; QFAIL leaves the test function, so the container
        // is not examined then.
        QFAIL("no error");
    } catch (const InvalidOperationError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), CompositionRoot::ResourcePathMissingMessage);
    }
    // The container is declared outside the try block, so a registration made before the throw
    // would still show here.
    QVERIFY(TenServices::NoneRegistered(services));
}

void tst_CompositionRoot::registersTheTenServicesAsSingleInstances() {
    ServiceContainer services;
    CompositionRoot::RegisterServices(services, folder_.filePath(QStringLiteral("resources")), BackendUrl);
    QVERIFY(TenServices::AllRegistered(services));
    QVERIFY(TenServices::EachIsOneInstance(services));
}

// Counts the owners of the shared HttpClient before and after the services are resolved, which
// shows sharing without access to their private members.
void tst_CompositionRoot::backendClientAndReleaseDownloadShareOneHttpClient() {
    ServiceContainer services;
    CompositionRoot::RegisterServices(services, folder_.filePath(QStringLiteral("resources")), BackendUrl);
    const auto httpClient = services.GetRequiredService<HttpClient>();
    QCOMPARE(httpClient->BaseAddress(), BackendUrl);
    // 60 seconds are converted to 60000 ms, so both sides of the comparison have the same type.
    QCOMPARE(httpClient->Timeout(), std::chrono::milliseconds(std::chrono::seconds(60)));
    // Taken before the three services are asked for, and it includes the local pointer. If the
    // container and this variable are the only owners, holders is 2 and the test expects 4 at the
    // end.
    const long holders = httpClient.use_count();
    // The returned pointers are dropped at once, so the count stays raised only while the
    // container keeps the instances. The upload queue must add no owner of its own.
    services.GetRequiredService<ITarnwickApiClient>();
    services.GetRequiredService<IRemoteFirmwareService>();
    services.GetRequiredService<IUploadReportQueue>();
    // Each of the two keeps the container's client; neither made one of its own.
    QCOMPARE(httpClient.use_count(), holders + 2);
}

void tst_CompositionRoot::storeUsesTheFactoryFolderAndTheDataFolder() {
    ServiceContainer services;
    const QString resources = folder_.filePath(QStringLiteral("resources"));
    CompositionRoot::RegisterServices(services, resources, BackendUrl);
    // The container hands out the interface, and the folders are read from the concrete class; the
    // cast gives null if another implementation is registered.
    const auto store =
        std::dynamic_pointer_cast<FirmwareRepository>(services.GetRequiredService<IFirmwareRepository>());
    QVERIFY(store);
    QCOMPARE(store->FactoryFolder(), QDir(resources).filePath(FirmwareRepository::FirmwareFolderName));
    // The static function and the store must name the same folder, as callers can ask either.
    QCOMPARE(CompositionRoot::FactoryFolder(resources), store->FactoryFolder());
    // Proves that the data folder set in initTestCase is in effect and the user's own one is not
    // used.
    QVERIFY(store->BackupsFolder().startsWith(folder_.filePath(QStringLiteral("data"))));
    QVERIFY(ApplicationIdentity::DataFolder().startsWith(folder_.filePath(QStringLiteral("data"))));
}

void tst_CompositionRoot::findsTheResourceFolderBesideTheExecutable() {
    // Tests run from the build tree, where the resource folder is staged beside the binaries' folders.
    QCOMPARE(ApplicationIdentity::ResourceFolder(), QDir::cleanPath(QStringLiteral(TARNWICK_RESOURCE_DIR)));
    // Must come before composing, so that an address set in the caller's environment does not
    // replace the built-in one compared below.
    qunsetenv("TARNWICK_BACKEND_URL");
    // Takes no arguments, unlike RegisterServices, so the resource folder and the backend address
    // have to be found by the composition itself.
    const auto services = CompositionRoot::ComposeServices();
    QCOMPARE(services->GetRequiredService<HttpClient>()->BaseAddress(), BackendAddress::BackendBaseAddress);
}

void tst_CompositionRoot::portWatchReadsTheMachineUnlessTheDevelopmentSettingsSayOtherwise_data() {
    QTest::addColumn<QString>("sysfsSetting");
    QTest::addColumn<QString>("deviceSetting");
    QTest::addColumn<QString>("sysfsRoot");
    QTest::addColumn<QString>("deviceFolder");
    // Empty settings are put into the environment as empty values, not left out, so this row also
    // requires that an empty variable counts as not set.
    QTest::newRow("nothing set") << QString() << QString() << QStringLiteral("/sys")
                                 << QStringLiteral("/dev");
    QTest::newRow("simulated device") << QStringLiteral("/tmp/sim/sys") << QStringLiteral("/tmp/sim/dev")
                                      << QStringLiteral("/tmp/sim/sys") << QStringLiteral("/tmp/sim/dev");
}

void tst_CompositionRoot::portWatchReadsTheMachineUnlessTheDevelopmentSettingsSayOtherwise() {
    QFETCH(QString, sysfsSetting);
    QFETCH(QString, deviceSetting);
    QFETCH(QString, sysfsRoot);
    QFETCH(QString, deviceFolder);
    qputenv(CompositionRoot::SysfsRootVariable.toUtf8().constData(), sysfsSetting.toUtf8());
    qputenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData(), deviceSetting.toUtf8());

    const auto sources = CompositionRoot::PortSources(folder_.filePath(QStringLiteral("resources")));
    // Removed before the comparisons: a failing QCOMPARE returns at once and would leave the
    // settings to later tests.
    qunsetenv(CompositionRoot::SysfsRootVariable.toUtf8().constData());
    qunsetenv(CompositionRoot::DeviceFolderVariable.toUtf8().constData());

    QCOMPARE(sources.deviceFolder, deviceFolder);
    // For the machine's own folder, "/dev" gives the prefix "/dev/tty".
    QCOMPARE(sources.portPathPrefix, deviceFolder + QStringLiteral("/tty"));
    const QStringList& arguments = sources.registryDumpArguments;
    // The value is the argument right after its option, so an option at index 2 has its value at
    // index 3. If the option comes last, value() returns an empty string instead of reading past
    // the end, and the comparison fails.
    QCOMPARE(arguments.value(arguments.indexOf(SerialDeviceDiscovery::SysfsRootOption) + 1), sysfsRoot);
    QCOMPARE(arguments.value(arguments.indexOf(SerialDeviceDiscovery::DeviceFolderOption) + 1), deviceFolder);
}

// Creates a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_CompositionRoot)
#include "tst_CompositionRoot.moc"
