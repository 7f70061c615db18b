<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="LanguagePolish">
        <source>Polish</source>
        <translation>Polish</translation>
    </message>
    <message id="LanguageEnglish">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="LanguageGerman">
        <source>German</source>
        <translation>German</translation>
    </message>
    <message id="SelectLanguageFirstMessage">
        <source>Please select a language first.</source>
        <translation>Please select a language first.</translation>
    </message>
    <message id="ConfirmButtonText">
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message id="TitleName">
        <source>Welcome to the firmware updater</source>
        <translation>Welcome to the firmware updater</translation>
    </message>
    <message id="SelectLanguage">
        <source>Choose your language</source>
        <translation>Choose your language</translation>
    </message>
    <message id="RegistrationForm">
        <source>Registration</source>
        <translation>Registration</translation>
    </message>
    <message id="NameOrCompany">
        <source>Name or company</source>
        <translation>Name or company</translation>
    </message>
    <message id="EmailAddress">
        <source>E-mail address</source>
        <translation>E-mail address</translation>
    </message>
    <message id="NewsletterConsent">
        <source>I would like to receive the newsletter with product news by e-mail.</source>
        <translation>I would like to receive the newsletter with product news by e-mail.</translation>
    </message>
    <message id="SendActivationCode">
        <source>Send activation code</source>
        <translation>Send activation code</translation>
    </message>
    <message id="EntryError">
        <source>Please enter your name or company and your e-mail address.</source>
        <translation>Please enter your name or company and your e-mail address.</translation>
    </message>
    <message id="EmailError">
        <source>Please enter a valid e-mail address.</source>
        <translation>Please enter a valid e-mail address.</translation>
    </message>
    <message id="SendSuccess">
        <source>Your account has been created. We have sent an activation code to your e-mail address.</source>
        <translation>Your account has been created. We have sent an activation code to your e-mail address.</translation>
    </message>
    <message id="Error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="Success">
        <source>Success</source>
        <translation>Success</translation>
    </message>
    <message id="OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="SendActivationCodeAgain">
        <source>Send code again</source>
        <translation>Send code again</translation>
    </message>
    <message id="ActivationCodeLabel">
        <source>Enter the activation code from the e-mail.</source>
        <translation>Enter the activation code from the e-mail.</translation>
    </message>
    <message id="CodeEntry">
        <source>Activation code</source>
        <translation>Activation code</translation>
    </message>
    <message id="VerifyCodeButton">
        <source>Confirm code</source>
        <translation>Confirm code</translation>
    </message>
    <message id="CodeError">
        <source>Please enter the activation code.</source>
        <translation>Please enter the activation code.</translation>
    </message>
    <message id="LegalLabel">
        <source>Before you start, please read and accept the privacy policy and the licence terms.</source>
        <translation>Before you start, please read and accept the privacy policy and the licence terms.</translation>
    </message>
    <message id="LegalInfo">
        <source>Scroll to the end of the document and follow the link there to enable the accept button.</source>
        <translation>Scroll to the end of the document and follow the link there to enable the accept button.</translation>
    </message>
    <message id="DownloadLegalError">
        <source>The document could not be loaded. Please go back and try again.</source>
        <translation>The document could not be loaded. Please go back and try again.</translation>
    </message>
    <message id="AcceptPrivacyButton">
        <source>Accept the privacy policy</source>
        <translation>Accept the privacy policy</translation>
    </message>
    <message id="AcceptEULAButton">
        <source>Accept the licence terms</source>
        <translation>Accept the licence terms</translation>
    </message>
    <message id="DeleteSelectedFile">
        <source>Delete firmware</source>
        <translation>Delete firmware</translation>
    </message>
    <message id="UploadFirmware">
        <source>Write firmware</source>
        <translation>Write firmware</translation>
    </message>
    <message id="RefreshFirmwareList">
        <source>Refresh firmware list</source>
        <translation>Refresh firmware list</translation>
    </message>
    <message id="FirmwarePicker">
        <source>Firmware package</source>
        <translation>Firmware package</translation>
    </message>
    <message id="SelectFirmwareLabel">
        <source>Select firmware</source>
        <translation>Select firmware</translation>
    </message>
    <message id="DownloadButton">
        <source>Back up firmware</source>
        <translation>Back up firmware</translation>
    </message>
    <message id="DownloadCurrentFirmware">
        <source>Download latest firmware</source>
        <translation>Download latest firmware</translation>
    </message>
    <message id="CurrentFirmwareDownloaded">
        <source>The latest firmware has been downloaded and added to the list.</source>
        <translation>The latest firmware has been downloaded and added to the list.</translation>
    </message>
    <message id="FirmwareUpToDate">
        <source>You already have the latest firmware.</source>
        <translation>You already have the latest firmware.</translation>
    </message>
    <message id="BaudrateLabel">
        <source>Baud rate:</source>
        <translation>Baud rate:</translation>
    </message>
    <message id="FlashSizeLabel">
        <source>Flash size:</source>
        <translation>Flash size:</translation>
    </message>
    <message id="ChipInfoLabel">
        <source>Chip:</source>
        <translation>Chip:</translation>
    </message>
    <message id="MacLabel">
        <source>MAC address:</source>
        <translation>MAC address:</translation>
    </message>
    <message id="CheckConnectionButton">
        <source>Check connection</source>
        <translation>Check connection</translation>
    </message>
    <message id="PortNameEntry">
        <source>Port name</source>
        <translation>Port name</translation>
    </message>
    <message id="RetryScanButton">
        <source>Enter port by hand</source>
        <translation>Enter port by hand</translation>
    </message>
    <message id="ConnectionStatusLabel">
        <source>Connection status</source>
        <translation>Connection status</translation>
    </message>
    <message id="uploadFirmwareToDeviceLabel">
        <source>Update your thermometer&apos;s firmware</source>
        <translation>Update your thermometer&apos;s firmware</translation>
    </message>
    <message id="DownloadProgressTemplate">
        <source>Downloading firmware… %1%</source>
        <translation>Downloading firmware… %1%</translation>
    </message>
    <message id="DownloadProgressFinish">
        <source>Download complete.</source>
        <translation>Download complete.</translation>
    </message>
    <message id="enterComPortPrompt">
        <source>Enter the serial port, for example /dev/ttyUSB0.</source>
        <translation>Enter the serial port, for example /dev/ttyUSB0.</translation>
    </message>
    <message id="BaudrateCheckingTemplate">
        <source>Trying baud rate %1…</source>
        <translation>Trying baud rate %1…</translation>
    </message>
    <message id="baudrateCheckLabel">
        <source>Checking the baud rate…</source>
        <translation>Checking the baud rate…</translation>
    </message>
    <message id="flashSizeCheckLabel">
        <source>Checking the flash size…</source>
        <translation>Checking the flash size…</translation>
    </message>
    <message id="MacCheckLabel">
        <source>Reading the MAC address…</source>
        <translation>Reading the MAC address…</translation>
    </message>
    <message id="ChipInfoCheckLabel">
        <source>Identifying the chip…</source>
        <translation>Identifying the chip…</translation>
    </message>
    <message id="deviceDetectedLabel">
        <source>Thermometer detected.</source>
        <translation>Thermometer detected.</translation>
    </message>
    <message id="errorDuringCheckingText">
        <source>An error occurred while checking the thermometer.</source>
        <translation>An error occurred while checking the thermometer.</translation>
    </message>
    <message id="infoTitle">
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message id="windowsOnlyConnectionCheckMessage">
        <source>The connection check needs access to the serial port. If access is refused, add your user to the dialout group and log in again.</source>
        <translation>The connection check needs access to the serial port. If access is refused, add your user to the dialout group and log in again.</translation>
    </message>
    <message id="firmwareFileAddedTextTemplate">
        <source>The firmware file %1 has been added.</source>
        <translation>The firmware file %1 has been added.</translation>
    </message>
    <message id="firmwareLoadingErrorTemplate">
        <source>The firmware could not be loaded: %1</source>
        <translation>The firmware could not be loaded: %1</translation>
    </message>
    <message id="checkConnectionFirstWarning">
        <source>Please check the connection to the thermometer first.</source>
        <translation>Please check the connection to the thermometer first.</translation>
    </message>
    <message id="firmwareSavedMessageTemplate">
        <source>The backup has been saved as %1.</source>
        <translation>The backup has been saved as %1.</translation>
    </message>
    <message id="firmwareDownloadErrorMessage">
        <source>The firmware could not be downloaded. Check your internet connection and try again.</source>
        <translation>The firmware could not be downloaded. Check your internet connection and try again.</translation>
    </message>
    <message id="firmwareDownloadErrorTemplate">
        <source>The firmware could not be downloaded: %1</source>
        <translation>The firmware could not be downloaded: %1</translation>
    </message>
    <message id="firmwareDownloadWindowsOnlyMessage">
        <source>Downloading firmware needs an internet connection.</source>
        <translation>Downloading firmware needs an internet connection.</translation>
    </message>
    <message id="selectFirmwareToUploadMessage">
        <source>Please select the firmware to write.</source>
        <translation>Please select the firmware to write.</translation>
    </message>
    <message id="addedLabelFragmentacLabel">
        <source>added</source>
        <translation>added</translation>
    </message>
    <message id="firmwareUploadedMessage">
        <source>The firmware has been written to the thermometer.</source>
        <translation>The firmware has been written to the thermometer.</translation>
    </message>
    <message id="firmwareUploadErrorTemplate">
        <source>The firmware could not be written: %1</source>
        <translation>The firmware could not be written: %1</translation>
    </message>
    <message id="firmwareUploadWindowsOnlyMessage">
        <source>Writing firmware needs read and write access to the serial port. If access is refused, add your user to the dialout group and log in again.</source>
        <translation>Writing firmware needs read and write access to the serial port. If access is refused, add your user to the dialout group and log in again.</translation>
    </message>
    <message id="Cp210xDriverTitle">
        <source>CP210x driver</source>
        <translation>CP210x driver</translation>
    </message>
    <message id="Cp210xDriverNotDetectedMessage">
        <source>The CP210x USB-to-serial driver is part of the Linux kernel and needs no installation. If the thermometer does not appear, check the USB cable and make sure your user is in the dialout group.</source>
        <translation>The CP210x USB-to-serial driver is part of the Linux kernel and needs no installation. If the thermometer does not appear, check the USB cable and make sure your user is in the dialout group.</translation>
    </message>
    <message id="YesButtonText">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="NoButtonText">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="DriverInstalledRescanMessage">
        <source>The driver is ready. Searching for the thermometer again…</source>
        <translation>The driver is ready. Searching for the thermometer again…</translation>
    </message>
    <message id="ScanningReconnectThermometerMessage">
        <source>Searching… Unplug the thermometer and plug it in again.</source>
        <translation>Searching… Unplug the thermometer and plug it in again.</translation>
    </message>
    <message id="Cp210xDeviceNotDetectedMessage">
        <source>No CP210x device was found. Connect the thermometer with a USB data cable.</source>
        <translation>No CP210x device was found. Connect the thermometer with a USB data cable.</translation>
    </message>
    <message id="SpinnerAnimationErrorTemplate">
        <source>The progress animation could not be shown: %1</source>
        <translation>The progress animation could not be shown: %1</translation>
    </message>
    <message id="DriverInstallationErrorTemplate">
        <source>The CP210x driver could not be used: %1</source>
        <translation>The CP210x driver could not be used: %1</translation>
    </message>
    <message id="NoFileSelectedForDeletionMessage">
        <source>No file is selected for deletion.</source>
        <translation>No file is selected for deletion.</translation>
    </message>
    <message id="DeniedTitle">
        <source>Not allowed</source>
        <translation>Not allowed</translation>
    </message>
    <message id="CannotDeleteSystemFileMessage">
        <source>The factory firmware comes with the application and cannot be deleted.</source>
        <translation>The factory firmware comes with the application and cannot be deleted.</translation>
    </message>
    <message id="ConfirmationTitle">
        <source>Please confirm</source>
        <translation>Please confirm</translation>
    </message>
    <message id="ConfirmFileDeletionTemplate">
        <source>Do you really want to delete “%1”?</source>
        <translation>Do you really want to delete “%1”?</translation>
    </message>
    <message id="FileDeletedMessage">
        <source>The file has been deleted.</source>
        <translation>The file has been deleted.</translation>
    </message>
    <message id="FileDeletionErrorTemplate">
        <source>The file could not be deleted: %1</source>
        <translation>The file could not be deleted: %1</translation>
    </message>
    <message id="FileDoesNotExistMessage">
        <source>The file no longer exists.</source>
        <translation>The file no longer exists.</translation>
    </message>
    <message id="NoFilesFoundMessage">
        <source>No firmware files were found.</source>
        <translation>No firmware files were found.</translation>
    </message>
    <message id="firmwareUploadErrorMessage">
        <source>The firmware could not be written. Check the connection and try again.</source>
        <translation>The firmware could not be written. Check the connection and try again.</translation>
    </message>
    <message id="SendSuccessAgain">
        <source>We have sent a new activation code to your e-mail address.</source>
        <translation>We have sent a new activation code to your e-mail address.</translation>
    </message>
    <message id="ActivationCodeActivated">
        <source>Your e-mail address is already confirmed. You can start right away.</source>
        <translation>Your e-mail address is already confirmed. You can start right away.</translation>
    </message>
    <message id="NewAccount">
        <source>Account created</source>
        <translation>Account created</translation>
    </message>
    <message id="CodeSent">
        <source>Code sent</source>
        <translation>Code sent</translation>
    </message>
    <message id="FailedConnect">
        <source>Could not connect to the server. Check your internet connection and try again.</source>
        <translation>Could not connect to the server. Check your internet connection and try again.</translation>
    </message>
    <message id="ServerErrorReturn">
        <source>The server reported an error:</source>
        <translation>The server reported an error:</translation>
    </message>
    <message id="CodeCorrect">
        <source>The code is correct. Your e-mail address is confirmed.</source>
        <translation>The code is correct. Your e-mail address is confirmed.</translation>
    </message>
    <message id="CodeExpired">
        <source>This activation code has expired. Please request a new one.</source>
        <translation>This activation code has expired. Please request a new one.</translation>
    </message>
    <message id="CheckConnectionLabel">
        <source>Checking the connection…</source>
        <translation>Checking the connection…</translation>
    </message>
    <message id="BackupFirmware">
        <source>Back up the thermometer&apos;s firmware before you write a new one.</source>
        <translation>Back up the thermometer&apos;s firmware before you write a new one.</translation>
    </message>
    <message id="StepButtonLabel">
        <source>Step</source>
        <translation>Step</translation>
    </message>
    <message id="ImportFirmware">
        <source>Import firmware</source>
        <translation>Import firmware</translation>
    </message>
    <message id="ExportFirmware">
        <source>Export firmware</source>
        <translation>Export firmware</translation>
    </message>
    <message id="CancelOperation">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="CopyDiagnostic">
        <source>Copy diagnostic output</source>
        <translation>Copy diagnostic output</translation>
    </message>
    <message id="DisconnectWarning">
        <source>The firmware will now be written to the thermometer. Do not unplug it or close the application until the write has finished.</source>
        <translation>The firmware will now be written to the thermometer. Do not unplug it or close the application until the write has finished.</translation>
    </message>
    <message id="SelectBackupExport">
        <source>To export, select a firmware package with a single image, for example a backup.</source>
        <translation>To export, select a firmware package with a single image, for example a backup.</translation>
    </message>
    <message id="ImportFirmwareSuccess">
        <source>The firmware file has been imported and added to the list.</source>
        <translation>The firmware file has been imported and added to the list.</translation>
    </message>
    <message id="ImportPickerError">
        <source>The file could not be opened or imported.</source>
        <translation>The file could not be opened or imported.</translation>
    </message>
    <message id="StoreFolderInvalid">
        <source>A folder of the firmware store has been replaced by a link or a file, so the application did not use it. Remove the link or file from the application&apos;s data folder and try again.</source>
        <translation>A folder of the firmware store has been replaced by a link or a file, so the application did not use it. Remove the link or file from the application&apos;s data folder and try again.</translation>
    </message>
    <message id="PortMissingError">
        <source>The selected serial port does not exist. Check that the thermometer is plugged in, then choose its port again.</source>
        <translation>The selected serial port does not exist. Check that the thermometer is plugged in, then choose its port again.</translation>
    </message>
    <message id="StorageError">
        <source>A file could not be written: the disk is full or cannot be written to. Free some space and try again.</source>
        <translation>A file could not be written: the disk is full or cannot be written to. Free some space and try again.</translation>
    </message>
    <message id="ImageBeyondFlashError">
        <source>This firmware does not fit into the thermometer&apos;s flash memory, so it was not written.</source>
        <translation>This firmware does not fit into the thermometer&apos;s flash memory, so it was not written.</translation>
    </message>
    <message id="ImagesOverlapError">
        <source>The images of this firmware package overlap, so it cannot be written.</source>
        <translation>The images of this firmware package overlap, so it cannot be written.</translation>
    </message>
    <message id="ImportInvalidError">
        <source>This file could not be imported: only firmware images (.bin) of up to 16 MiB that can be read to their end are accepted.</source>
        <translation>This file could not be imported: only firmware images (.bin) of up to 16 MiB that can be read to their end are accepted.</translation>
    </message>
    <message id="UnsupportedChipError">
        <source>The device on this port does not have the thermometer&apos;s chip (ESP32). Check that the right port is selected.</source>
        <translation>The device on this port does not have the thermometer&apos;s chip (ESP32). Check that the right port is selected.</translation>
    </message>
    <message id="DeviceChangedError">
        <source>A different thermometer answered on this port than the one checked, so nothing was written to it and no backup of it was kept. Check the connection again before going on.</source>
        <translation>A different thermometer answered on this port than the one checked, so nothing was written to it and no backup of it was kept. Check the connection again before going on.</translation>
    </message>
    <message id="DeviceUnidentifiedError">
        <source>The thermometer on this port could not be identified as the one checked, so the operation was stopped before anything was written to it or a backup of it was kept. Check the connection again before going on.</source>
        <translation>The thermometer on this port could not be identified as the one checked, so the operation was stopped before anything was written to it or a backup of it was kept. Check the connection again before going on.</translation>
    </message>
    <message id="DeviceChangedPartlyWrittenError">
        <source>A different thermometer answered on this port than the one checked, and the write was stopped only after it had begun: that thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</source>
        <translation>A different thermometer answered on this port than the one checked, and the write was stopped only after it had begun: that thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</translation>
    </message>
    <message id="DeviceUnidentifiedPartlyWrittenError">
        <source>The thermometer on this port could not be identified as the one checked, and the write was stopped only after it had begun: the thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</source>
        <translation>The thermometer on this port could not be identified as the one checked, and the write was stopped only after it had begun: the thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</translation>
    </message>
    <message id="SaveCopyFailed">
        <source>The copy could not be saved. A file of the same name was left as it was. Choose another folder or free some space, then try again.</source>
        <translation>The copy could not be saved. A file of the same name was left as it was. Choose another folder or free some space, then try again.</translation>
    </message>
    <message id="SaveCopyNotSaved">
        <source>The copy could not be saved. Choose another folder or free some space, then try again.</source>
        <translation>The copy could not be saved. Choose another folder or free some space, then try again.</translation>
    </message>
    <message id="SaveCopySourceRefused">
        <source>The file could not be copied: it is no longer an ordinary file of this application. Nothing was saved.</source>
        <translation>The file could not be copied: it is no longer an ordinary file of this application. Nothing was saved.</translation>
    </message>
    <message id="SaveCopySourceChanged">
        <source>The file changed while it was being copied, so no copy was saved. Try again.</source>
        <translation>The file changed while it was being copied, so no copy was saved. Try again.</translation>
    </message>
    <message id="BackButtonName">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="SaveCopyButton">
        <source>Save a copy…</source>
        <translation>Save a copy…</translation>
    </message>
    <message id="ShowInFolderButton">
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
    <message id="CloseButton">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="ToolBarName">
        <source>Navigation bar</source>
        <translation>Navigation bar</translation>
    </message>
    <message id="ScrollBarName">
        <source>Page scroll bar</source>
        <translation>Page scroll bar</translation>
    </message>
    <message id="LanguagePageName">
        <source>Language selection</source>
        <translation>Language selection</translation>
    </message>
    <message id="WorkflowPageName">
        <source>Firmware update</source>
        <translation>Firmware update</translation>
    </message>
    <message id="ThermometerLogoName">
        <source>Thermometer logo</source>
        <translation>Thermometer logo</translation>
    </message>
    <message id="DeviceImageName">
        <source>Thermometer connected over USB</source>
        <translation>Thermometer connected over USB</translation>
    </message>
    <message id="StatusNameTemplate">
        <source>Status: %1</source>
        <translation>Status: %1</translation>
    </message>
    <message id="ScanIndicatorName">
        <source>Scanning for the thermometer</source>
        <translation>Scanning for the thermometer</translation>
    </message>
    <message id="ProbeIndicatorName">
        <source>Checking the connection</source>
        <translation>Checking the connection</translation>
    </message>
    <message id="ConnectionCheckName">
        <source>Connection check</source>
        <translation>Connection check</translation>
    </message>
    <message id="MacAddressName">
        <source>MAC address</source>
        <translation>MAC address</translation>
    </message>
    <message id="ChipName">
        <source>Chip</source>
        <translation>Chip</translation>
    </message>
    <message id="FlashSizeName">
        <source>Flash size</source>
        <translation>Flash size</translation>
    </message>
    <message id="BaudRateName">
        <source>Baud rate</source>
        <translation>Baud rate</translation>
    </message>
    <message id="BackupProgressName">
        <source>Backup progress</source>
        <translation>Backup progress</translation>
    </message>
    <message id="WriteProgressName">
        <source>Write progress</source>
        <translation>Write progress</translation>
    </message>
    <message id="ProgressNameTemplate">
        <source>Progress: %1</source>
        <translation>Progress: %1</translation>
    </message>
    <message id="WorkIndicatorName">
        <source>Working</source>
        <translation>Working</translation>
    </message>
    <message id="WriteResultName">
        <source>Write result</source>
        <translation>Write result</translation>
    </message>
    <message id="SerialPortPickerTitle">
        <source>Serial port</source>
        <translation>Serial port</translation>
    </message>
    <message id="ManualPortDescription">
        <source>Port entered by hand</source>
        <translation>Port entered by hand</translation>
    </message>
    <message id="ImportFileTypeLabel">
        <source>Firmware images (*.bin)</source>
        <translation>Firmware images (*.bin)</translation>
    </message>
    <message id="UnconfirmedImageError">
        <source>This firmware is not confirmed as a full flash image starting at offset 0, so it was not written.</source>
        <translation>This firmware is not confirmed as a full flash image starting at offset 0, so it was not written.</translation>
    </message>
    <message id="BackupSizeMismatchError">
        <source>The backup is not as large as the device&apos;s flash. Start the backup again.</source>
        <translation>The backup is not as large as the device&apos;s flash. Start the backup again.</translation>
    </message>
    <message id="VerificationMissingError">
        <source>The device did not confirm the written firmware. Write it again before you unplug the thermometer.</source>
        <translation>The device did not confirm the written firmware. Write it again before you unplug the thermometer.</translation>
    </message>
    <message id="CancelledError">
        <source>The operation was cancelled.</source>
        <translation>The operation was cancelled.</translation>
    </message>
    <message id="TimeoutError">
        <source>The thermometer stopped answering. Check the cable and try again.</source>
        <translation>The thermometer stopped answering. Check the cable and try again.</translation>
    </message>
    <message id="FirmwareIntegrityError">
        <source>The firmware failed its size or checksum check and was not used.</source>
        <translation>The firmware failed its size or checksum check and was not used.</translation>
    </message>
    <message id="PortBusyError">
        <source>Another program holds the serial port. Close it (a serial monitor or terminal, for example) and try again.</source>
        <translation>Another program holds the serial port. Close it (a serial monitor or terminal, for example) and try again.</translation>
    </message>
    <message id="PortPermissionDeniedError">
        <source>You may not open the serial port. Add your user to the “dialout” group (sudo usermod -aG dialout $USER), then log out and log in again.</source>
        <translation>You may not open the serial port. Add your user to the “dialout” group (sudo usermod -aG dialout $USER), then log out and log in again.</translation>
    </message>
    <message id="ConnectionFailedError">
        <source>The thermometer did not answer on this port. Check the cable and that the right port is selected, then try again.</source>
        <translation>The thermometer did not answer on this port. Check the cable and that the right port is selected, then try again.</translation>
    </message>
    <message id="UnknownErrorTemplate">
        <source>Something went wrong (%1).</source>
        <translation>Something went wrong (%1).</translation>
    </message>
    <message id="UnknownErrorMissingCode">
        <source>no error code</source>
        <translation>no error code</translation>
    </message>
    <message id="LegalPageTitle">
        <source>Privacy policy and licence terms</source>
        <translation>Privacy policy and licence terms</translation>
    </message>
    <message id="PrivacyPolicyDocument">
        <source>Privacy policy</source>
        <translation>Privacy policy</translation>
    </message>
    <message id="LicenceTermsDocument">
        <source>Licence terms</source>
        <translation>Licence terms</translation>
    </message>
    <message id="RegistrationPageTitle">
        <source>Registration</source>
        <translation>Registration</translation>
    </message>
    <message id="NetworkTimeoutError">
        <source>The server did not answer in time.</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message id="InvalidResponseError">
        <source>The server sent an answer that could not be read.</source>
        <translation>The server sent an answer that could not be read.</translation>
    </message>
    <message id="KeyStoreUnavailableError">
        <source>The access token could not be stored: a key store (GNOME Keyring or KWallet) must be running and unlocked. Nothing was stored. Start or unlock the key store and try again.</source>
        <translation>The access token could not be stored: a key store (GNOME Keyring or KWallet) must be running and unlocked. Nothing was stored. Start or unlock the key store and try again.</translation>
    </message>
    <message id="ResendCountdownTemplate">
        <source>Available again in %1 s</source>
        <translation>Available again in %1 s</translation>
    </message>
    <message id="RequestBusyName">
        <source>Sending the request</source>
        <translation>Sending the request</translation>
    </message>
    <message id="WarningTitle">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="AlreadyRunning">
        <source>Tarnwick Updater is already running for this user. Switch to its window.</source>
        <translation>Tarnwick Updater is already running for this user. Switch to its window.</translation>
    </message>
    <message id="DataFolderUnwritableTemplate">
        <source>The application&apos;s data folder %1 cannot be written. Backups of the thermometer&apos;s firmware, downloaded and imported firmware cannot be saved, and reports of written firmware cannot be kept for sending. Firmware is written only if the application can note in the folder that a write is running, so that a write cut off is told at the next check. Make the folder writable or free some space, then start the application again.</source>
        <translation>The application&apos;s data folder %1 cannot be written. Backups of the thermometer&apos;s firmware, downloaded and imported firmware cannot be saved, and reports of written firmware cannot be kept for sending. Firmware is written only if the application can note in the folder that a write is running, so that a write cut off is told at the next check. Make the folder writable or free some space, then start the application again.</translation>
    </message>
    <message id="FlashReportNotQueued">
        <source>The firmware was written, but the report of this write could not be saved for sending to Tarnwick, so it will not be reported. A file in the application&apos;s data folder could not be written.</source>
        <translation>The firmware was written, but the report of this write could not be saved for sending to Tarnwick, so it will not be reported. A file in the application&apos;s data folder could not be written.</translation>
    </message>
    <message id="DemonstrationFirmwareRefused">
        <source>This firmware, or a part of it, comes from the demonstration package for the simulated thermometer, so it was not written to this device. To update a real thermometer, build the application with the CMake settings TARNWICK_ESPTOOL (a real esptool) and TARNWICK_FACTORY_PACKAGE_DIR (the maker&apos;s factory package), as the README describes.</source>
        <translation>This firmware, or a part of it, comes from the demonstration package for the simulated thermometer, so it was not written to this device. To update a real thermometer, build the application with the CMake settings TARNWICK_ESPTOOL (a real esptool) and TARNWICK_FACTORY_PACKAGE_DIR (the maker&apos;s factory package), as the README describes.</translation>
    </message>
    <message id="LeaveDuringWriteTitle">
        <source>Stop the write?</source>
        <translation>Stop the write?</translation>
    </message>
    <message id="LeaveDuringWriteMessage">
        <source>The firmware is being written to the thermometer. If you leave the page or close the window now, the write stops and the thermometer will not start until its firmware is written again.</source>
        <translation>The firmware is being written to the thermometer. If you leave the page or close the window now, the write stops and the thermometer will not start until its firmware is written again.</translation>
    </message>
    <message id="KeepWriting">
        <source>Keep writing</source>
        <translation>Keep writing</translation>
    </message>
    <message id="StopWriting">
        <source>Stop the write</source>
        <translation>Stop the write</translation>
    </message>
    <message id="FirmwareIncomplete">
        <source>The thermometer&apos;s firmware is incomplete: the write did not finish. Write the firmware again before you unplug the thermometer.</source>
        <translation>The thermometer&apos;s firmware is incomplete: the write did not finish. Write the firmware again before you unplug the thermometer.</translation>
    </message>
    <message id="DeviceDisappeared">
        <source>The thermometer disappeared during the operation: its port is gone. Check the cable, plug the thermometer in again and check the connection.</source>
        <translation>The thermometer disappeared during the operation: its port is gone. Check the cable, plug the thermometer in again and check the connection.</translation>
    </message>
    <message id="UnfinishedWriteTemplate">
        <source>The last write to this thermometer did not finish (%1, started %2). Its firmware is incomplete: write it again before you unplug the thermometer.</source>
        <translation>The last write to this thermometer did not finish (%1, started %2). Its firmware is incomplete: write it again before you unplug the thermometer.</translation>
    </message>
    <message id="MismatchedWriteTemplate">
        <source>The last write to this thermometer finished, but the check after it found other data than the package holds (%1, started %2). The firmware on the thermometer is not the package&apos;s: write it again before you unplug the thermometer.</source>
        <translation>The last write to this thermometer finished, but the check after it found other data than the package holds (%1, started %2). The firmware on the thermometer is not the package&apos;s: write it again before you unplug the thermometer.</translation>
    </message>
    <message id="ProgressConnecting">
        <source>Connecting to the thermometer…</source>
        <translation>Connecting to the thermometer…</translation>
    </message>
    <message id="ProgressProbing">
        <source>Checking the thermometer…</source>
        <translation>Checking the thermometer…</translation>
    </message>
    <message id="ProgressReading">
        <source>Reading the thermometer&apos;s firmware…</source>
        <translation>Reading the thermometer&apos;s firmware…</translation>
    </message>
    <message id="ProgressErasing">
        <source>Erasing the thermometer&apos;s memory…</source>
        <translation>Erasing the thermometer&apos;s memory…</translation>
    </message>
    <message id="ProgressWriting">
        <source>Writing the firmware…</source>
        <translation>Writing the firmware…</translation>
    </message>
    <message id="ProgressVerifying">
        <source>Verifying the written firmware…</source>
        <translation>Verifying the written firmware…</translation>
    </message>
    <message id="ProgressResetting">
        <source>Restarting the thermometer…</source>
        <translation>Restarting the thermometer…</translation>
    </message>
    <message id="ProgressCompleted">
        <source>Done.</source>
        <translation>Done.</translation>
    </message>
    <message id="SaveButton">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="VerificationFailedError">
        <source>The check after the write found other data in the thermometer&apos;s memory than the package holds.</source>
        <translation>The check after the write found other data in the thermometer&apos;s memory than the package holds.</translation>
    </message>
    <message id="FirmwareNotThePackages">
        <source>The firmware on the thermometer is not the package&apos;s. Write the firmware again before you unplug the thermometer.</source>
        <translation>The firmware on the thermometer is not the package&apos;s. Write the firmware again before you unplug the thermometer.</translation>
    </message>
    <message id="WrongBootModeError">
        <source>The thermometer did not switch into update mode. Unplug it, plug it in again and try again.</source>
        <translation>The thermometer did not switch into update mode. Unplug it, plug it in again and try again.</translation>
    </message>
    <message id="WriteFailedError">
        <source>The firmware could not be written to the thermometer. Check the cable and try again.</source>
        <translation>The firmware could not be written to the thermometer. Check the cable and try again.</translation>
    </message>
    <message id="BackupFailedError">
        <source>The thermometer&apos;s firmware could not be read. Check the cable and try again.</source>
        <translation>The thermometer&apos;s firmware could not be read. Check the cable and try again.</translation>
    </message>
    <message id="DeviceAnswerUnreadableError">
        <source>The thermometer answered, but its answer could not be understood. Check the cable and try again.</source>
        <translation>The thermometer answered, but its answer could not be understood. Check the cable and try again.</translation>
    </message>
    <message id="ToolFailedError">
        <source>The flashing tool ended with an error. Check the cable and try again; the diagnostic output tells more.</source>
        <translation>The flashing tool ended with an error. Check the cable and try again; the diagnostic output tells more.</translation>
    </message>
    <message id="DeviceStoppedAnsweringError">
        <source>The thermometer stopped answering on this port. Unplug it, plug it in again and check the connection again.</source>
        <translation>The thermometer stopped answering on this port. Unplug it, plug it in again and check the connection again.</translation>
    </message>
    <message id="OperationBusyError">
        <source>Another operation is still running. Wait until it has ended, then try again.</source>
        <translation>Another operation is still running. Wait until it has ended, then try again.</translation>
    </message>
    <message id="OperationFailedError">
        <source>The operation could not be finished. Try again.</source>
        <translation>The operation could not be finished. Try again.</translation>
    </message>
    <message id="PackageLayoutError">
        <source>This firmware package does not hold its images at the places the thermometer needs, so it was not written.</source>
        <translation>This firmware package does not hold its images at the places the thermometer needs, so it was not written.</translation>
    </message>
    <message id="PackageFilesMissingError">
        <source>A file of this firmware package is missing, so it was not used. Download or import the firmware again.</source>
        <translation>A file of this firmware package is missing, so it was not used. Download or import the firmware again.</translation>
    </message>
    <message id="BackupPartialMissingError">
        <source>The file of the backup disappeared before it was saved. Start the backup again.</source>
        <translation>The file of the backup disappeared before it was saved. Start the backup again.</translation>
    </message>
    <message id="FactoryPackageError">
        <source>The factory firmware that comes with the application is missing or damaged. Install the application again.</source>
        <translation>The factory firmware that comes with the application is missing or damaged. Install the application again.</translation>
    </message>
    <message id="HttpRequestRefusedTemplate">
        <source>The server did not accept the request (HTTP status %1). Try again later; if it keeps happening, update the application.</source>
        <translation>The server did not accept the request (HTTP status %1). Try again later; if it keeps happening, update the application.</translation>
    </message>
    <message id="HttpServerFaultTemplate">
        <source>The server could not handle the request (HTTP status %1). Try again later.</source>
        <translation>The server could not handle the request (HTTP status %1). Try again later.</translation>
    </message>
    <message id="CodeRefusedError">
        <source>This activation code was not accepted: it is wrong or has already been used. Check the code in the e-mail or send a new code.</source>
        <translation>This activation code was not accepted: it is wrong or has already been used. Check the code in the e-mail or send a new code.</translation>
    </message>
    <message id="ImportedPackageNameTemplate">
        <source>%1 (imported)</source>
        <translation>%1 (imported)</translation>
    </message>
    <message id="DownloadedPackageNameTemplate">
        <source>Firmware %1 (downloaded)</source>
        <translation>Firmware %1 (downloaded)</translation>
    </message>
    <message id="DemonstrationPackageNameTemplate">
        <source>Factory firmware %1 (demonstration)</source>
        <translation>Factory firmware %1 (demonstration)</translation>
    </message>
    <message id="StateWaitingForDevice">
        <source>WaitingForDevice</source>
        <translation>WaitingForDevice</translation>
    </message>
    <message id="StateDeviceSelected">
        <source>DeviceSelected</source>
        <translation>DeviceSelected</translation>
    </message>
    <message id="StateProbing">
        <source>Probing</source>
        <translation>Probing</translation>
    </message>
    <message id="StateReady">
        <source>Ready</source>
        <translation>Ready</translation>
    </message>
    <message id="StateBackingUp">
        <source>BackingUp</source>
        <translation>BackingUp</translation>
    </message>
    <message id="StateFlashing">
        <source>Flashing</source>
        <translation>Flashing</translation>
    </message>
    <message id="StateFlashed">
        <source>Flashed</source>
        <translation>Flashed</translation>
    </message>
    <message id="StateFailed">
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message id="StateDeviceDisconnected">
        <source>DeviceDisconnected</source>
        <translation>DeviceDisconnected</translation>
    </message>
    <message id="StateDownloading">
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
</context>
</TS>
