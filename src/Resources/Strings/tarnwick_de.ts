<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name></name>
    <message id="LanguagePolish">
        <source>Polish</source>
        <translation>Polnisch</translation>
    </message>
    <message id="LanguageEnglish">
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message id="LanguageGerman">
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message id="SelectLanguageFirstMessage">
        <source>Please select a language first.</source>
        <translation>Bitte wählen Sie zuerst eine Sprache aus.</translation>
    </message>
    <message id="ConfirmButtonText">
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message id="TitleName">
        <source>Welcome to the firmware updater</source>
        <translation>Willkommen beim Firmware-Updater</translation>
    </message>
    <message id="SelectLanguage">
        <source>Choose your language</source>
        <translation>Sprache auswählen</translation>
    </message>
    <message id="RegistrationForm">
        <source>Registration</source>
        <translation>Registrierung</translation>
    </message>
    <message id="NameOrCompany">
        <source>Name or company</source>
        <translation>Name oder Firma</translation>
    </message>
    <message id="EmailAddress">
        <source>E-mail address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message id="NewsletterConsent">
        <source>I would like to receive the newsletter with product news by e-mail.</source>
        <translation>Ich möchte den Newsletter mit Produktneuigkeiten per E-Mail erhalten.</translation>
    </message>
    <message id="SendActivationCode">
        <source>Send activation code</source>
        <translation>Aktivierungscode senden</translation>
    </message>
    <message id="EntryError">
        <source>Please enter your name or company and your e-mail address.</source>
        <translation>Bitte geben Sie Ihren Namen oder Ihre Firma und Ihre E-Mail-Adresse ein.</translation>
    </message>
    <message id="EmailError">
        <source>Please enter a valid e-mail address.</source>
        <translation>Bitte geben Sie eine gültige E-Mail-Adresse ein.</translation>
    </message>
    <message id="SendSuccess">
        <source>Your account has been created. We have sent an activation code to your e-mail address.</source>
        <translation>Ihr Konto wurde angelegt. Wir haben Ihnen einen Aktivierungscode per E-Mail geschickt.</translation>
    </message>
    <message id="Error">
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message id="Success">
        <source>Success</source>
        <translation>Erfolgreich</translation>
    </message>
    <message id="OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="SendActivationCodeAgain">
        <source>Send code again</source>
        <translation>Code erneut senden</translation>
    </message>
    <message id="ActivationCodeLabel">
        <source>Enter the activation code from the e-mail.</source>
        <translation>Geben Sie den Aktivierungscode aus der E-Mail ein.</translation>
    </message>
    <message id="CodeEntry">
        <source>Activation code</source>
        <translation>Aktivierungscode</translation>
    </message>
    <message id="VerifyCodeButton">
        <source>Confirm code</source>
        <translation>Code bestätigen</translation>
    </message>
    <message id="CodeError">
        <source>Please enter the activation code.</source>
        <translation>Bitte geben Sie den Aktivierungscode ein.</translation>
    </message>
    <message id="LegalLabel">
        <source>Before you start, please read and accept the privacy policy and the licence terms.</source>
        <translation>Bevor Sie beginnen, lesen und akzeptieren Sie bitte die Datenschutzerklärung und die Lizenzbedingungen.</translation>
    </message>
    <message id="LegalInfo">
        <source>Scroll to the end of the document and follow the link there to enable the accept button.</source>
        <translation>Scrollen Sie bis zum Ende des Dokuments und klicken Sie dort auf den Link, um die Schaltfläche zum Akzeptieren freizuschalten.</translation>
    </message>
    <message id="DownloadLegalError">
        <source>The document could not be loaded. Please go back and try again.</source>
        <translation>Das Dokument konnte nicht geladen werden. Bitte gehen Sie zurück und versuchen Sie es erneut.</translation>
    </message>
    <message id="AcceptPrivacyButton">
        <source>Accept the privacy policy</source>
        <translation>Datenschutzerklärung akzeptieren</translation>
    </message>
    <message id="AcceptEULAButton">
        <source>Accept the licence terms</source>
        <translation>Lizenzbedingungen akzeptieren</translation>
    </message>
    <message id="DeleteSelectedFile">
        <source>Delete firmware</source>
        <translation>Firmware löschen</translation>
    </message>
    <message id="UploadFirmware">
        <source>Write firmware</source>
        <translation>Firmware aufspielen</translation>
    </message>
    <message id="RefreshFirmwareList">
        <source>Refresh firmware list</source>
        <translation>Firmware-Liste aktualisieren</translation>
    </message>
    <message id="FirmwarePicker">
        <source>Firmware package</source>
        <translation>Firmware-Paket</translation>
    </message>
    <message id="SelectFirmwareLabel">
        <source>Select firmware</source>
        <translation>Firmware auswählen</translation>
    </message>
    <message id="DownloadButton">
        <source>Back up firmware</source>
        <translation>Firmware sichern</translation>
    </message>
    <message id="DownloadCurrentFirmware">
        <source>Download latest firmware</source>
        <translation>Neueste Firmware herunterladen</translation>
    </message>
    <message id="CurrentFirmwareDownloaded">
        <source>The latest firmware has been downloaded and added to the list.</source>
        <translation>Die neueste Firmware wurde heruntergeladen und zur Liste hinzugefügt.</translation>
    </message>
    <message id="FirmwareUpToDate">
        <source>You already have the latest firmware.</source>
        <translation>Sie haben bereits die neueste Firmware.</translation>
    </message>
    <message id="BaudrateLabel">
        <source>Baud rate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message id="FlashSizeLabel">
        <source>Flash size:</source>
        <translation>Flash-Größe:</translation>
    </message>
    <message id="ChipInfoLabel">
        <source>Chip:</source>
        <translation>Chip:</translation>
    </message>
    <message id="MacLabel">
        <source>MAC address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message id="CheckConnectionButton">
        <source>Check connection</source>
        <translation>Verbindung prüfen</translation>
    </message>
    <message id="PortNameEntry">
        <source>Port name</source>
        <translation>Portname</translation>
    </message>
    <message id="RetryScanButton">
        <source>Enter port by hand</source>
        <translation>Port manuell eingeben</translation>
    </message>
    <message id="ConnectionStatusLabel">
        <source>Connection status</source>
        <translation>Verbindungsstatus</translation>
    </message>
    <message id="uploadFirmwareToDeviceLabel">
        <source>Update your thermometer&apos;s firmware</source>
        <translation>Firmware des Thermometers aktualisieren</translation>
    </message>
    <message id="DownloadProgressTemplate">
        <source>Downloading firmware… %1%</source>
        <translation>Firmware wird heruntergeladen … %1 %</translation>
    </message>
    <message id="DownloadProgressFinish">
        <source>Download complete.</source>
        <translation>Download abgeschlossen.</translation>
    </message>
    <message id="enterComPortPrompt">
        <source>Enter the serial port, for example /dev/ttyUSB0.</source>
        <translation>Geben Sie den seriellen Port ein, zum Beispiel /dev/ttyUSB0.</translation>
    </message>
    <message id="BaudrateCheckingTemplate">
        <source>Trying baud rate %1…</source>
        <translation>Verbindung mit %1 Baud wird versucht …</translation>
    </message>
    <message id="baudrateCheckLabel">
        <source>Checking the baud rate…</source>
        <translation>Baudrate wird geprüft …</translation>
    </message>
    <message id="flashSizeCheckLabel">
        <source>Checking the flash size…</source>
        <translation>Flash-Größe wird geprüft …</translation>
    </message>
    <message id="MacCheckLabel">
        <source>Reading the MAC address…</source>
        <translation>MAC-Adresse wird gelesen …</translation>
    </message>
    <message id="ChipInfoCheckLabel">
        <source>Identifying the chip…</source>
        <translation>Chip wird erkannt …</translation>
    </message>
    <message id="deviceDetectedLabel">
        <source>Thermometer detected.</source>
        <translation>Thermometer erkannt.</translation>
    </message>
    <message id="errorDuringCheckingText">
        <source>An error occurred while checking the thermometer.</source>
        <translation>Beim Prüfen des Thermometers ist ein Fehler aufgetreten.</translation>
    </message>
    <message id="infoTitle">
        <source>Information</source>
        <translation>Hinweis</translation>
    </message>
    <message id="windowsOnlyConnectionCheckMessage">
        <source>The connection check needs access to the serial port. If access is refused, add your user to the dialout group and log in again.</source>
        <translation>Die Verbindungsprüfung benötigt Zugriff auf den seriellen Port. Wird er verweigert, fügen Sie Ihr Benutzerkonto der Gruppe „dialout“ hinzu und melden Sie sich neu an.</translation>
    </message>
    <message id="firmwareFileAddedTextTemplate">
        <source>The firmware file %1 has been added.</source>
        <translation>Die Firmware-Datei %1 wurde hinzugefügt.</translation>
    </message>
    <message id="firmwareLoadingErrorTemplate">
        <source>The firmware could not be loaded: %1</source>
        <translation>Die Firmware konnte nicht geladen werden: %1</translation>
    </message>
    <message id="checkConnectionFirstWarning">
        <source>Please check the connection to the thermometer first.</source>
        <translation>Bitte prüfen Sie zuerst die Verbindung zum Thermometer.</translation>
    </message>
    <message id="firmwareSavedMessageTemplate">
        <source>The backup has been saved as %1.</source>
        <translation>Die Sicherung wurde als %1 gespeichert.</translation>
    </message>
    <message id="firmwareDownloadErrorMessage">
        <source>The firmware could not be downloaded. Check your internet connection and try again.</source>
        <translation>Die Firmware konnte nicht heruntergeladen werden. Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message id="firmwareDownloadErrorTemplate">
        <source>The firmware could not be downloaded: %1</source>
        <translation>Die Firmware konnte nicht heruntergeladen werden: %1</translation>
    </message>
    <message id="firmwareDownloadWindowsOnlyMessage">
        <source>Downloading firmware needs an internet connection.</source>
        <translation>Zum Herunterladen der Firmware ist eine Internetverbindung nötig.</translation>
    </message>
    <message id="selectFirmwareToUploadMessage">
        <source>Please select the firmware to write.</source>
        <translation>Bitte wählen Sie die Firmware aus, die aufgespielt werden soll.</translation>
    </message>
    <message id="addedLabelFragmentacLabel">
        <source>added</source>
        <translation>hinzugefügt</translation>
    </message>
    <message id="firmwareUploadedMessage">
        <source>The firmware has been written to the thermometer.</source>
        <translation>Die Firmware wurde auf das Thermometer aufgespielt.</translation>
    </message>
    <message id="firmwareUploadErrorTemplate">
        <source>The firmware could not be written: %1</source>
        <translation>Die Firmware konnte nicht aufgespielt werden: %1</translation>
    </message>
    <message id="firmwareUploadWindowsOnlyMessage">
        <source>Writing firmware needs read and write access to the serial port. If access is refused, add your user to the dialout group and log in again.</source>
        <translation>Zum Aufspielen der Firmware sind Lese- und Schreibrechte am seriellen Port nötig. Werden sie verweigert, fügen Sie Ihr Benutzerkonto der Gruppe „dialout“ hinzu und melden Sie sich neu an.</translation>
    </message>
    <message id="Cp210xDriverTitle">
        <source>CP210x driver</source>
        <translation>CP210x-Treiber</translation>
    </message>
    <message id="Cp210xDriverNotDetectedMessage">
        <source>The CP210x USB-to-serial driver is part of the Linux kernel and needs no installation. If the thermometer does not appear, check the USB cable and make sure your user is in the dialout group.</source>
        <translation>Der USB-Seriell-Treiber CP210x ist Teil des Linux-Kernels und muss nicht installiert werden. Erscheint das Thermometer nicht, prüfen Sie das USB-Kabel und ob Ihr Benutzerkonto zur Gruppe „dialout“ gehört.</translation>
    </message>
    <message id="YesButtonText">
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message id="NoButtonText">
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message id="DriverInstalledRescanMessage">
        <source>The driver is ready. Searching for the thermometer again…</source>
        <translation>Der Treiber ist bereit. Das Thermometer wird erneut gesucht …</translation>
    </message>
    <message id="ScanningReconnectThermometerMessage">
        <source>Searching… Unplug the thermometer and plug it in again.</source>
        <translation>Suche läuft … Trennen Sie das Thermometer und schließen Sie es erneut an.</translation>
    </message>
    <message id="Cp210xDeviceNotDetectedMessage">
        <source>No CP210x device was found. Connect the thermometer with a USB data cable.</source>
        <translation>Es wurde kein CP210x-Gerät gefunden. Schließen Sie das Thermometer mit einem USB-Datenkabel an.</translation>
    </message>
    <message id="SpinnerAnimationErrorTemplate">
        <source>The progress animation could not be shown: %1</source>
        <translation>Die Fortschrittsanimation konnte nicht angezeigt werden: %1</translation>
    </message>
    <message id="DriverInstallationErrorTemplate">
        <source>The CP210x driver could not be used: %1</source>
        <translation>Der CP210x-Treiber konnte nicht verwendet werden: %1</translation>
    </message>
    <message id="NoFileSelectedForDeletionMessage">
        <source>No file is selected for deletion.</source>
        <translation>Es ist keine Datei zum Löschen ausgewählt.</translation>
    </message>
    <message id="DeniedTitle">
        <source>Not allowed</source>
        <translation>Nicht erlaubt</translation>
    </message>
    <message id="CannotDeleteSystemFileMessage">
        <source>The factory firmware comes with the application and cannot be deleted.</source>
        <translation>Die Werks-Firmware gehört zur Anwendung und kann nicht gelöscht werden.</translation>
    </message>
    <message id="ConfirmationTitle">
        <source>Please confirm</source>
        <translation>Bestätigung</translation>
    </message>
    <message id="ConfirmFileDeletionTemplate">
        <source>Do you really want to delete “%1”?</source>
        <translation>Möchten Sie „%1“ wirklich löschen?</translation>
    </message>
    <message id="FileDeletedMessage">
        <source>The file has been deleted.</source>
        <translation>Die Datei wurde gelöscht.</translation>
    </message>
    <message id="FileDeletionErrorTemplate">
        <source>The file could not be deleted: %1</source>
        <translation>Die Datei konnte nicht gelöscht werden: %1</translation>
    </message>
    <message id="FileDoesNotExistMessage">
        <source>The file no longer exists.</source>
        <translation>Die Datei existiert nicht mehr.</translation>
    </message>
    <message id="NoFilesFoundMessage">
        <source>No firmware files were found.</source>
        <translation>Es wurden keine Firmware-Dateien gefunden.</translation>
    </message>
    <message id="firmwareUploadErrorMessage">
        <source>The firmware could not be written. Check the connection and try again.</source>
        <translation>Die Firmware konnte nicht aufgespielt werden. Prüfen Sie die Verbindung und versuchen Sie es erneut.</translation>
    </message>
    <message id="SendSuccessAgain">
        <source>We have sent a new activation code to your e-mail address.</source>
        <translation>Wir haben Ihnen einen neuen Aktivierungscode per E-Mail geschickt.</translation>
    </message>
    <message id="ActivationCodeActivated">
        <source>Your e-mail address is already confirmed. You can start right away.</source>
        <translation>Ihre E-Mail-Adresse ist bereits bestätigt. Sie können sofort loslegen.</translation>
    </message>
    <message id="NewAccount">
        <source>Account created</source>
        <translation>Konto angelegt</translation>
    </message>
    <message id="CodeSent">
        <source>Code sent</source>
        <translation>Code gesendet</translation>
    </message>
    <message id="FailedConnect">
        <source>Could not connect to the server. Check your internet connection and try again.</source>
        <translation>Keine Verbindung zum Server. Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message id="ServerErrorReturn">
        <source>The server reported an error:</source>
        <translation>Der Server meldet einen Fehler:</translation>
    </message>
    <message id="CodeCorrect">
        <source>The code is correct. Your e-mail address is confirmed.</source>
        <translation>Der Code ist korrekt. Ihre E-Mail-Adresse ist bestätigt.</translation>
    </message>
    <message id="CodeExpired">
        <source>This activation code has expired. Please request a new one.</source>
        <translation>Dieser Aktivierungscode ist abgelaufen. Bitte fordern Sie einen neuen an.</translation>
    </message>
    <message id="CheckConnectionLabel">
        <source>Checking the connection…</source>
        <translation>Verbindung wird geprüft …</translation>
    </message>
    <message id="BackupFirmware">
        <source>Back up the thermometer&apos;s firmware before you write a new one.</source>
        <translation>Sichern Sie die Firmware des Thermometers, bevor Sie eine neue aufspielen.</translation>
    </message>
    <message id="StepButtonLabel">
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message id="ImportFirmware">
        <source>Import firmware</source>
        <translation>Firmware importieren</translation>
    </message>
    <message id="ExportFirmware">
        <source>Export firmware</source>
        <translation>Firmware exportieren</translation>
    </message>
    <message id="CancelOperation">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="CopyDiagnostic">
        <source>Copy diagnostic output</source>
        <translation>Diagnoseausgabe kopieren</translation>
    </message>
    <message id="DisconnectWarning">
        <source>The firmware will now be written to the thermometer. Do not unplug it or close the application until the write has finished.</source>
        <translation>Die Firmware wird jetzt auf das Thermometer aufgespielt. Trennen Sie es nicht und schließen Sie die Anwendung nicht, bevor der Vorgang abgeschlossen ist.</translation>
    </message>
    <message id="SelectBackupExport">
        <source>To export, select a firmware package with a single image, for example a backup.</source>
        <translation>Wählen Sie zum Exportieren ein Firmware-Paket mit nur einem Abbild, zum Beispiel eine Sicherung.</translation>
    </message>
    <message id="ImportFirmwareSuccess">
        <source>The firmware file has been imported and added to the list.</source>
        <translation>Die Firmware-Datei wurde importiert und zur Liste hinzugefügt.</translation>
    </message>
    <message id="ImportPickerError">
        <source>The file could not be opened or imported.</source>
        <translation>Die Datei konnte nicht geöffnet oder importiert werden.</translation>
    </message>
    <message id="StoreFolderInvalid">
        <source>A folder of the firmware store has been replaced by a link or a file, so the application did not use it. Remove the link or file from the application&apos;s data folder and try again.</source>
        <translation>Ein Ordner des Firmware-Speichers wurde durch eine Verknüpfung oder eine Datei ersetzt, daher hat die Anwendung ihn nicht verwendet. Entfernen Sie die Verknüpfung oder Datei aus dem Datenordner der Anwendung und versuchen Sie es erneut.</translation>
    </message>
    <message id="PortMissingError">
        <source>The selected serial port does not exist. Check that the thermometer is plugged in, then choose its port again.</source>
        <translation>Die gewählte serielle Schnittstelle ist nicht vorhanden. Prüfen Sie, ob das Thermometer angeschlossen ist, und wählen Sie seine Schnittstelle erneut.</translation>
    </message>
    <message id="StorageError">
        <source>A file could not be written: the disk is full or cannot be written to. Free some space and try again.</source>
        <translation>Eine Datei konnte nicht geschrieben werden: Der Datenträger ist voll oder nicht beschreibbar. Schaffen Sie Platz und versuchen Sie es erneut.</translation>
    </message>
    <message id="ImageBeyondFlashError">
        <source>This firmware does not fit into the thermometer&apos;s flash memory, so it was not written.</source>
        <translation>Diese Firmware passt nicht in den Flash-Speicher des Thermometers und wurde daher nicht geschrieben.</translation>
    </message>
    <message id="ImagesOverlapError">
        <source>The images of this firmware package overlap, so it cannot be written.</source>
        <translation>Die Abbilder dieses Firmware-Pakets überschneiden sich, daher kann es nicht geschrieben werden.</translation>
    </message>
    <message id="ImportInvalidError">
        <source>This file could not be imported: only firmware images (.bin) of up to 16 MiB that can be read to their end are accepted.</source>
        <translation>Diese Datei konnte nicht importiert werden: Angenommen werden nur Firmware-Abbilder (.bin) bis 16 MiB, die sich vollständig lesen lassen.</translation>
    </message>
    <message id="UnsupportedChipError">
        <source>The device on this port does not have the thermometer&apos;s chip (ESP32). Check that the right port is selected.</source>
        <translation>Das Gerät an dieser Schnittstelle hat nicht den Chip des Thermometers (ESP32). Prüfen Sie, ob die richtige Schnittstelle gewählt ist.</translation>
    </message>
    <message id="DeviceChangedError">
        <source>A different thermometer answered on this port than the one checked, so nothing was written to it and no backup of it was kept. Check the connection again before going on.</source>
        <translation>An dieser Schnittstelle hat ein anderes Thermometer geantwortet als das geprüfte, daher wurde nichts darauf geschrieben und keine Sicherung davon behalten. Prüfen Sie die Verbindung erneut, bevor Sie fortfahren.</translation>
    </message>
    <message id="DeviceUnidentifiedError">
        <source>The thermometer on this port could not be identified as the one checked, so the operation was stopped before anything was written to it or a backup of it was kept. Check the connection again before going on.</source>
        <translation>Das Thermometer an dieser Schnittstelle konnte nicht als das geprüfte erkannt werden, daher wurde der Vorgang abgebrochen, bevor etwas darauf geschrieben oder eine Sicherung davon behalten wurde. Prüfen Sie die Verbindung erneut, bevor Sie fortfahren.</translation>
    </message>
    <message id="DeviceChangedPartlyWrittenError">
        <source>A different thermometer answered on this port than the one checked, and the write was stopped only after it had begun: that thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</source>
        <translation>An dieser Schnittstelle hat ein anderes Thermometer geantwortet als das geprüfte, und der Schreibvorgang wurde erst angehalten, nachdem er begonnen hatte: Dieses Thermometer wurde möglicherweise teilweise beschrieben. Prüfen Sie die Verbindung erneut und schreiben Sie dann die Firmware erneut darauf, bevor Sie es abstecken.</translation>
    </message>
    <message id="DeviceUnidentifiedPartlyWrittenError">
        <source>The thermometer on this port could not be identified as the one checked, and the write was stopped only after it had begun: the thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</source>
        <translation>Das Thermometer an dieser Schnittstelle konnte nicht als das geprüfte erkannt werden, und der Schreibvorgang wurde erst angehalten, nachdem er begonnen hatte: Das Thermometer wurde möglicherweise teilweise beschrieben. Prüfen Sie die Verbindung erneut und schreiben Sie dann die Firmware erneut darauf, bevor Sie es abstecken.</translation>
    </message>
    <message id="SaveCopyFailed">
        <source>The copy could not be saved. A file of the same name was left as it was. Choose another folder or free some space, then try again.</source>
        <translation>Die Kopie konnte nicht gespeichert werden. Eine Datei gleichen Namens blieb unverändert. Wählen Sie einen anderen Ordner oder schaffen Sie Speicherplatz und versuchen Sie es erneut.</translation>
    </message>
    <message id="SaveCopyNotSaved">
        <source>The copy could not be saved. Choose another folder or free some space, then try again.</source>
        <translation>Die Kopie konnte nicht gespeichert werden. Wählen Sie einen anderen Ordner oder schaffen Sie Speicherplatz und versuchen Sie es erneut.</translation>
    </message>
    <message id="SaveCopySourceRefused">
        <source>The file could not be copied: it is no longer an ordinary file of this application. Nothing was saved.</source>
        <translation>Die Datei konnte nicht kopiert werden: Sie ist keine gewöhnliche Datei dieser Anwendung mehr. Es wurde nichts gespeichert.</translation>
    </message>
    <message id="SaveCopySourceChanged">
        <source>The file changed while it was being copied, so no copy was saved. Try again.</source>
        <translation>Die Datei hat sich während des Kopierens geändert, daher wurde keine Kopie gespeichert. Versuchen Sie es erneut.</translation>
    </message>
    <message id="BackButtonName">
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="SaveCopyButton">
        <source>Save a copy…</source>
        <translation>Kopie speichern…</translation>
    </message>
    <message id="ShowInFolderButton">
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message id="CloseButton">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="ToolBarName">
        <source>Navigation bar</source>
        <translation>Navigationsleiste</translation>
    </message>
    <message id="ScrollBarName">
        <source>Page scroll bar</source>
        <translation>Bildlaufleiste der Seite</translation>
    </message>
    <message id="LanguagePageName">
        <source>Language selection</source>
        <translation>Sprachauswahl</translation>
    </message>
    <message id="WorkflowPageName">
        <source>Firmware update</source>
        <translation>Firmware-Aktualisierung</translation>
    </message>
    <message id="ThermometerLogoName">
        <source>Thermometer logo</source>
        <translation>Logo des Thermometers</translation>
    </message>
    <message id="DeviceImageName">
        <source>Thermometer connected over USB</source>
        <translation>Über USB angeschlossenes Thermometer</translation>
    </message>
    <message id="StatusNameTemplate">
        <source>Status: %1</source>
        <translation>Zustand: %1</translation>
    </message>
    <message id="ScanIndicatorName">
        <source>Scanning for the thermometer</source>
        <translation>Suche nach dem Thermometer</translation>
    </message>
    <message id="ProbeIndicatorName">
        <source>Checking the connection</source>
        <translation>Verbindung wird geprüft</translation>
    </message>
    <message id="ConnectionCheckName">
        <source>Connection check</source>
        <translation>Verbindungsprüfung</translation>
    </message>
    <message id="MacAddressName">
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message id="ChipName">
        <source>Chip</source>
        <translation>Chiptyp</translation>
    </message>
    <message id="FlashSizeName">
        <source>Flash size</source>
        <translation>Größe des Flash-Speichers</translation>
    </message>
    <message id="BaudRateName">
        <source>Baud rate</source>
        <translation>Übertragungsrate</translation>
    </message>
    <message id="BackupProgressName">
        <source>Backup progress</source>
        <translation>Fortschritt der Sicherung</translation>
    </message>
    <message id="WriteProgressName">
        <source>Write progress</source>
        <translation>Fortschritt des Schreibens</translation>
    </message>
    <message id="ProgressNameTemplate">
        <source>Progress: %1</source>
        <translation>Fortschritt: %1</translation>
    </message>
    <message id="WorkIndicatorName">
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message id="WriteResultName">
        <source>Write result</source>
        <translation>Ergebnis des Schreibens</translation>
    </message>
    <message id="SerialPortPickerTitle">
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message id="ManualPortDescription">
        <source>Port entered by hand</source>
        <translation>Von Hand eingegebene Schnittstelle</translation>
    </message>
    <message id="ImportFileTypeLabel">
        <source>Firmware images (*.bin)</source>
        <translation>Firmware-Abbilder (*.bin)</translation>
    </message>
    <message id="UnconfirmedImageError">
        <source>This firmware is not confirmed as a full flash image starting at offset 0, so it was not written.</source>
        <translation>Diese Firmware ist nicht als vollständiges Flash-Abbild ab Adresse 0 bestätigt und wurde daher nicht geschrieben.</translation>
    </message>
    <message id="BackupSizeMismatchError">
        <source>The backup is not as large as the device&apos;s flash. Start the backup again.</source>
        <translation>Die Sicherung ist nicht so groß wie der Flash-Speicher des Geräts. Starten Sie die Sicherung erneut.</translation>
    </message>
    <message id="VerificationMissingError">
        <source>The device did not confirm the written firmware. Write it again before you unplug the thermometer.</source>
        <translation>Das Gerät hat die geschriebene Firmware nicht bestätigt. Schreiben Sie sie erneut, bevor Sie das Thermometer abziehen.</translation>
    </message>
    <message id="CancelledError">
        <source>The operation was cancelled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message id="TimeoutError">
        <source>The thermometer stopped answering. Check the cable and try again.</source>
        <translation>Das Thermometer antwortet nicht mehr. Prüfen Sie das Kabel und versuchen Sie es erneut.</translation>
    </message>
    <message id="FirmwareIntegrityError">
        <source>The firmware failed its size or checksum check and was not used.</source>
        <translation>Die Firmware hat die Prüfung ihrer Größe oder Prüfsumme nicht bestanden und wurde nicht verwendet.</translation>
    </message>
    <message id="PortBusyError">
        <source>Another program holds the serial port. Close it (a serial monitor or terminal, for example) and try again.</source>
        <translation>Ein anderes Programm belegt die serielle Schnittstelle. Schließen Sie es (zum Beispiel einen seriellen Monitor oder ein Terminal) und versuchen Sie es erneut.</translation>
    </message>
    <message id="PortPermissionDeniedError">
        <source>You may not open the serial port. Add your user to the “dialout” group (sudo usermod -aG dialout $USER), then log out and log in again.</source>
        <translation>Sie dürfen die serielle Schnittstelle nicht öffnen. Fügen Sie Ihren Benutzer der Gruppe „dialout“ hinzu (sudo usermod -aG dialout $USER), melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message id="ConnectionFailedError">
        <source>The thermometer did not answer on this port. Check the cable and that the right port is selected, then try again.</source>
        <translation>Das Thermometer hat an dieser Schnittstelle nicht geantwortet. Prüfen Sie das Kabel und ob die richtige Schnittstelle gewählt ist, und versuchen Sie es dann erneut.</translation>
    </message>
    <message id="UnknownErrorTemplate">
        <source>Something went wrong (%1).</source>
        <translation>Etwas ist schiefgelaufen (%1).</translation>
    </message>
    <message id="UnknownErrorMissingCode">
        <source>no error code</source>
        <translation>kein Fehlercode</translation>
    </message>
    <message id="LegalPageTitle">
        <source>Privacy policy and licence terms</source>
        <translation>Datenschutzerklärung und Lizenzbedingungen</translation>
    </message>
    <message id="PrivacyPolicyDocument">
        <source>Privacy policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message id="LicenceTermsDocument">
        <source>Licence terms</source>
        <translation>Lizenzbedingungen</translation>
    </message>
    <message id="RegistrationPageTitle">
        <source>Registration</source>
        <translation>Registrierung</translation>
    </message>
    <message id="NetworkTimeoutError">
        <source>The server did not answer in time.</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message id="InvalidResponseError">
        <source>The server sent an answer that could not be read.</source>
        <translation>Der Server hat eine Antwort gesendet, die nicht gelesen werden konnte.</translation>
    </message>
    <message id="KeyStoreUnavailableError">
        <source>The access token could not be stored: a key store (GNOME Keyring or KWallet) must be running and unlocked. Nothing was stored. Start or unlock the key store and try again.</source>
        <translation>Das Zugangstoken konnte nicht gespeichert werden: Ein Schlüsselspeicher (GNOME Keyring oder KWallet) muss laufen und entsperrt sein. Es wurde nichts gespeichert. Starten oder entsperren Sie den Schlüsselspeicher und versuchen Sie es erneut.</translation>
    </message>
    <message id="ResendCountdownTemplate">
        <source>Available again in %1 s</source>
        <translation>Wieder verfügbar in %1 s</translation>
    </message>
    <message id="RequestBusyName">
        <source>Sending the request</source>
        <translation>Anfrage wird gesendet</translation>
    </message>
    <message id="WarningTitle">
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message id="AlreadyRunning">
        <source>Tarnwick Updater is already running for this user. Switch to its window.</source>
        <translation>Tarnwick Updater läuft für diesen Benutzer bereits. Wechseln Sie zu seinem Fenster.</translation>
    </message>
    <message id="DataFolderUnwritableTemplate">
        <source>The application&apos;s data folder %1 cannot be written. Backups of the thermometer&apos;s firmware, downloaded and imported firmware cannot be saved, and reports of written firmware cannot be kept for sending. Firmware is written only if the application can note in the folder that a write is running, so that a write cut off is told at the next check. Make the folder writable or free some space, then start the application again.</source>
        <translation>In den Datenordner der Anwendung %1 kann nicht geschrieben werden. Sicherungen der Thermometer-Firmware sowie heruntergeladene und importierte Firmware können nicht gespeichert werden, und Berichte über geschriebene Firmware können nicht zum Senden aufbewahrt werden. Firmware wird nur geschrieben, wenn die Anwendung im Ordner vermerken kann, dass ein Schreibvorgang läuft, damit ein abgebrochener Schreibvorgang bei der nächsten Prüfung gemeldet wird. Machen Sie den Ordner beschreibbar oder schaffen Sie Speicherplatz und starten Sie die Anwendung dann neu.</translation>
    </message>
    <message id="FlashReportNotQueued">
        <source>The firmware was written, but the report of this write could not be saved for sending to Tarnwick, so it will not be reported. A file in the application&apos;s data folder could not be written.</source>
        <translation>Die Firmware wurde geschrieben, aber der Bericht über diesen Schreibvorgang konnte nicht zum Senden an Tarnwick gespeichert werden und wird daher nicht gemeldet. Eine Datei im Datenordner der Anwendung konnte nicht geschrieben werden.</translation>
    </message>
    <message id="DemonstrationFirmwareRefused">
        <source>This firmware, or a part of it, comes from the demonstration package for the simulated thermometer, so it was not written to this device. To update a real thermometer, build the application with the CMake settings TARNWICK_ESPTOOL (a real esptool) and TARNWICK_FACTORY_PACKAGE_DIR (the maker&apos;s factory package), as the README describes.</source>
        <translation>Diese Firmware oder ein Teil davon stammt aus dem Demonstrationspaket für das simulierte Thermometer und wurde daher nicht auf dieses Gerät geschrieben. Um ein echtes Thermometer zu aktualisieren, bauen Sie die Anwendung mit den CMake-Einstellungen TARNWICK_ESPTOOL (ein echtes esptool) und TARNWICK_FACTORY_PACKAGE_DIR (das Werkspaket des Herstellers), wie in der README beschrieben.</translation>
    </message>
    <message id="LeaveDuringWriteTitle">
        <source>Stop the write?</source>
        <translation>Schreibvorgang abbrechen?</translation>
    </message>
    <message id="LeaveDuringWriteMessage">
        <source>The firmware is being written to the thermometer. If you leave the page or close the window now, the write stops and the thermometer will not start until its firmware is written again.</source>
        <translation>Die Firmware wird gerade auf das Thermometer geschrieben. Wenn Sie die Seite jetzt verlassen oder das Fenster schließen, wird der Schreibvorgang abgebrochen, und das Thermometer startet erst wieder, wenn seine Firmware erneut geschrieben wurde.</translation>
    </message>
    <message id="KeepWriting">
        <source>Keep writing</source>
        <translation>Weiterschreiben</translation>
    </message>
    <message id="StopWriting">
        <source>Stop the write</source>
        <translation>Schreibvorgang abbrechen</translation>
    </message>
    <message id="FirmwareIncomplete">
        <source>The thermometer&apos;s firmware is incomplete: the write did not finish. Write the firmware again before you unplug the thermometer.</source>
        <translation>Die Firmware des Thermometers ist unvollständig: Der Schreibvorgang wurde nicht abgeschlossen. Schreiben Sie die Firmware erneut, bevor Sie das Thermometer abstecken.</translation>
    </message>
    <message id="DeviceDisappeared">
        <source>The thermometer disappeared during the operation: its port is gone. Check the cable, plug the thermometer in again and check the connection.</source>
        <translation>Das Thermometer ist während des Vorgangs verschwunden: Seine Schnittstelle ist nicht mehr vorhanden. Prüfen Sie das Kabel, schließen Sie das Thermometer wieder an und prüfen Sie die Verbindung.</translation>
    </message>
    <message id="UnfinishedWriteTemplate">
        <source>The last write to this thermometer did not finish (%1, started %2). Its firmware is incomplete: write it again before you unplug the thermometer.</source>
        <translation>Der letzte Schreibvorgang auf dieses Thermometer wurde nicht abgeschlossen (%1, begonnen %2). Seine Firmware ist unvollständig: Schreiben Sie sie erneut, bevor Sie das Thermometer abstecken.</translation>
    </message>
    <message id="MismatchedWriteTemplate">
        <source>The last write to this thermometer finished, but the check after it found other data than the package holds (%1, started %2). The firmware on the thermometer is not the package&apos;s: write it again before you unplug the thermometer.</source>
        <translation>Der letzte Schreibvorgang auf dieses Thermometer wurde abgeschlossen, aber die Prüfung danach hat andere Daten gefunden, als das Paket enthält (%1, begonnen %2). Die Firmware auf dem Thermometer ist nicht die des Pakets: Schreiben Sie sie erneut, bevor Sie das Thermometer abstecken.</translation>
    </message>
    <message id="ProgressConnecting">
        <source>Connecting to the thermometer…</source>
        <translation>Verbindung zum Thermometer wird hergestellt…</translation>
    </message>
    <message id="ProgressProbing">
        <source>Checking the thermometer…</source>
        <translation>Thermometer wird geprüft…</translation>
    </message>
    <message id="ProgressReading">
        <source>Reading the thermometer&apos;s firmware…</source>
        <translation>Firmware des Thermometers wird gelesen…</translation>
    </message>
    <message id="ProgressErasing">
        <source>Erasing the thermometer&apos;s memory…</source>
        <translation>Speicher des Thermometers wird gelöscht…</translation>
    </message>
    <message id="ProgressWriting">
        <source>Writing the firmware…</source>
        <translation>Firmware wird aufgespielt…</translation>
    </message>
    <message id="ProgressVerifying">
        <source>Verifying the written firmware…</source>
        <translation>Aufgespielte Firmware wird geprüft…</translation>
    </message>
    <message id="ProgressResetting">
        <source>Restarting the thermometer…</source>
        <translation>Thermometer wird neu gestartet…</translation>
    </message>
    <message id="ProgressCompleted">
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message id="SaveButton">
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message id="VerificationFailedError">
        <source>The check after the write found other data in the thermometer&apos;s memory than the package holds.</source>
        <translation>Die Prüfung nach dem Schreiben hat im Speicher des Thermometers andere Daten gefunden, als das Paket enthält.</translation>
    </message>
    <message id="FirmwareNotThePackages">
        <source>The firmware on the thermometer is not the package&apos;s. Write the firmware again before you unplug the thermometer.</source>
        <translation>Die Firmware auf dem Thermometer ist nicht die des Pakets. Schreiben Sie die Firmware erneut, bevor Sie das Thermometer abstecken.</translation>
    </message>
    <message id="WrongBootModeError">
        <source>The thermometer did not switch into update mode. Unplug it, plug it in again and try again.</source>
        <translation>Das Thermometer hat nicht in den Aktualisierungsmodus gewechselt. Stecken Sie es ab, stecken Sie es wieder an und versuchen Sie es erneut.</translation>
    </message>
    <message id="WriteFailedError">
        <source>The firmware could not be written to the thermometer. Check the cable and try again.</source>
        <translation>Die Firmware konnte nicht auf das Thermometer geschrieben werden. Prüfen Sie das Kabel und versuchen Sie es erneut.</translation>
    </message>
    <message id="BackupFailedError">
        <source>The thermometer&apos;s firmware could not be read. Check the cable and try again.</source>
        <translation>Die Firmware des Thermometers konnte nicht gelesen werden. Prüfen Sie das Kabel und versuchen Sie es erneut.</translation>
    </message>
    <message id="DeviceAnswerUnreadableError">
        <source>The thermometer answered, but its answer could not be understood. Check the cable and try again.</source>
        <translation>Das Thermometer hat geantwortet, aber seine Antwort war nicht verständlich. Prüfen Sie das Kabel und versuchen Sie es erneut.</translation>
    </message>
    <message id="ToolFailedError">
        <source>The flashing tool ended with an error. Check the cable and try again; the diagnostic output tells more.</source>
        <translation>Das Programmierwerkzeug wurde mit einem Fehler beendet. Prüfen Sie das Kabel und versuchen Sie es erneut; die Diagnoseausgabe nennt Einzelheiten.</translation>
    </message>
    <message id="DeviceStoppedAnsweringError">
        <source>The thermometer stopped answering on this port. Unplug it, plug it in again and check the connection again.</source>
        <translation>Das Thermometer antwortet an dieser Schnittstelle nicht mehr. Stecken Sie es ab, schließen Sie es wieder an und prüfen Sie die Verbindung erneut.</translation>
    </message>
    <message id="OperationBusyError">
        <source>Another operation is still running. Wait until it has ended, then try again.</source>
        <translation>Ein anderer Vorgang läuft noch. Warten Sie, bis er beendet ist, und versuchen Sie es dann erneut.</translation>
    </message>
    <message id="OperationFailedError">
        <source>The operation could not be finished. Try again.</source>
        <translation>Der Vorgang konnte nicht abgeschlossen werden. Versuchen Sie es erneut.</translation>
    </message>
    <message id="PackageLayoutError">
        <source>This firmware package does not hold its images at the places the thermometer needs, so it was not written.</source>
        <translation>Dieses Firmware-Paket enthält seine Abbilder nicht an den Stellen, die das Thermometer braucht, daher wurde es nicht geschrieben.</translation>
    </message>
    <message id="PackageFilesMissingError">
        <source>A file of this firmware package is missing, so it was not used. Download or import the firmware again.</source>
        <translation>Eine Datei dieses Firmware-Pakets fehlt, daher wurde es nicht verwendet. Laden oder importieren Sie die Firmware erneut.</translation>
    </message>
    <message id="BackupPartialMissingError">
        <source>The file of the backup disappeared before it was saved. Start the backup again.</source>
        <translation>Die Datei der Sicherung ist verschwunden, bevor sie gespeichert wurde. Starten Sie die Sicherung erneut.</translation>
    </message>
    <message id="FactoryPackageError">
        <source>The factory firmware that comes with the application is missing or damaged. Install the application again.</source>
        <translation>Die Werks-Firmware, die mit der Anwendung geliefert wird, fehlt oder ist beschädigt. Installieren Sie die Anwendung erneut.</translation>
    </message>
    <message id="HttpRequestRefusedTemplate">
        <source>The server did not accept the request (HTTP status %1). Try again later; if it keeps happening, update the application.</source>
        <translation>Der Server hat die Anfrage nicht angenommen (HTTP-Status %1). Versuchen Sie es später erneut; geschieht es weiterhin, aktualisieren Sie die Anwendung.</translation>
    </message>
    <message id="HttpServerFaultTemplate">
        <source>The server could not handle the request (HTTP status %1). Try again later.</source>
        <translation>Der Server konnte die Anfrage nicht bearbeiten (HTTP-Status %1). Versuchen Sie es später erneut.</translation>
    </message>
    <message id="CodeRefusedError">
        <source>This activation code was not accepted: it is wrong or has already been used. Check the code in the e-mail or send a new code.</source>
        <translation>Dieser Aktivierungscode wurde nicht angenommen: Er ist falsch oder wurde bereits verwendet. Prüfen Sie den Code in der E-Mail oder senden Sie einen neuen Code.</translation>
    </message>
    <message id="ImportedPackageNameTemplate">
        <source>%1 (imported)</source>
        <translation>%1 (importiert)</translation>
    </message>
    <message id="DownloadedPackageNameTemplate">
        <source>Firmware %1 (downloaded)</source>
        <translation>Firmware %1 (heruntergeladen)</translation>
    </message>
    <message id="DemonstrationPackageNameTemplate">
        <source>Factory firmware %1 (demonstration)</source>
        <translation>Werksfirmware %1 (Demonstration)</translation>
    </message>
    <message id="StateWaitingForDevice">
        <source>WaitingForDevice</source>
        <translation>Warten auf ein Gerät</translation>
    </message>
    <message id="StateDeviceSelected">
        <source>DeviceSelected</source>
        <translation>Gerät ausgewählt</translation>
    </message>
    <message id="StateProbing">
        <source>Probing</source>
        <translation>Verbindung wird geprüft</translation>
    </message>
    <message id="StateReady">
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message id="StateBackingUp">
        <source>BackingUp</source>
        <translation>Sicherung läuft</translation>
    </message>
    <message id="StateFlashing">
        <source>Flashing</source>
        <translation>Firmware wird geschrieben</translation>
    </message>
    <message id="StateFlashed">
        <source>Flashed</source>
        <translation>Geschrieben</translation>
    </message>
    <message id="StateFailed">
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message id="StateDeviceDisconnected">
        <source>DeviceDisconnected</source>
        <translation>Gerät getrennt</translation>
    </message>
    <message id="StateDownloading">
        <source>Downloading</source>
        <translation>Wird heruntergeladen</translation>
    </message>
</context>
</TS>
