#include "Resources/Strings/Lang.h"

#include <QCoreApplication>

namespace Tarnwick::Resources::Strings {

namespace {

// qtTrId hands back the key itself when no installed translator has a text for it.
QString TextOrFallback(const QString& translated, const char* key, const char16_t* fallback) {
    return translated == QLatin1String(key) ? QString::fromUtf16(fallback) : translated;
}

} // namespace

// Each "//%" line is the English source text that lupdate writes into the translation sources; it is
// the same text as the fallback.

QString Lang::LanguagePolish() {
    //% "Polish"
    return TextOrFallback(qtTrId("LanguagePolish"), "LanguagePolish", u"Polish");
}

QString Lang::LanguageEnglish() {
    //% "English"
    return TextOrFallback(qtTrId("LanguageEnglish"), "LanguageEnglish", u"English");
}

QString Lang::LanguageGerman() {
    //% "German"
    return TextOrFallback(qtTrId("LanguageGerman"), "LanguageGerman", u"German");
}

QString Lang::SelectLanguageFirstMessage() {
    //% "Please select a language first."
    return TextOrFallback(qtTrId("SelectLanguageFirstMessage"), "SelectLanguageFirstMessage",
                          u"Please select a language first.");
}

QString Lang::ConfirmButtonText() {
    //% "Confirm"
    return TextOrFallback(qtTrId("ConfirmButtonText"), "ConfirmButtonText", u"Confirm");
}

QString Lang::TitleName() {
    //% "Welcome to the firmware updater"
    return TextOrFallback(qtTrId("TitleName"), "TitleName", u"Welcome to the firmware updater");
}

QString Lang::SelectLanguage() {
    //% "Choose your language"
    return TextOrFallback(qtTrId("SelectLanguage"), "SelectLanguage", u"Choose your language");
}

QString Lang::RegistrationForm() {
    //% "Registration"
    return TextOrFallback(qtTrId("RegistrationForm"), "RegistrationForm", u"Registration");
}

QString Lang::NameOrCompany() {
    //% "Name or company"
    return TextOrFallback(qtTrId("NameOrCompany"), "NameOrCompany", u"Name or company");
}

QString Lang::EmailAddress() {
    //% "E-mail address"
    return TextOrFallback(qtTrId("EmailAddress"), "EmailAddress", u"E-mail address");
}

QString Lang::NewsletterConsent() {
    //% "I would like to receive the newsletter with product news by e-mail."
    return TextOrFallback(qtTrId("NewsletterConsent"), "NewsletterConsent",
                          u"I would like to receive the newsletter with product news by e-mail.");
}

QString Lang::SendActivationCode() {
    //% "Send activation code"
    return TextOrFallback(qtTrId("SendActivationCode"), "SendActivationCode", u"Send activation code");
}

QString Lang::EntryError() {
    //% "Please enter your name or company and your e-mail address."
    return TextOrFallback(qtTrId("EntryError"), "EntryError",
                          u"Please enter your name or company and your e-mail address.");
}

QString Lang::EmailError() {
    //% "Please enter a valid e-mail address."
    return TextOrFallback(qtTrId("EmailError"), "EmailError", u"Please enter a valid e-mail address.");
}

QString Lang::SendSuccess() {
    //% "Your account has been created. We have sent an activation code to your e-mail address."
    return TextOrFallback(
        qtTrId("SendSuccess"), "SendSuccess",
        u"Your account has been created. We have sent an activation code to your e-mail address.");
}

QString Lang::Error() {
    //% "Error"
    return TextOrFallback(qtTrId("Error"), "Error", u"Error");
}

QString Lang::Success() {
    //% "Success"
    return TextOrFallback(qtTrId("Success"), "Success", u"Success");
}

QString Lang::OK() {
    //% "OK"
    return TextOrFallback(qtTrId("OK"), "OK", u"OK");
}

QString Lang::SendActivationCodeAgain() {
    //% "Send code again"
    return TextOrFallback(qtTrId("SendActivationCodeAgain"), "SendActivationCodeAgain", u"Send code again");
}

QString Lang::ActivationCodeLabel() {
    //% "Enter the activation code from the e-mail."
    return TextOrFallback(qtTrId("ActivationCodeLabel"), "ActivationCodeLabel",
                          u"Enter the activation code from the e-mail.");
}

QString Lang::CodeEntry() {
    //% "Activation code"
    return TextOrFallback(qtTrId("CodeEntry"), "CodeEntry", u"Activation code");
}

QString Lang::VerifyCodeButton() {
    //% "Confirm code"
    return TextOrFallback(qtTrId("VerifyCodeButton"), "VerifyCodeButton", u"Confirm code");
}

QString Lang::CodeError() {
    //% "Please enter the activation code."
    return TextOrFallback(qtTrId("CodeError"), "CodeError", u"Please enter the activation code.");
}

QString Lang::LegalLabel() {
    //% "Before you start, please read and accept the privacy policy and the licence terms."
    return TextOrFallback(
        qtTrId("LegalLabel"), "LegalLabel",
        u"Before you start, please read and accept the privacy policy and the licence terms.");
}

QString Lang::LegalInfo() {
    //% "Scroll to the end of the document and follow the link there to enable the accept button."
    return TextOrFallback(
        qtTrId("LegalInfo"), "LegalInfo",
        u"Scroll to the end of the document and follow the link there to enable the accept button.");
}

QString Lang::DownloadLegalError() {
    //% "The document could not be loaded. Please go back and try again."
    return TextOrFallback(qtTrId("DownloadLegalError"), "DownloadLegalError",
                          u"The document could not be loaded. Please go back and try again.");
}

QString Lang::AcceptPrivacyButton() {
    //% "Accept the privacy policy"
    return TextOrFallback(qtTrId("AcceptPrivacyButton"), "AcceptPrivacyButton", u"Accept the privacy policy");
}

QString Lang::AcceptEULAButton() {
    //% "Accept the licence terms"
    return TextOrFallback(qtTrId("AcceptEULAButton"), "AcceptEULAButton", u"Accept the licence terms");
}

QString Lang::DeleteSelectedFile() {
    //% "Delete firmware"
    return TextOrFallback(qtTrId("DeleteSelectedFile"), "DeleteSelectedFile", u"Delete firmware");
}

QString Lang::UploadFirmware() {
    //% "Write firmware"
    return TextOrFallback(qtTrId("UploadFirmware"), "UploadFirmware", u"Write firmware");
}

QString Lang::RefreshFirmwareList() {
    //% "Refresh firmware list"
    return TextOrFallback(qtTrId("RefreshFirmwareList"), "RefreshFirmwareList", u"Refresh firmware list");
}

QString Lang::FirmwarePicker() {
    //% "Firmware package"
    return TextOrFallback(qtTrId("FirmwarePicker"), "FirmwarePicker", u"Firmware package");
}

QString Lang::SelectFirmwareLabel() {
    //% "Select firmware"
    return TextOrFallback(qtTrId("SelectFirmwareLabel"), "SelectFirmwareLabel", u"Select firmware");
}

QString Lang::DownloadButton() {
    //% "Back up firmware"
    return TextOrFallback(qtTrId("DownloadButton"), "DownloadButton", u"Back up firmware");
}

QString Lang::DownloadCurrentFirmware() {
    //% "Download latest firmware"
    return TextOrFallback(qtTrId("DownloadCurrentFirmware"), "DownloadCurrentFirmware",
                          u"Download latest firmware");
}

QString Lang::CurrentFirmwareDownloaded() {
    //% "The latest firmware has been downloaded and added to the list."
    return TextOrFallback(qtTrId("CurrentFirmwareDownloaded"), "CurrentFirmwareDownloaded",
                          u"The latest firmware has been downloaded and added to the list.");
}

QString Lang::FirmwareUpToDate() {
    //% "You already have the latest firmware."
    return TextOrFallback(qtTrId("FirmwareUpToDate"), "FirmwareUpToDate",
                          u"You already have the latest firmware.");
}

QString Lang::BaudrateLabel() {
    //% "Baud rate:"
    return TextOrFallback(qtTrId("BaudrateLabel"), "BaudrateLabel", u"Baud rate:");
}

QString Lang::FlashSizeLabel() {
    //% "Flash size:"
    return TextOrFallback(qtTrId("FlashSizeLabel"), "FlashSizeLabel", u"Flash size:");
}

QString Lang::ChipInfoLabel() {
    //% "Chip:"
    return TextOrFallback(qtTrId("ChipInfoLabel"), "ChipInfoLabel", u"Chip:");
}

QString Lang::MacLabel() {
    //% "MAC address:"
    return TextOrFallback(qtTrId("MacLabel"), "MacLabel", u"MAC address:");
}

QString Lang::CheckConnectionButton() {
    //% "Check connection"
    return TextOrFallback(qtTrId("CheckConnectionButton"), "CheckConnectionButton", u"Check connection");
}

QString Lang::PortNameEntry() {
    //% "Port name"
    return TextOrFallback(qtTrId("PortNameEntry"), "PortNameEntry", u"Port name");
}

QString Lang::RetryScanButton() {
    //% "Enter port by hand"
    return TextOrFallback(qtTrId("RetryScanButton"), "RetryScanButton", u"Enter port by hand");
}

QString Lang::ConnectionStatusLabel() {
    //% "Connection status"
    return TextOrFallback(qtTrId("ConnectionStatusLabel"), "ConnectionStatusLabel", u"Connection status");
}

QString Lang::uploadFirmwareToDeviceLabel() {
    //% "Update your thermometer's firmware"
    return TextOrFallback(qtTrId("uploadFirmwareToDeviceLabel"), "uploadFirmwareToDeviceLabel",
                          u"Update your thermometer's firmware");
}

QString Lang::DownloadProgressTemplate() {
    //% "Downloading firmware… %1%"
    return TextOrFallback(qtTrId("DownloadProgressTemplate"), "DownloadProgressTemplate",
                          u"Downloading firmware… %1%");
}

QString Lang::DownloadProgressFinish() {
    //% "Download complete."
    return TextOrFallback(qtTrId("DownloadProgressFinish"), "DownloadProgressFinish", u"Download complete.");
}

QString Lang::enterComPortPrompt() {
    //% "Enter the serial port, for example /dev/ttyUSB0."
    return TextOrFallback(qtTrId("enterComPortPrompt"), "enterComPortPrompt",
                          u"Enter the serial port, for example /dev/ttyUSB0.");
}

QString Lang::BaudrateCheckingTemplate() {
    //% "Trying baud rate %1…"
    return TextOrFallback(qtTrId("BaudrateCheckingTemplate"), "BaudrateCheckingTemplate",
                          u"Trying baud rate %1…");
}

QString Lang::baudrateCheckLabel() {
    //% "Checking the baud rate…"
    return TextOrFallback(qtTrId("baudrateCheckLabel"), "baudrateCheckLabel", u"Checking the baud rate…");
}

QString Lang::flashSizeCheckLabel() {
    //% "Checking the flash size…"
    return TextOrFallback(qtTrId("flashSizeCheckLabel"), "flashSizeCheckLabel", u"Checking the flash size…");
}

QString Lang::MacCheckLabel() {
    //% "Reading the MAC address…"
    return TextOrFallback(qtTrId("MacCheckLabel"), "MacCheckLabel", u"Reading the MAC address…");
}

QString Lang::ChipInfoCheckLabel() {
    //% "Identifying the chip…"
    return TextOrFallback(qtTrId("ChipInfoCheckLabel"), "ChipInfoCheckLabel", u"Identifying the chip…");
}

QString Lang::deviceDetectedLabel() {
    //% "Thermometer detected."
    return TextOrFallback(qtTrId("deviceDetectedLabel"), "deviceDetectedLabel", u"Thermometer detected.");
}

QString Lang::errorDuringCheckingText() {
    //% "An error occurred while checking the thermometer."
    return TextOrFallback(qtTrId("errorDuringCheckingText"), "errorDuringCheckingText",
                          u"An error occurred while checking the thermometer.");
}

QString Lang::infoTitle() {
    //% "Information"
    return TextOrFallback(qtTrId("infoTitle"), "infoTitle", u"Information");
}

QString Lang::windowsOnlyConnectionCheckMessage() {
    //% "The connection check needs access to the serial port. If access is refused, add your user to the dialout group and log in again."
    return TextOrFallback(qtTrId("windowsOnlyConnectionCheckMessage"), "windowsOnlyConnectionCheckMessage",
                          u"The connection check needs access to the serial port. If access is refused, add "
                          u"your user to the dialout group and log in again.");
}

QString Lang::firmwareFileAddedTextTemplate() {
    //% "The firmware file %1 has been added."
    return TextOrFallback(qtTrId("firmwareFileAddedTextTemplate"), "firmwareFileAddedTextTemplate",
                          u"The firmware file %1 has been added.");
}

QString Lang::firmwareLoadingErrorTemplate() {
    //% "The firmware could not be loaded: %1"
    return TextOrFallback(qtTrId("firmwareLoadingErrorTemplate"), "firmwareLoadingErrorTemplate",
                          u"The firmware could not be loaded: %1");
}

QString Lang::checkConnectionFirstWarning() {
    //% "Please check the connection to the thermometer first."
    return TextOrFallback(qtTrId("checkConnectionFirstWarning"), "checkConnectionFirstWarning",
                          u"Please check the connection to the thermometer first.");
}

QString Lang::firmwareSavedMessageTemplate() {
    //% "The backup has been saved as %1."
    return TextOrFallback(qtTrId("firmwareSavedMessageTemplate"), "firmwareSavedMessageTemplate",
                          u"The backup has been saved as %1.");
}

QString Lang::firmwareDownloadErrorMessage() {
    //% "The firmware could not be downloaded. Check your internet connection and try again."
    return TextOrFallback(
        qtTrId("firmwareDownloadErrorMessage"), "firmwareDownloadErrorMessage",
        u"The firmware could not be downloaded. Check your internet connection and try again.");
}

QString Lang::firmwareDownloadErrorTemplate() {
    //% "The firmware could not be downloaded: %1"
    return TextOrFallback(qtTrId("firmwareDownloadErrorTemplate"), "firmwareDownloadErrorTemplate",
                          u"The firmware could not be downloaded: %1");
}

QString Lang::firmwareDownloadWindowsOnlyMessage() {
    //% "Downloading firmware needs an internet connection."
    return TextOrFallback(qtTrId("firmwareDownloadWindowsOnlyMessage"), "firmwareDownloadWindowsOnlyMessage",
                          u"Downloading firmware needs an internet connection.");
}

QString Lang::selectFirmwareToUploadMessage() {
    //% "Please select the firmware to write."
    return TextOrFallback(qtTrId("selectFirmwareToUploadMessage"), "selectFirmwareToUploadMessage",
                          u"Please select the firmware to write.");
}

QString Lang::addedLabelFragmentacLabel() {
    //% "added"
    return TextOrFallback(qtTrId("addedLabelFragmentacLabel"), "addedLabelFragmentacLabel", u"added");
}

QString Lang::firmwareUploadedMessage() {
    //% "The firmware has been written to the thermometer."
    return TextOrFallback(qtTrId("firmwareUploadedMessage"), "firmwareUploadedMessage",
                          u"The firmware has been written to the thermometer.");
}

QString Lang::firmwareUploadErrorTemplate() {
    //% "The firmware could not be written: %1"
    return TextOrFallback(qtTrId("firmwareUploadErrorTemplate"), "firmwareUploadErrorTemplate",
                          u"The firmware could not be written: %1");
}

QString Lang::firmwareUploadWindowsOnlyMessage() {
    //% "Writing firmware needs read and write access to the serial port. If access is refused, add your user to the dialout group and log in again."
    return TextOrFallback(qtTrId("firmwareUploadWindowsOnlyMessage"), "firmwareUploadWindowsOnlyMessage",
                          u"Writing firmware needs read and write access to the serial port. If access is "
                          u"refused, add your user to the dialout group and log in again.");
}

QString Lang::Cp210xDriverTitle() {
    //% "CP210x driver"
    return TextOrFallback(qtTrId("Cp210xDriverTitle"), "Cp210xDriverTitle", u"CP210x driver");
}

QString Lang::Cp210xDriverNotDetectedMessage() {
    //% "The CP210x USB-to-serial driver is part of the Linux kernel and needs no installation. If the thermometer does not appear, check the USB cable and make sure your user is in the dialout group."
    return TextOrFallback(
        qtTrId("Cp210xDriverNotDetectedMessage"), "Cp210xDriverNotDetectedMessage",
        u"The CP210x USB-to-serial driver is part of the Linux kernel and needs no installation. If the "
        u"thermometer does not appear, check the USB cable and make sure your user is in the dialout group.");
}

QString Lang::YesButtonText() {
    //% "Yes"
    return TextOrFallback(qtTrId("YesButtonText"), "YesButtonText", u"Yes");
}

QString Lang::NoButtonText() {
    //% "No"
    return TextOrFallback(qtTrId("NoButtonText"), "NoButtonText", u"No");
}

QString Lang::DriverInstalledRescanMessage() {
    //% "The driver is ready. Searching for the thermometer again…"
    return TextOrFallback(qtTrId("DriverInstalledRescanMessage"), "DriverInstalledRescanMessage",
                          u"The driver is ready. Searching for the thermometer again…");
}

QString Lang::ScanningReconnectThermometerMessage() {
    //% "Searching… Unplug the thermometer and plug it in again."
    return TextOrFallback(qtTrId("ScanningReconnectThermometerMessage"),
                          "ScanningReconnectThermometerMessage",
                          u"Searching… Unplug the thermometer and plug it in again.");
}

QString Lang::Cp210xDeviceNotDetectedMessage() {
    //% "No CP210x device was found. Connect the thermometer with a USB data cable."
    return TextOrFallback(qtTrId("Cp210xDeviceNotDetectedMessage"), "Cp210xDeviceNotDetectedMessage",
                          u"No CP210x device was found. Connect the thermometer with a USB data cable.");
}

QString Lang::SpinnerAnimationErrorTemplate() {
    //% "The progress animation could not be shown: %1"
    return TextOrFallback(qtTrId("SpinnerAnimationErrorTemplate"), "SpinnerAnimationErrorTemplate",
                          u"The progress animation could not be shown: %1");
}

QString Lang::DriverInstallationErrorTemplate() {
    //% "The CP210x driver could not be used: %1"
    return TextOrFallback(qtTrId("DriverInstallationErrorTemplate"), "DriverInstallationErrorTemplate",
                          u"The CP210x driver could not be used: %1");
}

QString Lang::NoFileSelectedForDeletionMessage() {
    //% "No file is selected for deletion."
    return TextOrFallback(qtTrId("NoFileSelectedForDeletionMessage"), "NoFileSelectedForDeletionMessage",
                          u"No file is selected for deletion.");
}

QString Lang::DeniedTitle() {
    //% "Not allowed"
    return TextOrFallback(qtTrId("DeniedTitle"), "DeniedTitle", u"Not allowed");
}

QString Lang::CannotDeleteSystemFileMessage() {
    //% "The factory firmware comes with the application and cannot be deleted."
    return TextOrFallback(qtTrId("CannotDeleteSystemFileMessage"), "CannotDeleteSystemFileMessage",
                          u"The factory firmware comes with the application and cannot be deleted.");
}

QString Lang::ConfirmationTitle() {
    //% "Please confirm"
    return TextOrFallback(qtTrId("ConfirmationTitle"), "ConfirmationTitle", u"Please confirm");
}

QString Lang::ConfirmFileDeletionTemplate() {
    //% "Do you really want to delete “%1”?"
    return TextOrFallback(qtTrId("ConfirmFileDeletionTemplate"), "ConfirmFileDeletionTemplate",
                          u"Do you really want to delete “%1”?");
}

QString Lang::FileDeletedMessage() {
    //% "The file has been deleted."
    return TextOrFallback(qtTrId("FileDeletedMessage"), "FileDeletedMessage", u"The file has been deleted.");
}

QString Lang::FileDeletionErrorTemplate() {
    //% "The file could not be deleted: %1"
    return TextOrFallback(qtTrId("FileDeletionErrorTemplate"), "FileDeletionErrorTemplate",
                          u"The file could not be deleted: %1");
}

QString Lang::FileDoesNotExistMessage() {
    //% "The file no longer exists."
    return TextOrFallback(qtTrId("FileDoesNotExistMessage"), "FileDoesNotExistMessage",
                          u"The file no longer exists.");
}

QString Lang::NoFilesFoundMessage() {
    //% "No firmware files were found."
    return TextOrFallback(qtTrId("NoFilesFoundMessage"), "NoFilesFoundMessage",
                          u"No firmware files were found.");
}

QString Lang::firmwareUploadErrorMessage() {
    //% "The firmware could not be written. Check the connection and try again."
    return TextOrFallback(qtTrId("firmwareUploadErrorMessage"), "firmwareUploadErrorMessage",
                          u"The firmware could not be written. Check the connection and try again.");
}

QString Lang::SendSuccessAgain() {
    //% "We have sent a new activation code to your e-mail address."
    return TextOrFallback(qtTrId("SendSuccessAgain"), "SendSuccessAgain",
                          u"We have sent a new activation code to your e-mail address.");
}

QString Lang::ActivationCodeActivated() {
    //% "Your e-mail address is already confirmed. You can start right away."
    return TextOrFallback(qtTrId("ActivationCodeActivated"), "ActivationCodeActivated",
                          u"Your e-mail address is already confirmed. You can start right away.");
}

QString Lang::NewAccount() {
    //% "Account created"
    return TextOrFallback(qtTrId("NewAccount"), "NewAccount", u"Account created");
}

QString Lang::CodeSent() {
    //% "Code sent"
    return TextOrFallback(qtTrId("CodeSent"), "CodeSent", u"Code sent");
}

QString Lang::FailedConnect() {
    //% "Could not connect to the server. Check your internet connection and try again."
    return TextOrFallback(qtTrId("FailedConnect"), "FailedConnect",
                          u"Could not connect to the server. Check your internet connection and try again.");
}

QString Lang::ServerErrorReturn() {
    //% "The server reported an error:"
    return TextOrFallback(qtTrId("ServerErrorReturn"), "ServerErrorReturn", u"The server reported an error:");
}

QString Lang::CodeCorrect() {
    //% "The code is correct. Your e-mail address is confirmed."
    return TextOrFallback(qtTrId("CodeCorrect"), "CodeCorrect",
                          u"The code is correct. Your e-mail address is confirmed.");
}

QString Lang::CodeExpired() {
    //% "This activation code has expired. Please request a new one."
    return TextOrFallback(qtTrId("CodeExpired"), "CodeExpired",
                          u"This activation code has expired. Please request a new one.");
}

QString Lang::CheckConnectionLabel() {
    //% "Checking the connection…"
    return TextOrFallback(qtTrId("CheckConnectionLabel"), "CheckConnectionLabel",
                          u"Checking the connection…");
}

QString Lang::BackupFirmware() {
    //% "Back up the thermometer's firmware before you write a new one."
    return TextOrFallback(qtTrId("BackupFirmware"), "BackupFirmware",
                          u"Back up the thermometer's firmware before you write a new one.");
}

QString Lang::StepButtonLabel() {
    //% "Step"
    return TextOrFallback(qtTrId("StepButtonLabel"), "StepButtonLabel", u"Step");
}

QString Lang::ImportFirmware() {
    //% "Import firmware"
    return TextOrFallback(qtTrId("ImportFirmware"), "ImportFirmware", u"Import firmware");
}

QString Lang::ExportFirmware() {
    //% "Export firmware"
    return TextOrFallback(qtTrId("ExportFirmware"), "ExportFirmware", u"Export firmware");
}

QString Lang::CancelOperation() {
    //% "Cancel"
    return TextOrFallback(qtTrId("CancelOperation"), "CancelOperation", u"Cancel");
}

QString Lang::CopyDiagnostic() {
    //% "Copy diagnostic output"
    return TextOrFallback(qtTrId("CopyDiagnostic"), "CopyDiagnostic", u"Copy diagnostic output");
}

QString Lang::DisconnectWarning() {
    //% "The firmware will now be written to the thermometer. Do not unplug it or close the application until the write has finished."
    return TextOrFallback(qtTrId("DisconnectWarning"), "DisconnectWarning",
                          u"The firmware will now be written to the thermometer. Do not unplug it or close "
                          u"the application until the write has finished.");
}

QString Lang::SelectBackupExport() {
    //% "To export, select a firmware package with a single image, for example a backup."
    return TextOrFallback(qtTrId("SelectBackupExport"), "SelectBackupExport",
                          u"To export, select a firmware package with a single image, for example a backup.");
}

QString Lang::ImportFirmwareSuccess() {
    //% "The firmware file has been imported and added to the list."
    return TextOrFallback(qtTrId("ImportFirmwareSuccess"), "ImportFirmwareSuccess",
                          u"The firmware file has been imported and added to the list.");
}

QString Lang::ImportPickerError() {
    //% "The file could not be opened or imported."
    return TextOrFallback(qtTrId("ImportPickerError"), "ImportPickerError",
                          u"The file could not be opened or imported.");
}

QString Lang::StoreFolderInvalid() {
    //% "A folder of the firmware store has been replaced by a link or a file, so the application did not use it. Remove the link or file from the application's data folder and try again."
    return TextOrFallback(qtTrId("StoreFolderInvalid"), "StoreFolderInvalid",
                          u"A folder of the firmware store has been replaced by a link or a file, so the "
                          u"application did not use it. Remove the link or file from the application's data "
                          u"folder and try again.");
}

QString Lang::PortMissingError() {
    //% "The selected serial port does not exist. Check that the thermometer is plugged in, then choose its port again."
    return TextOrFallback(
        qtTrId("PortMissingError"), "PortMissingError",
        u"The selected serial port does not exist. Check that the thermometer is plugged in, then choose "
        u"its port again.");
}

QString Lang::StorageError() {
    //% "A file could not be written: the disk is full or cannot be written to. Free some space and try again."
    return TextOrFallback(
        qtTrId("StorageError"), "StorageError",
        u"A file could not be written: the disk is full or cannot be written to. Free some space and try "
        u"again.");
}

QString Lang::ImageBeyondFlashError() {
    //% "This firmware does not fit into the thermometer's flash memory, so it was not written."
    return TextOrFallback(
        qtTrId("ImageBeyondFlashError"), "ImageBeyondFlashError",
        u"This firmware does not fit into the thermometer's flash memory, so it was not written.");
}

QString Lang::ImagesOverlapError() {
    //% "The images of this firmware package overlap, so it cannot be written."
    return TextOrFallback(qtTrId("ImagesOverlapError"), "ImagesOverlapError",
                          u"The images of this firmware package overlap, so it cannot be written.");
}

QString Lang::ImportInvalidError() {
    //% "This file could not be imported: only firmware images (.bin) of up to 16 MiB that can be read to their end are accepted."
    return TextOrFallback(
        qtTrId("ImportInvalidError"), "ImportInvalidError",
        u"This file could not be imported: only firmware images (.bin) of up to 16 MiB that can be read "
        u"to their end are accepted.");
}

QString Lang::UnsupportedChipError() {
    //% "The device on this port does not have the thermometer's chip (ESP32). Check that the right port is selected."
    return TextOrFallback(
        qtTrId("UnsupportedChipError"), "UnsupportedChipError",
        u"The device on this port does not have the thermometer's chip (ESP32). Check that the right port "
        u"is selected.");
}

QString Lang::DeviceChangedError() {
    //% "A different thermometer answered on this port than the one checked, so nothing was written to it and no backup of it was kept. Check the connection again before going on."
    return TextOrFallback(
        qtTrId("DeviceChangedError"), "DeviceChangedError",
        u"A different thermometer answered on this port than the one checked, so nothing was "
        u"written to it and no backup of it was kept. Check the connection again before going on.");
}

QString Lang::DeviceUnidentifiedError() {
    //% "The thermometer on this port could not be identified as the one checked, so the operation was stopped before anything was written to it or a backup of it was kept. Check the connection again before going on."
    return TextOrFallback(
        qtTrId("DeviceUnidentifiedError"), "DeviceUnidentifiedError",
        u"The thermometer on this port could not be identified as the one checked, so the "
        u"operation was stopped before anything was written to it or a backup of it was kept. "
        u"Check the connection again before going on.");
}

QString Lang::DeviceChangedPartlyWrittenError() {
    //% "A different thermometer answered on this port than the one checked, and the write was stopped only after it had begun: that thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it."
    return TextOrFallback(
        qtTrId("DeviceChangedPartlyWrittenError"), "DeviceChangedPartlyWrittenError",
        u"A different thermometer answered on this port than the one checked, and the write was "
        u"stopped only after it had begun: that thermometer may have been partly written. Check the "
        u"connection again, then write the firmware to it again before you unplug it.");
}

QString Lang::DeviceUnidentifiedPartlyWrittenError() {
    //% "The thermometer on this port could not be identified as the one checked, and the write was stopped only after it had begun: the thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it."
    return TextOrFallback(
        qtTrId("DeviceUnidentifiedPartlyWrittenError"), "DeviceUnidentifiedPartlyWrittenError",
        u"The thermometer on this port could not be identified as the one checked, and the write was "
        u"stopped only after it had begun: the thermometer may have been partly written. Check the "
        u"connection again, then write the firmware to it again before you unplug it.");
}

QString Lang::SaveCopyFailed() {
    //% "The copy could not be saved. A file of the same name was left as it was. Choose another folder or free some space, then try again."
    return TextOrFallback(qtTrId("SaveCopyFailed"), "SaveCopyFailed",
                          u"The copy could not be saved. A file of the same name was left as it was. Choose "
                          u"another folder or free some space, then try again.");
}

QString Lang::SaveCopyNotSaved() {
    //% "The copy could not be saved. Choose another folder or free some space, then try again."
    return TextOrFallback(qtTrId("SaveCopyNotSaved"), "SaveCopyNotSaved",
                          u"The copy could not be saved. Choose another folder or free some space, then try "
                          u"again.");
}

QString Lang::SaveCopySourceRefused() {
    //% "The file could not be copied: it is no longer an ordinary file of this application. Nothing was saved."
    return TextOrFallback(
        qtTrId("SaveCopySourceRefused"), "SaveCopySourceRefused",
        u"The file could not be copied: it is no longer an ordinary file of this application. "
        u"Nothing was saved.");
}

QString Lang::SaveCopySourceChanged() {
    //% "The file changed while it was being copied, so no copy was saved. Try again."
    return TextOrFallback(qtTrId("SaveCopySourceChanged"), "SaveCopySourceChanged",
                          u"The file changed while it was being copied, so no copy was saved. Try again.");
}

QString Lang::BackButtonName() {
    //% "Back"
    return TextOrFallback(qtTrId("BackButtonName"), "BackButtonName", u"Back");
}

QString Lang::SaveCopyButton() {
    //% "Save a copy…"
    return TextOrFallback(qtTrId("SaveCopyButton"), "SaveCopyButton", u"Save a copy\u2026");
}

QString Lang::ShowInFolderButton() {
    //% "Show in folder"
    return TextOrFallback(qtTrId("ShowInFolderButton"), "ShowInFolderButton", u"Show in folder");
}

QString Lang::CloseButton() {
    //% "Close"
    return TextOrFallback(qtTrId("CloseButton"), "CloseButton", u"Close");
}

QString Lang::ToolBarName() {
    //% "Navigation bar"
    return TextOrFallback(qtTrId("ToolBarName"), "ToolBarName", u"Navigation bar");
}

QString Lang::ScrollBarName() {
    //% "Page scroll bar"
    return TextOrFallback(qtTrId("ScrollBarName"), "ScrollBarName", u"Page scroll bar");
}

QString Lang::LanguagePageName() {
    //% "Language selection"
    return TextOrFallback(qtTrId("LanguagePageName"), "LanguagePageName", u"Language selection");
}

QString Lang::WorkflowPageName() {
    //% "Firmware update"
    return TextOrFallback(qtTrId("WorkflowPageName"), "WorkflowPageName", u"Firmware update");
}

QString Lang::ThermometerLogoName() {
    //% "Thermometer logo"
    return TextOrFallback(qtTrId("ThermometerLogoName"), "ThermometerLogoName", u"Thermometer logo");
}

QString Lang::DeviceImageName() {
    //% "Thermometer connected over USB"
    return TextOrFallback(qtTrId("DeviceImageName"), "DeviceImageName", u"Thermometer connected over USB");
}

QString Lang::StatusNameTemplate() {
    //% "Status: %1"
    return TextOrFallback(qtTrId("StatusNameTemplate"), "StatusNameTemplate", u"Status: %1");
}

QString Lang::ScanIndicatorName() {
    //% "Scanning for the thermometer"
    return TextOrFallback(qtTrId("ScanIndicatorName"), "ScanIndicatorName", u"Scanning for the thermometer");
}

QString Lang::ProbeIndicatorName() {
    //% "Checking the connection"
    return TextOrFallback(qtTrId("ProbeIndicatorName"), "ProbeIndicatorName", u"Checking the connection");
}

QString Lang::ConnectionCheckName() {
    //% "Connection check"
    return TextOrFallback(qtTrId("ConnectionCheckName"), "ConnectionCheckName", u"Connection check");
}

QString Lang::MacAddressName() {
    //% "MAC address"
    return TextOrFallback(qtTrId("MacAddressName"), "MacAddressName", u"MAC address");
}

QString Lang::ChipName() {
    //% "Chip"
    return TextOrFallback(qtTrId("ChipName"), "ChipName", u"Chip");
}

QString Lang::FlashSizeName() {
    //% "Flash size"
    return TextOrFallback(qtTrId("FlashSizeName"), "FlashSizeName", u"Flash size");
}

QString Lang::BaudRateName() {
    //% "Baud rate"
    return TextOrFallback(qtTrId("BaudRateName"), "BaudRateName", u"Baud rate");
}

QString Lang::BackupProgressName() {
    //% "Backup progress"
    return TextOrFallback(qtTrId("BackupProgressName"), "BackupProgressName", u"Backup progress");
}

QString Lang::WriteProgressName() {
    //% "Write progress"
    return TextOrFallback(qtTrId("WriteProgressName"), "WriteProgressName", u"Write progress");
}

QString Lang::ProgressNameTemplate() {
    //% "Progress: %1"
    return TextOrFallback(qtTrId("ProgressNameTemplate"), "ProgressNameTemplate", u"Progress: %1");
}

QString Lang::WorkIndicatorName() {
    //% "Working"
    return TextOrFallback(qtTrId("WorkIndicatorName"), "WorkIndicatorName", u"Working");
}

QString Lang::WriteResultName() {
    //% "Write result"
    return TextOrFallback(qtTrId("WriteResultName"), "WriteResultName", u"Write result");
}

QString Lang::SerialPortPickerTitle() {
    //% "Serial port"
    return TextOrFallback(qtTrId("SerialPortPickerTitle"), "SerialPortPickerTitle", u"Serial port");
}

QString Lang::ManualPortDescription() {
    //% "Port entered by hand"
    return TextOrFallback(qtTrId("ManualPortDescription"), "ManualPortDescription", u"Port entered by hand");
}

QString Lang::ImportFileTypeLabel() {
    //% "Firmware images (*.bin)"
    return TextOrFallback(qtTrId("ImportFileTypeLabel"), "ImportFileTypeLabel", u"Firmware images (*.bin)");
}

QString Lang::UnconfirmedImageError() {
    //% "This firmware is not confirmed as a full flash image starting at offset 0, so it was not written."
    return TextOrFallback(
        qtTrId("UnconfirmedImageError"), "UnconfirmedImageError",
        u"This firmware is not confirmed as a full flash image starting at offset 0, so it was not "
        u"written.");
}

QString Lang::BackupSizeMismatchError() {
    //% "The backup is not as large as the device's flash. Start the backup again."
    return TextOrFallback(qtTrId("BackupSizeMismatchError"), "BackupSizeMismatchError",
                          u"The backup is not as large as the device's flash. Start the backup again.");
}

QString Lang::VerificationMissingError() {
    //% "The device did not confirm the written firmware. Write it again before you unplug the thermometer."
    return TextOrFallback(
        qtTrId("VerificationMissingError"), "VerificationMissingError",
        u"The device did not confirm the written firmware. Write it again before you unplug the "
        u"thermometer.");
}

QString Lang::CancelledError() {
    //% "The operation was cancelled."
    return TextOrFallback(qtTrId("CancelledError"), "CancelledError", u"The operation was cancelled.");
}

QString Lang::TimeoutError() {
    //% "The thermometer stopped answering. Check the cable and try again."
    return TextOrFallback(qtTrId("TimeoutError"), "TimeoutError",
                          u"The thermometer stopped answering. Check the cable and try again.");
}

QString Lang::FirmwareIntegrityError() {
    //% "The firmware failed its size or checksum check and was not used."
    return TextOrFallback(qtTrId("FirmwareIntegrityError"), "FirmwareIntegrityError",
                          u"The firmware failed its size or checksum check and was not used.");
}

QString Lang::PortBusyError() {
    //% "Another program holds the serial port. Close it (a serial monitor or terminal, for example) and try again."
    return TextOrFallback(
        qtTrId("PortBusyError"), "PortBusyError",
        u"Another program holds the serial port. Close it (a serial monitor or terminal, for "
        u"example) and try again.");
}

QString Lang::PortPermissionDeniedError() {
    //% "You may not open the serial port. Add your user to the “dialout” group (sudo usermod -aG dialout $USER), then log out and log in again."
    return TextOrFallback(
        qtTrId("PortPermissionDeniedError"), "PortPermissionDeniedError",
        u"You may not open the serial port. Add your user to the \u201cdialout\u201d group (sudo "
        u"usermod -aG dialout $USER), then log out and log in again.");
}

QString Lang::ConnectionFailedError() {
    //% "The thermometer did not answer on this port. Check the cable and that the right port is selected, then try again."
    return TextOrFallback(
        qtTrId("ConnectionFailedError"), "ConnectionFailedError",
        u"The thermometer did not answer on this port. Check the cable and that the right port is "
        u"selected, then try again.");
}

QString Lang::UnknownErrorTemplate() {
    //% "Something went wrong (%1)."
    return TextOrFallback(qtTrId("UnknownErrorTemplate"), "UnknownErrorTemplate",
                          u"Something went wrong (%1).");
}

QString Lang::UnknownErrorMissingCode() {
    //% "no error code"
    return TextOrFallback(qtTrId("UnknownErrorMissingCode"), "UnknownErrorMissingCode", u"no error code");
}

QString Lang::LegalPageTitle() {
    //% "Privacy policy and licence terms"
    return TextOrFallback(qtTrId("LegalPageTitle"), "LegalPageTitle", u"Privacy policy and licence terms");
}

QString Lang::PrivacyPolicyDocument() {
    //% "Privacy policy"
    return TextOrFallback(qtTrId("PrivacyPolicyDocument"), "PrivacyPolicyDocument", u"Privacy policy");
}

QString Lang::LicenceTermsDocument() {
    //% "Licence terms"
    return TextOrFallback(qtTrId("LicenceTermsDocument"), "LicenceTermsDocument", u"Licence terms");
}

QString Lang::RegistrationPageTitle() {
    //% "Registration"
    return TextOrFallback(qtTrId("RegistrationPageTitle"), "RegistrationPageTitle", u"Registration");
}

QString Lang::NetworkTimeoutError() {
    //% "The server did not answer in time."
    return TextOrFallback(qtTrId("NetworkTimeoutError"), "NetworkTimeoutError",
                          u"The server did not answer in time.");
}

QString Lang::InvalidResponseError() {
    //% "The server sent an answer that could not be read."
    return TextOrFallback(qtTrId("InvalidResponseError"), "InvalidResponseError",
                          u"The server sent an answer that could not be read.");
}

QString Lang::KeyStoreUnavailableError() {
    //% "The access token could not be stored: a key store (GNOME Keyring or KWallet) must be running and unlocked. Nothing was stored. Start or unlock the key store and try again."
    return TextOrFallback(
        qtTrId("KeyStoreUnavailableError"), "KeyStoreUnavailableError",
        u"The access token could not be stored: a key store (GNOME Keyring or KWallet) must be "
        u"running and unlocked. Nothing was stored. Start or unlock the key store and try again.");
}

QString Lang::ResendCountdownTemplate() {
    //% "Available again in %1 s"
    return TextOrFallback(qtTrId("ResendCountdownTemplate"), "ResendCountdownTemplate",
                          u"Available again in %1 s");
}

QString Lang::RequestBusyName() {
    //% "Sending the request"
    return TextOrFallback(qtTrId("RequestBusyName"), "RequestBusyName", u"Sending the request");
}

QString Lang::WarningTitle() {
    //% "Warning"
    return TextOrFallback(qtTrId("WarningTitle"), "WarningTitle", u"Warning");
}

QString Lang::AlreadyRunning() {
    //% "Tarnwick Updater is already running for this user. Switch to its window."
    return TextOrFallback(qtTrId("AlreadyRunning"), "AlreadyRunning",
                          u"Tarnwick Updater is already running for this user. Switch to its window.");
}

QString Lang::DataFolderUnwritableTemplate() {
    //% "The application's data folder %1 cannot be written. Backups of the thermometer's firmware, downloaded and imported firmware cannot be saved, and reports of written firmware cannot be kept for sending. Firmware is written only if the application can note in the folder that a write is running, so that a write cut off is told at the next check. Make the folder writable or free some space, then start the application again."
    return TextOrFallback(
        qtTrId("DataFolderUnwritableTemplate"), "DataFolderUnwritableTemplate",
        u"The application's data folder %1 cannot be written. Backups of the thermometer's "
        u"firmware, downloaded and imported firmware cannot be saved, and reports of written "
        u"firmware cannot be kept for sending. Firmware is written only if the application can note in "
        u"the folder that a write is running, so that a write cut off is told at the next check. Make "
        u"the folder writable or free some space, then start the application again.");
}

QString Lang::FlashReportNotQueued() {
    //% "The firmware was written, but the report of this write could not be saved for sending to Tarnwick, so it will not be reported. A file in the application's data folder could not be written."
    return TextOrFallback(
        qtTrId("FlashReportNotQueued"), "FlashReportNotQueued",
        u"The firmware was written, but the report of this write could not be saved for sending to "
        u"Tarnwick, so it will not be reported. A file in the application's data folder could not "
        u"be written.");
}

QString Lang::DemonstrationFirmwareRefused() {
    //% "This firmware, or a part of it, comes from the demonstration package for the simulated thermometer, so it was not written to this device. To update a real thermometer, build the application with the CMake settings TARNWICK_ESPTOOL (a real esptool) and TARNWICK_FACTORY_PACKAGE_DIR (the maker's factory package), as the README describes."
    return TextOrFallback(
        qtTrId("DemonstrationFirmwareRefused"), "DemonstrationFirmwareRefused",
        u"This firmware, or a part of it, comes from the demonstration package for the "
        u"simulated thermometer, so it was not written to this device. To update a real "
        u"thermometer, build the application with the CMake settings TARNWICK_ESPTOOL (a real "
        u"esptool) and TARNWICK_FACTORY_PACKAGE_DIR (the maker's factory package), as the "
        u"README describes.");
}

QString Lang::LeaveDuringWriteTitle() {
    //% "Stop the write?"
    return TextOrFallback(qtTrId("LeaveDuringWriteTitle"), "LeaveDuringWriteTitle", u"Stop the write?");
}

QString Lang::LeaveDuringWriteMessage() {
    //% "The firmware is being written to the thermometer. If you leave the page or close the window now, the write stops and the thermometer will not start until its firmware is written again."
    return TextOrFallback(
        qtTrId("LeaveDuringWriteMessage"), "LeaveDuringWriteMessage",
        u"The firmware is being written to the thermometer. If you leave the page or close the "
        u"window now, the write stops and the thermometer will not start until its firmware is "
        u"written again.");
}

QString Lang::KeepWriting() {
    //% "Keep writing"
    return TextOrFallback(qtTrId("KeepWriting"), "KeepWriting", u"Keep writing");
}

QString Lang::StopWriting() {
    //% "Stop the write"
    return TextOrFallback(qtTrId("StopWriting"), "StopWriting", u"Stop the write");
}

QString Lang::FirmwareIncomplete() {
    //% "The thermometer's firmware is incomplete: the write did not finish. Write the firmware again before you unplug the thermometer."
    return TextOrFallback(
        qtTrId("FirmwareIncomplete"), "FirmwareIncomplete",
        u"The thermometer's firmware is incomplete: the write did not finish. Write the firmware "
        u"again before you unplug the thermometer.");
}

QString Lang::DeviceDisappeared() {
    //% "The thermometer disappeared during the operation: its port is gone. Check the cable, plug the thermometer in again and check the connection."
    return TextOrFallback(
        qtTrId("DeviceDisappeared"), "DeviceDisappeared",
        u"The thermometer disappeared during the operation: its port is gone. Check the cable, "
        u"plug the thermometer in again and check the connection.");
}

QString Lang::UnfinishedWriteTemplate() {
    //% "The last write to this thermometer did not finish (%1, started %2). Its firmware is incomplete: write it again before you unplug the thermometer."
    return TextOrFallback(
        qtTrId("UnfinishedWriteTemplate"), "UnfinishedWriteTemplate",
        u"The last write to this thermometer did not finish (%1, started %2). Its firmware is "
        u"incomplete: write it again before you unplug the thermometer.");
}

QString Lang::MismatchedWriteTemplate() {
    //% "The last write to this thermometer finished, but the check after it found other data than the package holds (%1, started %2). The firmware on the thermometer is not the package's: write it again before you unplug the thermometer."
    return TextOrFallback(
        qtTrId("MismatchedWriteTemplate"), "MismatchedWriteTemplate",
        u"The last write to this thermometer finished, but the check after it found other data than "
        u"the package holds (%1, started %2). The firmware on the thermometer is not the package's: "
        u"write it again before you unplug the thermometer.");
}

QString Lang::ProgressConnecting() {
    //% "Connecting to the thermometer…"
    return TextOrFallback(qtTrId("ProgressConnecting"), "ProgressConnecting",
                          u"Connecting to the thermometer\u2026");
}

QString Lang::ProgressProbing() {
    //% "Checking the thermometer…"
    return TextOrFallback(qtTrId("ProgressProbing"), "ProgressProbing", u"Checking the thermometer\u2026");
}

QString Lang::ProgressReading() {
    //% "Reading the thermometer's firmware…"
    return TextOrFallback(qtTrId("ProgressReading"), "ProgressReading",
                          u"Reading the thermometer's firmware\u2026");
}

QString Lang::ProgressErasing() {
    //% "Erasing the thermometer's memory…"
    return TextOrFallback(qtTrId("ProgressErasing"), "ProgressErasing",
                          u"Erasing the thermometer's memory\u2026");
}

QString Lang::ProgressWriting() {
    //% "Writing the firmware…"
    return TextOrFallback(qtTrId("ProgressWriting"), "ProgressWriting", u"Writing the firmware\u2026");
}

QString Lang::ProgressVerifying() {
    //% "Verifying the written firmware…"
    return TextOrFallback(qtTrId("ProgressVerifying"), "ProgressVerifying",
                          u"Verifying the written firmware\u2026");
}

QString Lang::ProgressResetting() {
    //% "Restarting the thermometer…"
    return TextOrFallback(qtTrId("ProgressResetting"), "ProgressResetting",
                          u"Restarting the thermometer\u2026");
}

QString Lang::ProgressCompleted() {
    //% "Done."
    return TextOrFallback(qtTrId("ProgressCompleted"), "ProgressCompleted", u"Done.");
}

QString Lang::SaveButton() {
    //% "Save"
    return TextOrFallback(qtTrId("SaveButton"), "SaveButton", u"Save");
}

QString Lang::VerificationFailedError() {
    //% "The check after the write found other data in the thermometer's memory than the package holds."
    return TextOrFallback(qtTrId("VerificationFailedError"), "VerificationFailedError",
                          u"The check after the write found other data in the thermometer's memory than the "
                          u"package holds.");
}

QString Lang::FirmwareNotThePackages() {
    //% "The firmware on the thermometer is not the package's. Write the firmware again before you unplug the thermometer."
    return TextOrFallback(qtTrId("FirmwareNotThePackages"), "FirmwareNotThePackages",
                          u"The firmware on the thermometer is not the package's. Write the firmware again "
                          u"before you unplug the thermometer.");
}

QString Lang::WrongBootModeError() {
    //% "The thermometer did not switch into update mode. Unplug it, plug it in again and try again."
    return TextOrFallback(
        qtTrId("WrongBootModeError"), "WrongBootModeError",
        u"The thermometer did not switch into update mode. Unplug it, plug it in again and try again.");
}

QString Lang::WriteFailedError() {
    //% "The firmware could not be written to the thermometer. Check the cable and try again."
    return TextOrFallback(
        qtTrId("WriteFailedError"), "WriteFailedError",
        u"The firmware could not be written to the thermometer. Check the cable and try again.");
}

QString Lang::BackupFailedError() {
    //% "The thermometer's firmware could not be read. Check the cable and try again."
    return TextOrFallback(qtTrId("BackupFailedError"), "BackupFailedError",
                          u"The thermometer's firmware could not be read. Check the cable and try again.");
}

QString Lang::DeviceAnswerUnreadableError() {
    //% "The thermometer answered, but its answer could not be understood. Check the cable and try again."
    return TextOrFallback(
        qtTrId("DeviceAnswerUnreadableError"), "DeviceAnswerUnreadableError",
        u"The thermometer answered, but its answer could not be understood. Check the cable and try again.");
}

QString Lang::ToolFailedError() {
    //% "The flashing tool ended with an error. Check the cable and try again; the diagnostic output tells more."
    return TextOrFallback(qtTrId("ToolFailedError"), "ToolFailedError",
                          u"The flashing tool ended with an error. Check the cable and try again; the "
                          u"diagnostic output tells more.");
}

QString Lang::DeviceStoppedAnsweringError() {
    //% "The thermometer stopped answering on this port. Unplug it, plug it in again and check the connection again."
    return TextOrFallback(qtTrId("DeviceStoppedAnsweringError"), "DeviceStoppedAnsweringError",
                          u"The thermometer stopped answering on this port. Unplug it, plug it in again and "
                          u"check the connection again.");
}

QString Lang::OperationBusyError() {
    //% "Another operation is still running. Wait until it has ended, then try again."
    return TextOrFallback(qtTrId("OperationBusyError"), "OperationBusyError",
                          u"Another operation is still running. Wait until it has ended, then try again.");
}

QString Lang::OperationFailedError() {
    //% "The operation could not be finished. Try again."
    return TextOrFallback(qtTrId("OperationFailedError"), "OperationFailedError",
                          u"The operation could not be finished. Try again.");
}

QString Lang::PackageLayoutError() {
    //% "This firmware package does not hold its images at the places the thermometer needs, so it was not written."
    return TextOrFallback(qtTrId("PackageLayoutError"), "PackageLayoutError",
                          u"This firmware package does not hold its images at the places the thermometer "
                          u"needs, so it was not written.");
}

QString Lang::PackageFilesMissingError() {
    //% "A file of this firmware package is missing, so it was not used. Download or import the firmware again."
    return TextOrFallback(qtTrId("PackageFilesMissingError"), "PackageFilesMissingError",
                          u"A file of this firmware package is missing, so it was not used. Download or "
                          u"import the firmware again.");
}

QString Lang::BackupPartialMissingError() {
    //% "The file of the backup disappeared before it was saved. Start the backup again."
    return TextOrFallback(qtTrId("BackupPartialMissingError"), "BackupPartialMissingError",
                          u"The file of the backup disappeared before it was saved. Start the backup again.");
}

QString Lang::FactoryPackageError() {
    //% "The factory firmware that comes with the application is missing or damaged. Install the application again."
    return TextOrFallback(qtTrId("FactoryPackageError"), "FactoryPackageError",
                          u"The factory firmware that comes with the application is missing or damaged. "
                          u"Install the application again.");
}

QString Lang::HttpRequestRefusedTemplate() {
    //% "The server did not accept the request (HTTP status %1). Try again later; if it keeps happening, update the application."
    return TextOrFallback(qtTrId("HttpRequestRefusedTemplate"), "HttpRequestRefusedTemplate",
                          u"The server did not accept the request (HTTP status %1). Try again later; if it "
                          u"keeps happening, update the application.");
}

QString Lang::HttpServerFaultTemplate() {
    //% "The server could not handle the request (HTTP status %1). Try again later."
    return TextOrFallback(qtTrId("HttpServerFaultTemplate"), "HttpServerFaultTemplate",
                          u"The server could not handle the request (HTTP status %1). Try again later.");
}

QString Lang::CodeRefusedError() {
    //% "This activation code was not accepted: it is wrong or has already been used. Check the code in the e-mail or send a new code."
    return TextOrFallback(qtTrId("CodeRefusedError"), "CodeRefusedError",
                          u"This activation code was not accepted: it is wrong or has already been used. "
                          u"Check the code in the e-mail or send a new code.");
}

QString Lang::ImportedPackageNameTemplate() {
    //% "%1 (imported)"
    return TextOrFallback(qtTrId("ImportedPackageNameTemplate"), "ImportedPackageNameTemplate",
                          u"%1 (imported)");
}

QString Lang::DownloadedPackageNameTemplate() {
    //% "Firmware %1 (downloaded)"
    return TextOrFallback(qtTrId("DownloadedPackageNameTemplate"), "DownloadedPackageNameTemplate",
                          u"Firmware %1 (downloaded)");
}

QString Lang::DemonstrationPackageNameTemplate() {
    //% "Factory firmware %1 (demonstration)"
    return TextOrFallback(qtTrId("DemonstrationPackageNameTemplate"), "DemonstrationPackageNameTemplate",
                          u"Factory firmware %1 (demonstration)");
}

QString Lang::StateWaitingForDevice() {
    //% "WaitingForDevice"
    return TextOrFallback(qtTrId("StateWaitingForDevice"), "StateWaitingForDevice", u"WaitingForDevice");
}

QString Lang::StateDeviceSelected() {
    //% "DeviceSelected"
    return TextOrFallback(qtTrId("StateDeviceSelected"), "StateDeviceSelected", u"DeviceSelected");
}

QString Lang::StateProbing() {
    //% "Probing"
    return TextOrFallback(qtTrId("StateProbing"), "StateProbing", u"Probing");
}

QString Lang::StateReady() {
    //% "Ready"
    return TextOrFallback(qtTrId("StateReady"), "StateReady", u"Ready");
}

QString Lang::StateBackingUp() {
    //% "BackingUp"
    return TextOrFallback(qtTrId("StateBackingUp"), "StateBackingUp", u"BackingUp");
}

QString Lang::StateFlashing() {
    //% "Flashing"
    return TextOrFallback(qtTrId("StateFlashing"), "StateFlashing", u"Flashing");
}

QString Lang::StateFlashed() {
    //% "Flashed"
    return TextOrFallback(qtTrId("StateFlashed"), "StateFlashed", u"Flashed");
}

QString Lang::StateFailed() {
    //% "Failed"
    return TextOrFallback(qtTrId("StateFailed"), "StateFailed", u"Failed");
}

QString Lang::StateDeviceDisconnected() {
    //% "DeviceDisconnected"
    return TextOrFallback(qtTrId("StateDeviceDisconnected"), "StateDeviceDisconnected",
                          u"DeviceDisconnected");
}

QString Lang::StateDownloading() {
    //% "Downloading"
    return TextOrFallback(qtTrId("StateDownloading"), "StateDownloading", u"Downloading");
}

} // namespace Tarnwick::Resources::Strings
