#pragma once

#include "Models/DeviceInfo.h"
#include "Models/FirmwarePackage.h"
#include "Models/OperationResult.h"
#include "Services/Async/CancellationToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Tarnwick::Services {

// The local store of firmware packages: the factory package, backups, imports and downloaded releases.
class IFirmwareRepository {
public:
    virtual ~IFirmwareRepository() = default;

    // The factory package first, then backups, imports and downloads.
    virtual QCoro::Task<QList<Models::FirmwarePackage>> ListAsync(CancellationToken token) = 0;
    virtual QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    ValidateAsync(Models::FirmwarePackage package, CancellationToken token) = 0;
    // The path of an in-progress dump; creates the backups folder, no file. Throws StoreFolderError when
    // a folder of the store on the way is a link or no folder.
    virtual QCoro::Task<QString> CreatePartialBackupPathAsync(Models::DeviceInfo device,
                                                              QDateTime backupTime) = 0;
    // Gives a dump of the device's whole flash its final name: the first free one of the device's masked MAC
    // and the backup time, then -2, -3, ... when a backup made within the same second holds it.
    virtual QCoro::Task<Models::OperationResult<QString>> CommitBackupAsync(QString partialPath,
                                                                            Models::DeviceInfo device,
                                                                            QDateTime backupTime,
                                                                            CancellationToken token) = 0;
    virtual QCoro::Task<void> DiscardPartialBackupAsync(QString path) = 0;
    virtual QCoro::Task<Models::OperationResult<Models::FirmwarePackage>>
    ImportCandidateAsync(QString sourcePath, CancellationToken token) = 0;
    virtual QCoro::Task<Models::OperationResult<>> DeleteAsync(Models::FirmwarePackage package,
                                                               CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
