#pragma once

#include "Models/DeviceInfo.h"
#include "Models/FirmwarePackage.h"
#include "Models/SerialDevice.h"

#include <QVariantMap>

namespace Tarnwick::ViewModels {

// The records of the workflow as plain maps with lower-camel keys, so that QML can read them.
class WorkflowItems {
public:
    static QVariantMap FromDevice(const Models::SerialDevice& device);
    static QVariantMap FromPackage(const Models::FirmwarePackage& package);
    static QVariantMap FromDeviceInfo(const Models::DeviceInfo& info);
};

} // namespace Tarnwick::ViewModels
