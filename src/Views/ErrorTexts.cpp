/*
 * Turns an error code into the sentence shown to the user, in stages. The code is first looked up
 * in a fixed table of Lang functions, then tried as an HTTP status, and at last put as it is into
 * the unknown-error template, so each path ends in a text, the one without a code included. The
 * table holds functions and not strings, which lets it be built once and still serve every
 * interface language.
 */
#include "Views/ErrorTexts.h"

#include "Models/ErrorCodes.h"
#include "Resources/Strings/Lang.h"

#include <QHash>

namespace Tarnwick::Views {

using Resources::Strings::Lang;

namespace {

// The two ranges meet without a gap: the refused-request range ends just below
// FirstServerErrorStatus and so needs no last value of its own.
constexpr int FirstClientErrorStatus = 400;
constexpr int FirstServerErrorStatus = 500;
// Inclusive: 599 still counts as a server fault, 600 does not.
constexpr int LastServerErrorStatus = 599;

// Codes of one cause share its text.
const QHash<QString, QString (*)()>& TextReads() {
    namespace Codes = Models::ErrorCodes;
    // Built at the first call and only read after that. A code listed twice would silently take
    // its later entry, and a code left out falls through to the later stages of For. The functions
    // are called without arguments, so a template that needs a value filled in does not belong
    // here.
    static const QHash<QString, QString (*)()> reads{
        {Codes::Cancelled, &Lang::CancelledError},
        {Codes::Timeout, &Lang::TimeoutError},
        {Codes::NotReady, &Lang::checkConnectionFirstWarning},
        {Codes::Busy, &Lang::OperationBusyError},
        {Codes::NoSelection, &Lang::NoFileSelectedForDeletionMessage},
        {Codes::ValidationFailed, &Lang::FirmwareIntegrityError},
        {Codes::BackupReadFailed, &Lang::BackupFailedError},
        {Codes::OperationFailed, &Lang::OperationFailedError},
        {Codes::ProbeFailed, &Lang::errorDuringCheckingText},
        {Codes::BackupFailed, &Lang::BackupFailedError},
        {Codes::BackupSizeMismatch, &Lang::BackupSizeMismatchError},
        {Codes::WriteFailed, &Lang::WriteFailedError},
        {Codes::VerificationFailed, &Lang::VerificationFailedError},
        {Codes::VerificationMissing, &Lang::VerificationMissingError},
        {Codes::ImageBeyondFlash, &Lang::ImageBeyondFlashError},
        {Codes::PortPermissionDenied, &Lang::PortPermissionDeniedError},
        {Codes::PortBusy, &Lang::PortBusyError},
        {Codes::PortMissing, &Lang::PortMissingError},
        {Codes::ConnectionFailed, &Lang::ConnectionFailedError},
        {Codes::DeviceStoppedAnswering, &Lang::DeviceStoppedAnsweringError},
        {Codes::WrongBootMode, &Lang::WrongBootModeError},
        {Codes::ToolFailed, &Lang::ToolFailedError},
        {Codes::FlashIdUnparsed, &Lang::DeviceAnswerUnreadableError},
        {Codes::UnsupportedChip, &Lang::UnsupportedChipError},
        {Codes::DeviceChanged, &Lang::DeviceChangedError},
        {Codes::DeviceUnidentified, &Lang::DeviceUnidentifiedError},
        {Codes::DeviceChangedPartlyWritten, &Lang::DeviceChangedPartlyWrittenError},
        {Codes::DeviceUnidentifiedPartlyWritten, &Lang::DeviceUnidentifiedPartlyWrittenError},
        {Codes::FlashSizeUnparsed, &Lang::DeviceAnswerUnreadableError},
        {Codes::MacUnparsed, &Lang::DeviceAnswerUnreadableError},
        {Codes::DemonstrationFirmwareRefused, &Lang::DemonstrationFirmwareRefused},
        {Codes::PackageEmpty, &Lang::PackageLayoutError},
        {Codes::UnconfirmedFullImage, &Lang::UnconfirmedImageError},
        {Codes::OffsetsMismatch, &Lang::PackageLayoutError},
        {Codes::ImagesOverlap, &Lang::ImagesOverlapError},
        {Codes::ImageMissing, &Lang::PackageFilesMissingError},
        {Codes::ImageSizeMismatch, &Lang::FirmwareIntegrityError},
        {Codes::ImageHashMismatch, &Lang::FirmwareIntegrityError},
        {Codes::BackupPartialMissing, &Lang::BackupPartialMissingError},
        {Codes::ImportInvalid, &Lang::ImportInvalidError},
        {Codes::FactoryDeleteRefused, &Lang::CannotDeleteSystemFileMessage},
        {Codes::StoreFolderInvalid, &Lang::StoreFolderInvalid},
        {Codes::NoUpdate, &Lang::FirmwareUpToDate},
        {Codes::FirmwareIntegrityFailed, &Lang::FirmwareIntegrityError},
        {Codes::PackageFilesMissing, &Lang::PackageFilesMissingError},
        {Codes::FactoryManifestMissing, &Lang::FactoryPackageError},
        {Codes::FactoryManifestInvalid, &Lang::FactoryPackageError},
        {Codes::FactorySupportMissing, &Lang::FactoryPackageError},
        {Codes::FactorySupportInvalid, &Lang::FirmwareIntegrityError},
        {Codes::StorageError, &Lang::StorageError},
        {Codes::NetworkTimeout, &Lang::NetworkTimeoutError},
        {Codes::NetworkError, &Lang::FailedConnect},
        {Codes::ServerUnreachable, &Lang::FailedConnect},
        {Codes::InvalidResponse, &Lang::InvalidResponseError},
        {Codes::TokenStoreUnavailable, &Lang::KeyStoreUnavailableError},
    };
    return reads;
}

} // namespace

// The first stage that knows the code returns. For an unlisted code the lookup yields a null
// pointer, which is tested before the call.
QString ErrorTexts::For(const std::optional<QString>& code) {
    // Must come first, since everything below dereferences the code unchecked.
    if (!code)
        return Lang::UnknownErrorTemplate().arg(Lang::UnknownErrorMissingCode());
    // Read at each call, so that the text follows a change of the interface language.
    if (const auto read = TextReads().value(*code))
        return read();
    // Statuses are matched by range instead of being listed one by one; nullopt here means that
    // the code is no HTTP status.
    if (const auto text = ForHttpStatus(*code))
        return *text;
    // A code that has the HTTP prefix but no proper number after it ends here too.
    return Lang::UnknownErrorTemplate().arg(*code);
}

// A status the client does not follow (a redirection) is an answer it cannot use.
std::optional<QString> ErrorTexts::ForHttpStatus(const QString& code) {
    // Also keeps sliced within bounds, as the code is now at least as long as the prefix. If
    // nothing follows the prefix, toInt fails on the empty rest and the code is turned down below.
    if (!code.startsWith(Models::ErrorCodes::HttpStatusPrefix))
        return std::nullopt;
    // toInt gives 0 for text that is no number or does not fit an int, so only this flag tells a
    // failure from a real 0.
    bool isNumber = false;
    const int status = code.sliced(Models::ErrorCodes::HttpStatusPrefix.size()).toInt(&isNumber);
    // toInt is more lenient than the codes are: it reads "0404" and "+404" as 404. Building the
    // code again from the number and comparing admits only the spelling that ForHttpStatus of the
    // codes produces.
    if (!isNumber || code != Models::ErrorCodes::ForHttpStatus(status))
        return std::nullopt;
    // For example, 503 is reported as a server fault with its number in the text.
    if (status >= FirstServerErrorStatus && status <= LastServerErrorStatus)
        return Lang::HttpServerFaultTemplate().arg(status);
    // The upper bound matters although server faults have returned already: without it 600 would
    // pass as a refused request.
    if (status >= FirstClientErrorStatus && status < FirstServerErrorStatus)
        return Lang::HttpRequestRefusedTemplate().arg(status);
    // Statuses outside both ranges, such as 304 or 600, get this text, which does not show the
    // number.
    return Lang::InvalidResponseError();
}

} // namespace Tarnwick::Views
