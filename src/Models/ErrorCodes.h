#pragma once

#include <QString>
#include <QStringList>

namespace Tarnwick::Models {

// Every error code that an OperationResult carries, declared once for all layers and listed in All(). The
// pages turn each into a text of its own.
namespace ErrorCodes {

// Any operation.
inline const QString Cancelled = QStringLiteral("cancelled");
inline const QString Timeout = QStringLiteral("timeout");

// The flashing workflow.
inline const QString NotReady = QStringLiteral("not_ready");
inline const QString Busy = QStringLiteral("busy");
inline const QString NoSelection = QStringLiteral("no_selection");
inline const QString ValidationFailed = QStringLiteral("validation_failed");
inline const QString BackupReadFailed = QStringLiteral("backup_read_failed");
inline const QString OperationFailed = QStringLiteral("operation_failed");

// The flashing tool and the device.
inline const QString ProbeFailed = QStringLiteral("probe_failed");
inline const QString BackupFailed = QStringLiteral("backup_failed");
inline const QString BackupSizeMismatch = QStringLiteral("backup_size_mismatch");
inline const QString WriteFailed = QStringLiteral("write_failed");
// The flash read back after the write differs from the package.
inline const QString VerificationFailed = QStringLiteral("verification_failed");
inline const QString VerificationMissing = QStringLiteral("verification_missing");
// An image of the package ends beyond the probed flash size.
inline const QString ImageBeyondFlash = QStringLiteral("image_beyond_flash");
inline const QString PortPermissionDenied = QStringLiteral("port_permission_denied");
inline const QString PortBusy = QStringLiteral("port_busy");
// The port names no device entry: never there, or unplugged since it was chosen.
inline const QString PortMissing = QStringLiteral("port_missing");
inline const QString ConnectionFailed = QStringLiteral("connection_failed");
// The chip answered at first, then stopped answering on the port (the tool gave up waiting for its data).
inline const QString DeviceStoppedAnswering = QStringLiteral("device_stopped_answering");
// The chip answered but did not switch into its download mode.
inline const QString WrongBootMode = QStringLiteral("wrong_boot_mode");
inline const QString ToolFailed = QStringLiteral("tool_failed");
inline const QString FlashIdUnparsed = QStringLiteral("flash_id_unparsed");
inline const QString UnsupportedChip = QStringLiteral("unsupported_chip");
inline const QString FlashSizeUnparsed = QStringLiteral("flash_size_unparsed");
inline const QString MacUnparsed = QStringLiteral("mac_unparsed");
// The tool reached a device other than the one the probe checked on that port; nothing was written to it.
inline const QString DeviceChanged = QStringLiteral("device_changed");
// The tool went on to work on the device on the checked port without naming it by the checked MAC address in
// any form; it was stopped before it erased, wrote or kept anything.
inline const QString DeviceUnidentified = QStringLiteral("device_unidentified");
// As device_changed and device_unidentified, but the tool was stopped only after it had reported erasing or
// writing (the verdict came late): the thermometer that answered may have been partly written.
inline const QString DeviceChangedPartlyWritten = QStringLiteral("device_changed_partly_written");
inline const QString DeviceUnidentifiedPartlyWritten = QStringLiteral("device_unidentified_partly_written");
// The package holds demonstration firmware and the tool would write it to real hardware.
inline const QString DemonstrationFirmwareRefused = QStringLiteral("demonstration_firmware_refused");

// Firmware packages and the store.
inline const QString PackageEmpty = QStringLiteral("package_empty");
inline const QString UnconfirmedFullImage = QStringLiteral("unconfirmed_full_image");
inline const QString OffsetsMismatch = QStringLiteral("offsets_mismatch");
inline const QString ImagesOverlap = QStringLiteral("images_overlap");
inline const QString ImageMissing = QStringLiteral("image_missing");
inline const QString ImageSizeMismatch = QStringLiteral("image_size_mismatch");
inline const QString ImageHashMismatch = QStringLiteral("image_hash_mismatch");
inline const QString BackupPartialMissing = QStringLiteral("backup_partial_missing");
inline const QString ImportInvalid = QStringLiteral("import_invalid");
inline const QString FactoryDeleteRefused = QStringLiteral("factory_delete_refused");
// A folder of the store (its backups, imports or downloads) is a symbolic link or not a folder at all, so
// nothing was read, written or deleted through it.
inline const QString StoreFolderInvalid = QStringLiteral("store_folder_invalid");

// Release download and downloaded packages.
inline const QString NoUpdate = QStringLiteral("no_update");
inline const QString FirmwareIntegrityFailed = QStringLiteral("firmware_integrity_failed");
inline const QString PackageFilesMissing = QStringLiteral("package_files_missing");
inline const QString FactoryManifestMissing = QStringLiteral("factory_manifest_missing");
inline const QString FactoryManifestInvalid = QStringLiteral("factory_manifest_invalid");
inline const QString FactorySupportMissing = QStringLiteral("factory_support_missing");
inline const QString FactorySupportInvalid = QStringLiteral("factory_support_invalid");
// The local disk failed (full, most often) while a package was written.
inline const QString StorageError = QStringLiteral("storage_error");

// The backend and the network.
inline const QString NetworkTimeout = QStringLiteral("network_timeout");
inline const QString NetworkError = QStringLiteral("network_error");
inline const QString ServerUnreachable = QStringLiteral("server_unreachable");
inline const QString InvalidResponse = QStringLiteral("invalid_response");
// A verification succeeded but the system key store could not keep the token.
inline const QString TokenStoreUnavailable = QStringLiteral("token_store_unavailable");
// A server answer outside the success range: this prefix and the numeric HTTP status.
inline const QString HttpStatusPrefix = QStringLiteral("http_");

inline QString ForHttpStatus(int status) {
    return HttpStatusPrefix + QString::number(status);
}

// The server's answer to a verification code that has run out.
inline const QString VerificationCodeExpired = ForHttpStatus(410);

// Every code above but the HTTP statuses, which are ForHttpStatus of any status outside the success range.
inline QStringList All() {
    return {Cancelled,
            Timeout,
            NotReady,
            Busy,
            NoSelection,
            ValidationFailed,
            BackupReadFailed,
            OperationFailed,
            ProbeFailed,
            BackupFailed,
            BackupSizeMismatch,
            WriteFailed,
            VerificationFailed,
            VerificationMissing,
            ImageBeyondFlash,
            PortPermissionDenied,
            PortBusy,
            PortMissing,
            ConnectionFailed,
            DeviceStoppedAnswering,
            WrongBootMode,
            ToolFailed,
            FlashIdUnparsed,
            UnsupportedChip,
            DeviceChanged,
            DeviceUnidentified,
            DeviceChangedPartlyWritten,
            DeviceUnidentifiedPartlyWritten,
            FlashSizeUnparsed,
            MacUnparsed,
            DemonstrationFirmwareRefused,
            PackageEmpty,
            UnconfirmedFullImage,
            OffsetsMismatch,
            ImagesOverlap,
            ImageMissing,
            ImageSizeMismatch,
            ImageHashMismatch,
            BackupPartialMissing,
            ImportInvalid,
            FactoryDeleteRefused,
            StoreFolderInvalid,
            NoUpdate,
            FirmwareIntegrityFailed,
            PackageFilesMissing,
            FactoryManifestMissing,
            FactoryManifestInvalid,
            FactorySupportMissing,
            FactorySupportInvalid,
            StorageError,
            NetworkTimeout,
            NetworkError,
            ServerUnreachable,
            InvalidResponse,
            TokenStoreUnavailable};
}

} // namespace ErrorCodes
} // namespace Tarnwick::Models
