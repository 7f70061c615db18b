/*
 * Gives the pages their texts through static functions that take no arguments and return a QString
 * by value, so callers need no object and share no state through this class. The language is never
 * passed in, so a caller cannot ask for one text in another language. A returned string is a plain
 * copy: a widget filled from it keeps the old wording after a language switch until the caller
 * reads the function again and sets the text anew.
 */
#pragma once

#include <QString>

namespace Tarnwick::Resources::Strings {

// Every user-visible text of the pages that depends on the interface language. Each read asks the
// installed translator (see InterfaceLanguage) again, so a language switch shows at the next read; a key
// no translator knows gives its English fallback. Templates take their values through QString::arg (%1).
class Lang final {
public:
    // The language names are functions like the other texts, not constants, so a list built from
    // them has to be rebuilt from fresh calls to follow a switch.
    static QString LanguagePolish();
    static QString LanguageEnglish();
    static QString LanguageGerman();
    static QString SelectLanguageFirstMessage();
    static QString ConfirmButtonText();
    static QString TitleName();
    static QString SelectLanguage();
    static QString RegistrationForm();
    static QString NameOrCompany();
    static QString EmailAddress();
    static QString NewsletterConsent();
    static QString SendActivationCode();
    static QString EntryError();
    static QString EmailError();
    static QString SendSuccess();
    static QString Error();
    static QString Success();
    static QString OK();
    static QString SendActivationCodeAgain();
    static QString ActivationCodeLabel();
    static QString CodeEntry();
    static QString VerifyCodeButton();
    static QString CodeError();
    static QString LegalLabel();
    static QString LegalInfo();
    static QString DownloadLegalError();
    static QString AcceptPrivacyButton();
    static QString AcceptEULAButton();
    static QString DeleteSelectedFile();
    static QString UploadFirmware();
    static QString RefreshFirmwareList();
    static QString FirmwarePicker();
    static QString SelectFirmwareLabel();
    static QString DownloadButton();
    static QString DownloadCurrentFirmware();
    static QString CurrentFirmwareDownloaded();
    static QString FirmwareUpToDate();
    static QString BaudrateLabel();
    static QString FlashSizeLabel();
    static QString ChipInfoLabel();
    static QString MacLabel();
    static QString CheckConnectionButton();
    static QString PortNameEntry();
    static QString RetryScanButton();
    static QString ConnectionStatusLabel();
    static QString uploadFirmwareToDeviceLabel();
    // The returned text still holds its marker, and the caller fills it on each update. With a
    // text such as "Done: %1", calling arg(40) gives "Done: 40". The filled string has lost the
    // marker, so the next value needs the template again, not the previous result.
    static QString DownloadProgressTemplate();
    static QString DownloadProgressFinish();
    static QString enterComPortPrompt();
    static QString BaudrateCheckingTemplate();
    static QString baudrateCheckLabel();
    static QString flashSizeCheckLabel();
    static QString MacCheckLabel();
    static QString ChipInfoCheckLabel();
    static QString deviceDetectedLabel();
    static QString errorDuringCheckingText();
    static QString infoTitle();
    static QString windowsOnlyConnectionCheckMessage();
    static QString firmwareFileAddedTextTemplate();
    static QString firmwareLoadingErrorTemplate();
    static QString checkConnectionFirstWarning();
    static QString firmwareSavedMessageTemplate();
    // Takes no value, unlike the template declared next. Swapping the two either shows a raw %1 to
    // the user or drops the detail, because QString::arg on a text without a marker only logs a
    // warning and returns the text unchanged.
    static QString firmwareDownloadErrorMessage();
    static QString firmwareDownloadErrorTemplate();
    static QString firmwareDownloadWindowsOnlyMessage();
    static QString selectFirmwareToUploadMessage();
    static QString addedLabelFragmentacLabel();
    static QString firmwareUploadedMessage();
    static QString firmwareUploadErrorTemplate();
    static QString firmwareUploadWindowsOnlyMessage();
    static QString Cp210xDriverTitle();
    static QString Cp210xDriverNotDetectedMessage();
    static QString YesButtonText();
    static QString NoButtonText();
    static QString DriverInstalledRescanMessage();
    static QString ScanningReconnectThermometerMessage();
    static QString Cp210xDeviceNotDetectedMessage();
    static QString SpinnerAnimationErrorTemplate();
    static QString DriverInstallationErrorTemplate();
    static QString NoFileSelectedForDeletionMessage();
    static QString DeniedTitle();
    static QString CannotDeleteSystemFileMessage();
    static QString ConfirmationTitle();
    // A value put in by arg may itself contain a percent sign and a digit. One call does not
    // rescan what it inserted, but a chained second call does: "%1 %2" with arg("a%1") becomes
    // "a%1 %2", and arg("b") then gives "ab %2". Where a text has several markers, pass the
    // strings in one arg call.
    static QString ConfirmFileDeletionTemplate();
    static QString FileDeletedMessage();
    static QString FileDeletionErrorTemplate();
    static QString FileDoesNotExistMessage();
    static QString NoFilesFoundMessage();
    static QString firmwareUploadErrorMessage();
    static QString SendSuccessAgain();
    static QString ActivationCodeActivated();
    static QString NewAccount();
    static QString CodeSent();
    static QString FailedConnect();
    static QString ServerErrorReturn();
    static QString CodeCorrect();
    static QString CodeExpired();
    static QString CheckConnectionLabel();
    static QString BackupFirmware();
    static QString StepButtonLabel();
    static QString ImportFirmware();
    static QString ExportFirmware();
    static QString CancelOperation();
    static QString CopyDiagnostic();
    static QString DisconnectWarning();
    static QString SelectBackupExport();
    static QString ImportFirmwareSuccess();
    static QString ImportPickerError();
    static QString StoreFolderInvalid();
    static QString PortMissingError();
    static QString StorageError();
    static QString ImageBeyondFlashError();
    static QString ImagesOverlapError();
    static QString ImportInvalidError();
    static QString UnsupportedChipError();
    static QString SaveCopyFailed();
    static QString WarningTitle();
    static QString AlreadyRunning();
    static QString DataFolderUnwritableTemplate();
    static QString FlashReportNotQueued();
    static QString DemonstrationFirmwareRefused();

private:
    // The deleted constructor leaves the class as a mere scope for its static functions. Under the
    // C++20 rules, declaring it also stops Lang from being an aggregate, so Lang{} does not
    // compile either.
    Lang() = delete;
};

} // namespace Tarnwick::Resources::Strings
