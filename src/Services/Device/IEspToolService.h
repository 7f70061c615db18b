#pragma once

#include "Models/DeviceInfo.h"
#include "Models/FirmwarePackage.h"
#include "Models/OperationResult.h"
#include "Models/SerialDevice.h"
#include "Services/Async/CancellationToken.h"
#include "Services/Device/IProgressSink.h"

#include <QCoroTask>
#include <QString>

namespace Tarnwick::Services {

// Probe, flash dump and firmware write of an attached device through the flashing tool.
// The progress sink may be null; it must outlive the operation. A dump or a write goes only to the device it
// is given: when the tool reaches another one on that port (device_changed), or goes on to work on a device
// without naming it (device_unidentified), it is stopped before it erases, writes or reads, and no dump is
// kept.
class IEspToolService {
public:
    virtual ~IEspToolService() = default;

    virtual QCoro::Task<Models::OperationResult<Models::DeviceInfo>>
    ProbeAsync(Models::SerialDevice device, IProgressSink* progress, CancellationToken token) = 0;
    virtual QCoro::Task<Models::OperationResult<>> ReadFlashAsync(Models::DeviceInfo device,
                                                                  QString outputPath, IProgressSink* progress,
                                                                  CancellationToken token) = 0;
    // The refusal a write of the package to the device ends in before the tool starts (a package that must
    // never go to that device); success when the write may go ahead.
    virtual Models::OperationResult<> CheckWrite(const Models::DeviceInfo& device,
                                                 const Models::FirmwarePackage& package) const = 0;
    virtual QCoro::Task<Models::OperationResult<>> WriteFirmwareAsync(Models::DeviceInfo device,
                                                                      Models::FirmwarePackage package,
                                                                      IProgressSink* progress,
                                                                      CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
