/*
 * Decides how the services are built and which of them share an instance, a folder or an address.
 * ComposeServices finds the resource folder, creates the container and passes both to
 * RegisterServices, which stores a recipe for each service. The recipes fetch their dependencies
 * from the container by type, and the small helpers below derive the paths and settings they need.
 * Registration has to be complete before a service is asked for, as some recipes name services
 * registered after them.
 */
#include "Application/CompositionRoot.h"

#include "Services/Backend/AppSessionStore.h"
#include "Services/Backend/BackendAddress.h"
#include "Services/Backend/HttpClient.h"
#include "Services/Backend/TarnwickApiClient.h"
#include "Services/Backend/UploadReportQueue.h"
#include "Services/Device/EspToolLocator.h"
#include "Services/Device/EspToolProcessRunner.h"
#include "Services/Device/EspToolService.h"
#include "Services/Device/SerialDeviceDiscovery.h"
#include "Services/Device/WriteMarkerStore.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/InvalidOperationError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Tarnwick {

using namespace Services;

std::unique_ptr<Services::ServiceContainer> CompositionRoot::ComposeServices() {
    // Checked before anything else, so a missing folder ends start-up before a container exists or
    // the backend address is read.
    const QString resourceFolder = RequireResourceFolder(ApplicationIdentity::ResourceFolder());
    auto services = std::make_unique<Services::ServiceContainer>();
    RegisterServices(*services, resourceFolder, BackendAddress::FromEnvironment());
    return services;
}

void CompositionRoot::RegisterServices(Services::ServiceContainer& services,
                                       const std::optional<QString>& resourceFolder,
                                       const QUrl& backendBaseAddress, ResourceBundle bundle) {
    // Checked here as well because callers can pass an empty optional directly. It stands before
    // the first registration, so a throw leaves the container as it was.
    const QString resources = RequireResourceFolder(resourceFolder);

    // The factories outlive this call, so they capture the folder by value; a reference to the
    // local would dangle. PortSources is called inside the factory, so the environment is read
    // when the discovery is built, not when it is registered.
    services.AddSingleton<ISerialDeviceDiscovery>([resources](Services::ServiceContainer&) {
        return std::make_shared<SerialDeviceDiscovery>(PortSources(resources));
    });
    services.AddSingleton<IProcessRunner, EspToolProcessRunner>();
    services.AddSingleton<IEspToolLocator>(
        [resources](Services::ServiceContainer&) { return std::make_shared<EspToolLocator>(resources); });
    // WriteMarkerStore is registered further down, which works because the lookup happens when
    // this factory runs. BundledDemonstration gets the same resource folder as the firmware
    // repository below, so both mean the same factory package.
    services.AddSingleton<IEspToolService>([resources, bundle](Services::ServiceContainer& container) {
        return std::make_shared<EspToolService>(
            container.GetRequiredService<IEspToolLocator>(), container.GetRequiredService<IProcessRunner>(),
            EspToolRunTimeouts{}, EspToolService::PortExists, BundledDemonstration(resources, bundle),
            container.GetRequiredService<WriteMarkerStore>());
    });
    // The factory folder comes from the resources and the data folder belongs to the user.
    // RemoteFirmwareService gets the same pair, so a change to either path here must be made there
    // too.
    services.AddSingleton<IFirmwareRepository>([resources](Services::ServiceContainer&) {
        return std::make_shared<FirmwareRepository>(FactoryFolder(resources),
                                                    ApplicationIdentity::DataFolder());
    });
    services.AddSingleton<WriteMarkerStore>([](Services::ServiceContainer&) {
        return std::make_shared<WriteMarkerStore>(ApplicationIdentity::DataFolder());
    });
    services.AddSingleton<IAppSessionStore, AppSessionStore>();
    // The address is captured by value because the parameter is a reference that need not live as
    // long as the container.
    services.AddSingleton<HttpClient>([backendBaseAddress](Services::ServiceContainer&) {
        return std::make_shared<HttpClient>(backendBaseAddress, HttpTimeout);
    });
    // The types after the implementation name what the client is built from, so they have to
    // follow its constructor.
    services.AddSingleton<ITarnwickApiClient, TarnwickApiClient, HttpClient, IAppSessionStore>();
    services.AddSingleton<IRemoteFirmwareService>([resources](Services::ServiceContainer& container) {
        return std::make_shared<RemoteFirmwareService>(container.GetRequiredService<HttpClient>(),
                                                       ApplicationIdentity::DataFolder(),
                                                       FactoryFolder(resources));
    });
    services.AddSingleton<IUploadReportQueue>([](Services::ServiceContainer& container) {
        // The version macro must expand to a string literal, since QStringLiteral accepts nothing
        // else.
        return std::make_shared<UploadReportQueue>(container.GetRequiredService<ITarnwickApiClient>(),
                                                   ApplicationIdentity::DataFolder(),
                                                   QStringLiteral(TARNWICK_APP_VERSION));
    });
}

// The two settings are independent: with TARNWICK_SYSFS_ROOT at "/tmp/sys" and no device folder
// set, ports are looked up in "/tmp/sys" and the default device folder.
SerialDeviceDiscovery::Sources CompositionRoot::PortSources(const QString& resourceFolder) {
    const auto setting = [](const QString& variable, const QString& fallback) {
        const QString value = qEnvironmentVariable(variable.toUtf8().constData());
        // A variable that is set but empty counts as unset.
        return value.isEmpty() ? fallback : value;
    };
    return SerialDeviceDiscovery::SourcesFor(
        resourceFolder, setting(DeviceFolderVariable, SerialDeviceDiscovery::DeviceFolder),
        setting(SysfsRootVariable, SerialDeviceDiscovery::SysfsRoot));
}

// Tests only that a value is present; whether the folder exists on disk is not looked at here.
QString CompositionRoot::RequireResourceFolder(const std::optional<QString>& resourceFolder) {
    if (!resourceFolder)
        throw InvalidOperationError(ResourcePathMissingMessage);
    return *resourceFolder;
}

Services::DemonstrationFirmware CompositionRoot::BundledDemonstration(const QString& resourceFolder,
                                                                      ResourceBundle bundle) {
    // Without the demonstration package the result is a default one, and simulatorInToolSlot plays
    // no part.
    if (!bundle.demonstrationFirmware)
        return {};
    return Services::DemonstrationFirmware(FactoryFolder(resourceFolder), bundle.simulatorInToolSlot);
}

// Joins the names without touching the disk, so the result may be a folder that does not exist.
QString CompositionRoot::FactoryFolder(const QString& resourceFolder) {
    return QDir(resourceFolder).filePath(FirmwareRepository::FirmwareFolderName);
}

} // namespace Tarnwick
