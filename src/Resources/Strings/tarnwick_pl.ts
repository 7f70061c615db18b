<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name></name>
    <message id="LanguagePolish">
        <source>Polish</source>
        <translation>Polski</translation>
    </message>
    <message id="LanguageEnglish">
        <source>English</source>
        <translation>Angielski</translation>
    </message>
    <message id="LanguageGerman">
        <source>German</source>
        <translation>Niemiecki</translation>
    </message>
    <message id="SelectLanguageFirstMessage">
        <source>Please select a language first.</source>
        <translation>Najpierw wybierz język.</translation>
    </message>
    <message id="ConfirmButtonText">
        <source>Confirm</source>
        <translation>Zatwierdź</translation>
    </message>
    <message id="TitleName">
        <source>Welcome to the firmware updater</source>
        <translation>Witamy w narzędziu do aktualizacji oprogramowania</translation>
    </message>
    <message id="SelectLanguage">
        <source>Choose your language</source>
        <translation>Wybierz język</translation>
    </message>
    <message id="RegistrationForm">
        <source>Registration</source>
        <translation>Rejestracja</translation>
    </message>
    <message id="NameOrCompany">
        <source>Name or company</source>
        <translation>Imię i nazwisko lub nazwa firmy</translation>
    </message>
    <message id="EmailAddress">
        <source>E-mail address</source>
        <translation>Adres e-mail</translation>
    </message>
    <message id="NewsletterConsent">
        <source>I would like to receive the newsletter with product news by e-mail.</source>
        <translation>Chcę otrzymywać e-mailem newsletter z informacjami o produktach.</translation>
    </message>
    <message id="SendActivationCode">
        <source>Send activation code</source>
        <translation>Wyślij kod aktywacyjny</translation>
    </message>
    <message id="EntryError">
        <source>Please enter your name or company and your e-mail address.</source>
        <translation>Podaj imię i nazwisko lub nazwę firmy oraz adres e-mail.</translation>
    </message>
    <message id="EmailError">
        <source>Please enter a valid e-mail address.</source>
        <translation>Podaj poprawny adres e-mail.</translation>
    </message>
    <message id="SendSuccess">
        <source>Your account has been created. We have sent an activation code to your e-mail address.</source>
        <translation>Konto zostało utworzone. Wysłaliśmy kod aktywacyjny na Twój adres e-mail.</translation>
    </message>
    <message id="Error">
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message id="Success">
        <source>Success</source>
        <translation>Gotowe</translation>
    </message>
    <message id="OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="SendActivationCodeAgain">
        <source>Send code again</source>
        <translation>Wyślij kod ponownie</translation>
    </message>
    <message id="ActivationCodeLabel">
        <source>Enter the activation code from the e-mail.</source>
        <translation>Wpisz kod aktywacyjny z wiadomości e-mail.</translation>
    </message>
    <message id="CodeEntry">
        <source>Activation code</source>
        <translation>Kod aktywacyjny</translation>
    </message>
    <message id="VerifyCodeButton">
        <source>Confirm code</source>
        <translation>Potwierdź kod</translation>
    </message>
    <message id="CodeError">
        <source>Please enter the activation code.</source>
        <translation>Wpisz kod aktywacyjny.</translation>
    </message>
    <message id="LegalLabel">
        <source>Before you start, please read and accept the privacy policy and the licence terms.</source>
        <translation>Zanim zaczniesz, przeczytaj i zaakceptuj politykę prywatności oraz warunki licencji.</translation>
    </message>
    <message id="LegalInfo">
        <source>Scroll to the end of the document and follow the link there to enable the accept button.</source>
        <translation>Przewiń dokument do końca i kliknij znajdujący się tam link, aby odblokować przycisk akceptacji.</translation>
    </message>
    <message id="DownloadLegalError">
        <source>The document could not be loaded. Please go back and try again.</source>
        <translation>Nie udało się wczytać dokumentu. Wróć do poprzedniej strony i spróbuj ponownie.</translation>
    </message>
    <message id="AcceptPrivacyButton">
        <source>Accept the privacy policy</source>
        <translation>Akceptuję politykę prywatności</translation>
    </message>
    <message id="AcceptEULAButton">
        <source>Accept the licence terms</source>
        <translation>Akceptuję warunki licencji</translation>
    </message>
    <message id="DeleteSelectedFile">
        <source>Delete firmware</source>
        <translation>Usuń plik</translation>
    </message>
    <message id="UploadFirmware">
        <source>Write firmware</source>
        <translation>Wgraj oprogramowanie</translation>
    </message>
    <message id="RefreshFirmwareList">
        <source>Refresh firmware list</source>
        <translation>Odśwież listę oprogramowania</translation>
    </message>
    <message id="FirmwarePicker">
        <source>Firmware package</source>
        <translation>Pakiet oprogramowania</translation>
    </message>
    <message id="SelectFirmwareLabel">
        <source>Select firmware</source>
        <translation>Wybierz oprogramowanie</translation>
    </message>
    <message id="DownloadButton">
        <source>Back up firmware</source>
        <translation>Utwórz kopię zapasową</translation>
    </message>
    <message id="DownloadCurrentFirmware">
        <source>Download latest firmware</source>
        <translation>Pobierz najnowsze oprogramowanie</translation>
    </message>
    <message id="CurrentFirmwareDownloaded">
        <source>The latest firmware has been downloaded and added to the list.</source>
        <translation>Najnowsze oprogramowanie zostało pobrane i dodane do listy.</translation>
    </message>
    <message id="FirmwareUpToDate">
        <source>You already have the latest firmware.</source>
        <translation>Masz już najnowsze oprogramowanie.</translation>
    </message>
    <message id="BaudrateLabel">
        <source>Baud rate:</source>
        <translation>Prędkość transmisji:</translation>
    </message>
    <message id="FlashSizeLabel">
        <source>Flash size:</source>
        <translation>Rozmiar pamięci flash:</translation>
    </message>
    <message id="ChipInfoLabel">
        <source>Chip:</source>
        <translation>Układ:</translation>
    </message>
    <message id="MacLabel">
        <source>MAC address:</source>
        <translation>Adres MAC:</translation>
    </message>
    <message id="CheckConnectionButton">
        <source>Check connection</source>
        <translation>Sprawdź połączenie</translation>
    </message>
    <message id="PortNameEntry">
        <source>Port name</source>
        <translation>Nazwa portu</translation>
    </message>
    <message id="RetryScanButton">
        <source>Enter port by hand</source>
        <translation>Wpisz port ręcznie</translation>
    </message>
    <message id="ConnectionStatusLabel">
        <source>Connection status</source>
        <translation>Stan połączenia</translation>
    </message>
    <message id="uploadFirmwareToDeviceLabel">
        <source>Update your thermometer&apos;s firmware</source>
        <translation>Aktualizacja oprogramowania termometru</translation>
    </message>
    <message id="DownloadProgressTemplate">
        <source>Downloading firmware… %1%</source>
        <translation>Pobieranie oprogramowania… %1%</translation>
    </message>
    <message id="DownloadProgressFinish">
        <source>Download complete.</source>
        <translation>Pobieranie zakończone.</translation>
    </message>
    <message id="enterComPortPrompt">
        <source>Enter the serial port, for example /dev/ttyUSB0.</source>
        <translation>Wpisz port szeregowy, na przykład /dev/ttyUSB0.</translation>
    </message>
    <message id="BaudrateCheckingTemplate">
        <source>Trying baud rate %1…</source>
        <translation>Próba połączenia z prędkością %1 bodów…</translation>
    </message>
    <message id="baudrateCheckLabel">
        <source>Checking the baud rate…</source>
        <translation>Sprawdzanie prędkości transmisji…</translation>
    </message>
    <message id="flashSizeCheckLabel">
        <source>Checking the flash size…</source>
        <translation>Sprawdzanie rozmiaru pamięci flash…</translation>
    </message>
    <message id="MacCheckLabel">
        <source>Reading the MAC address…</source>
        <translation>Odczytywanie adresu MAC…</translation>
    </message>
    <message id="ChipInfoCheckLabel">
        <source>Identifying the chip…</source>
        <translation>Rozpoznawanie układu…</translation>
    </message>
    <message id="deviceDetectedLabel">
        <source>Thermometer detected.</source>
        <translation>Wykryto termometr.</translation>
    </message>
    <message id="errorDuringCheckingText">
        <source>An error occurred while checking the thermometer.</source>
        <translation>Podczas sprawdzania termometru wystąpił błąd.</translation>
    </message>
    <message id="infoTitle">
        <source>Information</source>
        <translation>Informacja</translation>
    </message>
    <message id="windowsOnlyConnectionCheckMessage">
        <source>The connection check needs access to the serial port. If access is refused, add your user to the dialout group and log in again.</source>
        <translation>Sprawdzenie połączenia wymaga dostępu do portu szeregowego. Jeśli dostęp zostanie odmówiony, dodaj swoje konto do grupy dialout i zaloguj się ponownie.</translation>
    </message>
    <message id="firmwareFileAddedTextTemplate">
        <source>The firmware file %1 has been added.</source>
        <translation>Dodano plik oprogramowania %1.</translation>
    </message>
    <message id="firmwareLoadingErrorTemplate">
        <source>The firmware could not be loaded: %1</source>
        <translation>Nie udało się wczytać oprogramowania: %1</translation>
    </message>
    <message id="checkConnectionFirstWarning">
        <source>Please check the connection to the thermometer first.</source>
        <translation>Najpierw sprawdź połączenie z termometrem.</translation>
    </message>
    <message id="firmwareSavedMessageTemplate">
        <source>The backup has been saved as %1.</source>
        <translation>Kopia zapasowa została zapisana jako %1.</translation>
    </message>
    <message id="firmwareDownloadErrorMessage">
        <source>The firmware could not be downloaded. Check your internet connection and try again.</source>
        <translation>Nie udało się pobrać oprogramowania. Sprawdź połączenie z internetem i spróbuj ponownie.</translation>
    </message>
    <message id="firmwareDownloadErrorTemplate">
        <source>The firmware could not be downloaded: %1</source>
        <translation>Nie udało się pobrać oprogramowania: %1</translation>
    </message>
    <message id="firmwareDownloadWindowsOnlyMessage">
        <source>Downloading firmware needs an internet connection.</source>
        <translation>Pobieranie oprogramowania wymaga połączenia z internetem.</translation>
    </message>
    <message id="selectFirmwareToUploadMessage">
        <source>Please select the firmware to write.</source>
        <translation>Wybierz oprogramowanie do wgrania.</translation>
    </message>
    <message id="addedLabelFragmentacLabel">
        <source>added</source>
        <translation>dodano</translation>
    </message>
    <message id="firmwareUploadedMessage">
        <source>The firmware has been written to the thermometer.</source>
        <translation>Oprogramowanie zostało wgrane do termometru.</translation>
    </message>
    <message id="firmwareUploadErrorTemplate">
        <source>The firmware could not be written: %1</source>
        <translation>Nie udało się wgrać oprogramowania: %1</translation>
    </message>
    <message id="firmwareUploadWindowsOnlyMessage">
        <source>Writing firmware needs read and write access to the serial port. If access is refused, add your user to the dialout group and log in again.</source>
        <translation>Wgrywanie oprogramowania wymaga dostępu do portu szeregowego z prawem odczytu i zapisu. Jeśli dostęp zostanie odmówiony, dodaj swoje konto do grupy dialout i zaloguj się ponownie.</translation>
    </message>
    <message id="Cp210xDriverTitle">
        <source>CP210x driver</source>
        <translation>Sterownik CP210x</translation>
    </message>
    <message id="Cp210xDriverNotDetectedMessage">
        <source>The CP210x USB-to-serial driver is part of the Linux kernel and needs no installation. If the thermometer does not appear, check the USB cable and make sure your user is in the dialout group.</source>
        <translation>Sterownik CP210x (USB – port szeregowy) jest częścią jądra Linuksa i nie wymaga instalacji. Jeśli termometr się nie pojawia, sprawdź kabel USB i upewnij się, że Twoje konto należy do grupy dialout.</translation>
    </message>
    <message id="YesButtonText">
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message id="NoButtonText">
        <source>No</source>
        <translation>Nie</translation>
    </message>
    <message id="DriverInstalledRescanMessage">
        <source>The driver is ready. Searching for the thermometer again…</source>
        <translation>Sterownik jest gotowy. Ponowne wyszukiwanie termometru…</translation>
    </message>
    <message id="ScanningReconnectThermometerMessage">
        <source>Searching… Unplug the thermometer and plug it in again.</source>
        <translation>Wyszukiwanie… Odłącz termometr i podłącz go ponownie.</translation>
    </message>
    <message id="Cp210xDeviceNotDetectedMessage">
        <source>No CP210x device was found. Connect the thermometer with a USB data cable.</source>
        <translation>Nie znaleziono urządzenia CP210x. Podłącz termometr kablem USB do transmisji danych.</translation>
    </message>
    <message id="SpinnerAnimationErrorTemplate">
        <source>The progress animation could not be shown: %1</source>
        <translation>Nie udało się wyświetlić animacji postępu: %1</translation>
    </message>
    <message id="DriverInstallationErrorTemplate">
        <source>The CP210x driver could not be used: %1</source>
        <translation>Nie udało się użyć sterownika CP210x: %1</translation>
    </message>
    <message id="NoFileSelectedForDeletionMessage">
        <source>No file is selected for deletion.</source>
        <translation>Nie wybrano pliku do usunięcia.</translation>
    </message>
    <message id="DeniedTitle">
        <source>Not allowed</source>
        <translation>Operacja niedozwolona</translation>
    </message>
    <message id="CannotDeleteSystemFileMessage">
        <source>The factory firmware comes with the application and cannot be deleted.</source>
        <translation>Oprogramowanie fabryczne jest dołączone do aplikacji i nie można go usunąć.</translation>
    </message>
    <message id="ConfirmationTitle">
        <source>Please confirm</source>
        <translation>Potwierdzenie</translation>
    </message>
    <message id="ConfirmFileDeletionTemplate">
        <source>Do you really want to delete “%1”?</source>
        <translation>Czy na pewno chcesz usunąć „%1”?</translation>
    </message>
    <message id="FileDeletedMessage">
        <source>The file has been deleted.</source>
        <translation>Plik został usunięty.</translation>
    </message>
    <message id="FileDeletionErrorTemplate">
        <source>The file could not be deleted: %1</source>
        <translation>Nie udało się usunąć pliku: %1</translation>
    </message>
    <message id="FileDoesNotExistMessage">
        <source>The file no longer exists.</source>
        <translation>Plik już nie istnieje.</translation>
    </message>
    <message id="NoFilesFoundMessage">
        <source>No firmware files were found.</source>
        <translation>Nie znaleziono plików oprogramowania.</translation>
    </message>
    <message id="firmwareUploadErrorMessage">
        <source>The firmware could not be written. Check the connection and try again.</source>
        <translation>Nie udało się wgrać oprogramowania. Sprawdź połączenie i spróbuj ponownie.</translation>
    </message>
    <message id="SendSuccessAgain">
        <source>We have sent a new activation code to your e-mail address.</source>
        <translation>Wysłaliśmy nowy kod aktywacyjny na Twój adres e-mail.</translation>
    </message>
    <message id="ActivationCodeActivated">
        <source>Your e-mail address is already confirmed. You can start right away.</source>
        <translation>Twój adres e-mail jest już potwierdzony. Możesz od razu zacząć.</translation>
    </message>
    <message id="NewAccount">
        <source>Account created</source>
        <translation>Utworzono konto</translation>
    </message>
    <message id="CodeSent">
        <source>Code sent</source>
        <translation>Kod wysłany</translation>
    </message>
    <message id="FailedConnect">
        <source>Could not connect to the server. Check your internet connection and try again.</source>
        <translation>Nie udało się połączyć z serwerem. Sprawdź połączenie z internetem i spróbuj ponownie.</translation>
    </message>
    <message id="ServerErrorReturn">
        <source>The server reported an error:</source>
        <translation>Serwer zgłosił błąd:</translation>
    </message>
    <message id="CodeCorrect">
        <source>The code is correct. Your e-mail address is confirmed.</source>
        <translation>Kod jest poprawny. Twój adres e-mail został potwierdzony.</translation>
    </message>
    <message id="CodeExpired">
        <source>This activation code has expired. Please request a new one.</source>
        <translation>Ten kod aktywacyjny wygasł. Poproś o nowy kod.</translation>
    </message>
    <message id="CheckConnectionLabel">
        <source>Checking the connection…</source>
        <translation>Sprawdzanie połączenia…</translation>
    </message>
    <message id="BackupFirmware">
        <source>Back up the thermometer&apos;s firmware before you write a new one.</source>
        <translation>Przed wgraniem nowego oprogramowania utwórz kopię zapasową obecnego.</translation>
    </message>
    <message id="StepButtonLabel">
        <source>Step</source>
        <translation>Krok</translation>
    </message>
    <message id="ImportFirmware">
        <source>Import firmware</source>
        <translation>Importuj plik</translation>
    </message>
    <message id="ExportFirmware">
        <source>Export firmware</source>
        <translation>Eksportuj plik</translation>
    </message>
    <message id="CancelOperation">
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message id="CopyDiagnostic">
        <source>Copy diagnostic output</source>
        <translation>Kopiuj dane diagnostyczne</translation>
    </message>
    <message id="DisconnectWarning">
        <source>The firmware will now be written to the thermometer. Do not unplug it or close the application until the write has finished.</source>
        <translation>Oprogramowanie zostanie teraz wgrane do termometru. Nie odłączaj go i nie zamykaj aplikacji, dopóki wgrywanie się nie zakończy.</translation>
    </message>
    <message id="SelectBackupExport">
        <source>To export, select a firmware package with a single image, for example a backup.</source>
        <translation>Do eksportu wybierz pakiet z jednym plikiem obrazu, na przykład kopię zapasową.</translation>
    </message>
    <message id="ImportFirmwareSuccess">
        <source>The firmware file has been imported and added to the list.</source>
        <translation>Plik oprogramowania został zaimportowany i dodany do listy.</translation>
    </message>
    <message id="ImportPickerError">
        <source>The file could not be opened or imported.</source>
        <translation>Nie udało się otworzyć ani zaimportować pliku.</translation>
    </message>
    <message id="StoreFolderInvalid">
        <source>A folder of the firmware store has been replaced by a link or a file, so the application did not use it. Remove the link or file from the application&apos;s data folder and try again.</source>
        <translation>Folder magazynu oprogramowania został zastąpiony dowiązaniem lub plikiem, dlatego aplikacja go nie użyła. Usuń to dowiązanie lub plik z folderu danych aplikacji i spróbuj ponownie.</translation>
    </message>
    <message id="PortMissingError">
        <source>The selected serial port does not exist. Check that the thermometer is plugged in, then choose its port again.</source>
        <translation>Wybrany port szeregowy nie istnieje. Sprawdź, czy termometr jest podłączony, i wybierz jego port ponownie.</translation>
    </message>
    <message id="StorageError">
        <source>A file could not be written: the disk is full or cannot be written to. Free some space and try again.</source>
        <translation>Nie udało się zapisać pliku: dysk jest pełny lub nie można na nim zapisywać. Zwolnij miejsce i spróbuj ponownie.</translation>
    </message>
    <message id="ImageBeyondFlashError">
        <source>This firmware does not fit into the thermometer&apos;s flash memory, so it was not written.</source>
        <translation>To oprogramowanie nie mieści się w pamięci flash termometru, dlatego nie zostało zapisane.</translation>
    </message>
    <message id="ImagesOverlapError">
        <source>The images of this firmware package overlap, so it cannot be written.</source>
        <translation>Obrazy w tym pakiecie oprogramowania nachodzą na siebie, dlatego nie można go zapisać.</translation>
    </message>
    <message id="ImportInvalidError">
        <source>This file could not be imported: only firmware images (.bin) of up to 16 MiB that can be read to their end are accepted.</source>
        <translation>Nie można zaimportować tego pliku: przyjmowane są tylko obrazy oprogramowania (.bin) do 16 MiB, które dają się w całości odczytać.</translation>
    </message>
    <message id="UnsupportedChipError">
        <source>The device on this port does not have the thermometer&apos;s chip (ESP32). Check that the right port is selected.</source>
        <translation>Urządzenie na tym porcie nie ma układu termometru (ESP32). Sprawdź, czy wybrano właściwy port.</translation>
    </message>
    <message id="DeviceChangedError">
        <source>A different thermometer answered on this port than the one checked, so nothing was written to it and no backup of it was kept. Check the connection again before going on.</source>
        <translation>Na tym porcie odpowiedział inny termometr niż sprawdzony, więc nic na nim nie zapisano ani nie zachowano jego kopii zapasowej. Zanim przejdziesz dalej, ponownie sprawdź połączenie.</translation>
    </message>
    <message id="DeviceUnidentifiedError">
        <source>The thermometer on this port could not be identified as the one checked, so the operation was stopped before anything was written to it or a backup of it was kept. Check the connection again before going on.</source>
        <translation>Nie udało się rozpoznać termometru na tym porcie jako sprawdzonego, więc operację przerwano, zanim cokolwiek na nim zapisano lub zachowano jego kopię zapasową. Zanim przejdziesz dalej, ponownie sprawdź połączenie.</translation>
    </message>
    <message id="DeviceChangedPartlyWrittenError">
        <source>A different thermometer answered on this port than the one checked, and the write was stopped only after it had begun: that thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</source>
        <translation>Na tym porcie odpowiedział inny termometr niż sprawdzony, a wgrywanie zatrzymano dopiero po jego rozpoczęciu: ten termometr mógł zostać częściowo zapisany. Ponownie sprawdź połączenie, a potem wgraj do niego oprogramowanie jeszcze raz, zanim go odłączysz.</translation>
    </message>
    <message id="DeviceUnidentifiedPartlyWrittenError">
        <source>The thermometer on this port could not be identified as the one checked, and the write was stopped only after it had begun: the thermometer may have been partly written. Check the connection again, then write the firmware to it again before you unplug it.</source>
        <translation>Nie udało się rozpoznać termometru na tym porcie jako sprawdzonego, a wgrywanie zatrzymano dopiero po jego rozpoczęciu: termometr mógł zostać częściowo zapisany. Ponownie sprawdź połączenie, a potem wgraj do niego oprogramowanie jeszcze raz, zanim go odłączysz.</translation>
    </message>
    <message id="SaveCopyFailed">
        <source>The copy could not be saved. A file of the same name was left as it was. Choose another folder or free some space, then try again.</source>
        <translation>Nie udało się zapisać kopii. Plik o tej samej nazwie pozostał bez zmian. Wybierz inny folder lub zwolnij miejsce na dysku i spróbuj ponownie.</translation>
    </message>
    <message id="SaveCopyNotSaved">
        <source>The copy could not be saved. Choose another folder or free some space, then try again.</source>
        <translation>Nie udało się zapisać kopii. Wybierz inny folder lub zwolnij miejsce na dysku i spróbuj ponownie.</translation>
    </message>
    <message id="SaveCopySourceRefused">
        <source>The file could not be copied: it is no longer an ordinary file of this application. Nothing was saved.</source>
        <translation>Nie można skopiować tego pliku: nie jest już zwykłym plikiem tej aplikacji. Nic nie zostało zapisane.</translation>
    </message>
    <message id="SaveCopySourceChanged">
        <source>The file changed while it was being copied, so no copy was saved. Try again.</source>
        <translation>Plik zmienił się podczas kopiowania, więc kopia nie została zapisana. Spróbuj ponownie.</translation>
    </message>
    <message id="BackButtonName">
        <source>Back</source>
        <translation>Wstecz</translation>
    </message>
    <message id="SaveCopyButton">
        <source>Save a copy…</source>
        <translation>Zapisz kopię…</translation>
    </message>
    <message id="ShowInFolderButton">
        <source>Show in folder</source>
        <translation>Pokaż w folderze</translation>
    </message>
    <message id="CloseButton">
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message id="ToolBarName">
        <source>Navigation bar</source>
        <translation>Pasek nawigacji</translation>
    </message>
    <message id="ScrollBarName">
        <source>Page scroll bar</source>
        <translation>Pasek przewijania strony</translation>
    </message>
    <message id="LanguagePageName">
        <source>Language selection</source>
        <translation>Wybór języka</translation>
    </message>
    <message id="WorkflowPageName">
        <source>Firmware update</source>
        <translation>Aktualizacja oprogramowania</translation>
    </message>
    <message id="ThermometerLogoName">
        <source>Thermometer logo</source>
        <translation>Logo termometru</translation>
    </message>
    <message id="DeviceImageName">
        <source>Thermometer connected over USB</source>
        <translation>Termometr podłączony przez USB</translation>
    </message>
    <message id="StatusNameTemplate">
        <source>Status: %1</source>
        <translation>Stan: %1</translation>
    </message>
    <message id="ScanIndicatorName">
        <source>Scanning for the thermometer</source>
        <translation>Wyszukiwanie termometru</translation>
    </message>
    <message id="ProbeIndicatorName">
        <source>Checking the connection</source>
        <translation>Sprawdzanie połączenia</translation>
    </message>
    <message id="ConnectionCheckName">
        <source>Connection check</source>
        <translation>Kontrola połączenia</translation>
    </message>
    <message id="MacAddressName">
        <source>MAC address</source>
        <translation>Adres MAC</translation>
    </message>
    <message id="ChipName">
        <source>Chip</source>
        <translation>Układ</translation>
    </message>
    <message id="FlashSizeName">
        <source>Flash size</source>
        <translation>Rozmiar pamięci flash</translation>
    </message>
    <message id="BaudRateName">
        <source>Baud rate</source>
        <translation>Szybkość transmisji</translation>
    </message>
    <message id="BackupProgressName">
        <source>Backup progress</source>
        <translation>Postęp kopii zapasowej</translation>
    </message>
    <message id="WriteProgressName">
        <source>Write progress</source>
        <translation>Postęp zapisu</translation>
    </message>
    <message id="ProgressNameTemplate">
        <source>Progress: %1</source>
        <translation>Postęp: %1</translation>
    </message>
    <message id="WorkIndicatorName">
        <source>Working</source>
        <translation>Trwa praca</translation>
    </message>
    <message id="WriteResultName">
        <source>Write result</source>
        <translation>Wynik zapisu</translation>
    </message>
    <message id="SerialPortPickerTitle">
        <source>Serial port</source>
        <translation>Port szeregowy</translation>
    </message>
    <message id="ManualPortDescription">
        <source>Port entered by hand</source>
        <translation>Port wpisany ręcznie</translation>
    </message>
    <message id="ImportFileTypeLabel">
        <source>Firmware images (*.bin)</source>
        <translation>Obrazy oprogramowania (*.bin)</translation>
    </message>
    <message id="UnconfirmedImageError">
        <source>This firmware is not confirmed as a full flash image starting at offset 0, so it was not written.</source>
        <translation>To oprogramowanie nie jest potwierdzone jako pełny obraz pamięci flash zaczynający się od adresu 0, dlatego nie zostało zapisane.</translation>
    </message>
    <message id="BackupSizeMismatchError">
        <source>The backup is not as large as the device&apos;s flash. Start the backup again.</source>
        <translation>Kopia zapasowa nie jest tak duża jak pamięć flash urządzenia. Uruchom kopię zapasową ponownie.</translation>
    </message>
    <message id="VerificationMissingError">
        <source>The device did not confirm the written firmware. Write it again before you unplug the thermometer.</source>
        <translation>Urządzenie nie potwierdziło zapisanego oprogramowania. Zapisz je ponownie, zanim odłączysz termometr.</translation>
    </message>
    <message id="CancelledError">
        <source>The operation was cancelled.</source>
        <translation>Operacja została anulowana.</translation>
    </message>
    <message id="TimeoutError">
        <source>The thermometer stopped answering. Check the cable and try again.</source>
        <translation>Termometr przestał odpowiadać. Sprawdź kabel i spróbuj ponownie.</translation>
    </message>
    <message id="FirmwareIntegrityError">
        <source>The firmware failed its size or checksum check and was not used.</source>
        <translation>Oprogramowanie nie przeszło kontroli rozmiaru lub sumy kontrolnej i nie zostało użyte.</translation>
    </message>
    <message id="PortBusyError">
        <source>Another program holds the serial port. Close it (a serial monitor or terminal, for example) and try again.</source>
        <translation>Inny program zajmuje port szeregowy. Zamknij go (na przykład monitor portu szeregowego lub terminal) i spróbuj ponownie.</translation>
    </message>
    <message id="PortPermissionDeniedError">
        <source>You may not open the serial port. Add your user to the “dialout” group (sudo usermod -aG dialout $USER), then log out and log in again.</source>
        <translation>Nie masz uprawnień do otwarcia portu szeregowego. Dodaj swojego użytkownika do grupy „dialout” (sudo usermod -aG dialout $USER), a następnie wyloguj się i zaloguj ponownie.</translation>
    </message>
    <message id="ConnectionFailedError">
        <source>The thermometer did not answer on this port. Check the cable and that the right port is selected, then try again.</source>
        <translation>Termometr nie odpowiedział na tym porcie. Sprawdź kabel i czy wybrano właściwy port, a następnie spróbuj ponownie.</translation>
    </message>
    <message id="UnknownErrorTemplate">
        <source>Something went wrong (%1).</source>
        <translation>Coś poszło nie tak (%1).</translation>
    </message>
    <message id="UnknownErrorMissingCode">
        <source>no error code</source>
        <translation>brak kodu błędu</translation>
    </message>
    <message id="LegalPageTitle">
        <source>Privacy policy and licence terms</source>
        <translation>Polityka prywatności i warunki licencji</translation>
    </message>
    <message id="PrivacyPolicyDocument">
        <source>Privacy policy</source>
        <translation>Polityka prywatności</translation>
    </message>
    <message id="LicenceTermsDocument">
        <source>Licence terms</source>
        <translation>Warunki licencji</translation>
    </message>
    <message id="RegistrationPageTitle">
        <source>Registration</source>
        <translation>Rejestracja</translation>
    </message>
    <message id="NetworkTimeoutError">
        <source>The server did not answer in time.</source>
        <translation>Serwer nie odpowiedział na czas.</translation>
    </message>
    <message id="InvalidResponseError">
        <source>The server sent an answer that could not be read.</source>
        <translation>Serwer wysłał odpowiedź, której nie można odczytać.</translation>
    </message>
    <message id="KeyStoreUnavailableError">
        <source>The access token could not be stored: a key store (GNOME Keyring or KWallet) must be running and unlocked. Nothing was stored. Start or unlock the key store and try again.</source>
        <translation>Nie można zapisać tokenu dostępu: magazyn kluczy (GNOME Keyring lub KWallet) musi być uruchomiony i odblokowany. Nic nie zostało zapisane. Uruchom lub odblokuj magazyn kluczy i spróbuj ponownie.</translation>
    </message>
    <message id="ResendCountdownTemplate">
        <source>Available again in %1 s</source>
        <translation>Ponownie dostępne za %1 s</translation>
    </message>
    <message id="RequestBusyName">
        <source>Sending the request</source>
        <translation>Wysyłanie żądania</translation>
    </message>
    <message id="WarningTitle">
        <source>Warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message id="AlreadyRunning">
        <source>Tarnwick Updater is already running for this user. Switch to its window.</source>
        <translation>Tarnwick Updater jest już uruchomiony dla tego użytkownika. Przejdź do jego okna.</translation>
    </message>
    <message id="DataFolderUnwritableTemplate">
        <source>The application&apos;s data folder %1 cannot be written. Backups of the thermometer&apos;s firmware, downloaded and imported firmware cannot be saved, and reports of written firmware cannot be kept for sending. Firmware is written only if the application can note in the folder that a write is running, so that a write cut off is told at the next check. Make the folder writable or free some space, then start the application again.</source>
        <translation>Nie można zapisywać w folderze danych aplikacji %1. Nie da się zapisać kopii zapasowych oprogramowania termometru ani pobranego i zaimportowanego oprogramowania, a raportów o zapisanym oprogramowaniu nie można zachować do wysłania. Oprogramowanie zostanie zapisane tylko wtedy, gdy aplikacja może odnotować w tym folderze trwający zapis, aby przerwany zapis został zgłoszony przy następnym sprawdzeniu. Umożliw zapis w tym folderze lub zwolnij miejsce, a następnie uruchom aplikację ponownie.</translation>
    </message>
    <message id="FlashReportNotQueued">
        <source>The firmware was written, but the report of this write could not be saved for sending to Tarnwick, so it will not be reported. A file in the application&apos;s data folder could not be written.</source>
        <translation>Oprogramowanie zostało zapisane, ale raportu z tego zapisu nie udało się zachować do wysłania do Tarnwick, więc nie zostanie on zgłoszony. Nie udało się zapisać pliku w folderze danych aplikacji.</translation>
    </message>
    <message id="DemonstrationFirmwareRefused">
        <source>This firmware, or a part of it, comes from the demonstration package for the simulated thermometer, so it was not written to this device. To update a real thermometer, build the application with the CMake settings TARNWICK_ESPTOOL (a real esptool) and TARNWICK_FACTORY_PACKAGE_DIR (the maker&apos;s factory package), as the README describes.</source>
        <translation>To oprogramowanie lub jego część pochodzi z pakietu demonstracyjnego dla symulowanego termometru, dlatego nie zostało zapisane na tym urządzeniu. Aby zaktualizować prawdziwy termometr, zbuduj aplikację z ustawieniami CMake TARNWICK_ESPTOOL (prawdziwy esptool) i TARNWICK_FACTORY_PACKAGE_DIR (pakiet fabryczny producenta), jak opisano w pliku README.</translation>
    </message>
    <message id="LeaveDuringWriteTitle">
        <source>Stop the write?</source>
        <translation>Przerwać wgrywanie?</translation>
    </message>
    <message id="LeaveDuringWriteMessage">
        <source>The firmware is being written to the thermometer. If you leave the page or close the window now, the write stops and the thermometer will not start until its firmware is written again.</source>
        <translation>Trwa wgrywanie oprogramowania do termometru. Jeśli teraz opuścisz stronę lub zamkniesz okno, wgrywanie zostanie przerwane, a termometr nie uruchomi się, dopóki oprogramowanie nie zostanie wgrane ponownie.</translation>
    </message>
    <message id="KeepWriting">
        <source>Keep writing</source>
        <translation>Kontynuuj wgrywanie</translation>
    </message>
    <message id="StopWriting">
        <source>Stop the write</source>
        <translation>Przerwij wgrywanie</translation>
    </message>
    <message id="FirmwareIncomplete">
        <source>The thermometer&apos;s firmware is incomplete: the write did not finish. Write the firmware again before you unplug the thermometer.</source>
        <translation>Oprogramowanie termometru jest niekompletne: wgrywanie nie zostało dokończone. Wgraj oprogramowanie ponownie, zanim odłączysz termometr.</translation>
    </message>
    <message id="DeviceDisappeared">
        <source>The thermometer disappeared during the operation: its port is gone. Check the cable, plug the thermometer in again and check the connection.</source>
        <translation>Termometr zniknął w trakcie operacji: jego port nie jest już dostępny. Sprawdź kabel, podłącz termometr ponownie i sprawdź połączenie.</translation>
    </message>
    <message id="UnfinishedWriteTemplate">
        <source>The last write to this thermometer did not finish (%1, started %2). Its firmware is incomplete: write it again before you unplug the thermometer.</source>
        <translation>Ostatnie wgrywanie do tego termometru nie zostało dokończone (%1, rozpoczęte %2). Jego oprogramowanie jest niekompletne: wgraj je ponownie, zanim odłączysz termometr.</translation>
    </message>
    <message id="MismatchedWriteTemplate">
        <source>The last write to this thermometer finished, but the check after it found other data than the package holds (%1, started %2). The firmware on the thermometer is not the package&apos;s: write it again before you unplug the thermometer.</source>
        <translation>Ostatnie wgrywanie do tego termometru zostało dokończone, ale sprawdzenie po nim wykazało inne dane niż te z pakietu (%1, rozpoczęte %2). Oprogramowanie w termometrze nie jest oprogramowaniem z pakietu: wgraj je ponownie, zanim odłączysz termometr.</translation>
    </message>
    <message id="ProgressConnecting">
        <source>Connecting to the thermometer…</source>
        <translation>Łączenie z termometrem…</translation>
    </message>
    <message id="ProgressProbing">
        <source>Checking the thermometer…</source>
        <translation>Sprawdzanie termometru…</translation>
    </message>
    <message id="ProgressReading">
        <source>Reading the thermometer&apos;s firmware…</source>
        <translation>Odczytywanie oprogramowania termometru…</translation>
    </message>
    <message id="ProgressErasing">
        <source>Erasing the thermometer&apos;s memory…</source>
        <translation>Kasowanie pamięci termometru…</translation>
    </message>
    <message id="ProgressWriting">
        <source>Writing the firmware…</source>
        <translation>Wgrywanie oprogramowania…</translation>
    </message>
    <message id="ProgressVerifying">
        <source>Verifying the written firmware…</source>
        <translation>Weryfikacja wgranego oprogramowania…</translation>
    </message>
    <message id="ProgressResetting">
        <source>Restarting the thermometer…</source>
        <translation>Ponowne uruchamianie termometru…</translation>
    </message>
    <message id="ProgressCompleted">
        <source>Done.</source>
        <translation>Gotowe.</translation>
    </message>
    <message id="SaveButton">
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message id="VerificationFailedError">
        <source>The check after the write found other data in the thermometer&apos;s memory than the package holds.</source>
        <translation>Sprawdzenie po wgraniu wykazało w pamięci termometru inne dane niż te z pakietu.</translation>
    </message>
    <message id="FirmwareNotThePackages">
        <source>The firmware on the thermometer is not the package&apos;s. Write the firmware again before you unplug the thermometer.</source>
        <translation>Oprogramowanie w termometrze nie jest oprogramowaniem z pakietu. Wgraj oprogramowanie ponownie, zanim odłączysz termometr.</translation>
    </message>
    <message id="WrongBootModeError">
        <source>The thermometer did not switch into update mode. Unplug it, plug it in again and try again.</source>
        <translation>Termometr nie przełączył się w tryb aktualizacji. Odłącz go, podłącz ponownie i spróbuj jeszcze raz.</translation>
    </message>
    <message id="WriteFailedError">
        <source>The firmware could not be written to the thermometer. Check the cable and try again.</source>
        <translation>Nie udało się zapisać oprogramowania w termometrze. Sprawdź kabel i spróbuj ponownie.</translation>
    </message>
    <message id="BackupFailedError">
        <source>The thermometer&apos;s firmware could not be read. Check the cable and try again.</source>
        <translation>Nie udało się odczytać oprogramowania termometru. Sprawdź kabel i spróbuj ponownie.</translation>
    </message>
    <message id="DeviceAnswerUnreadableError">
        <source>The thermometer answered, but its answer could not be understood. Check the cable and try again.</source>
        <translation>Termometr odpowiedział, ale jego odpowiedzi nie udało się zrozumieć. Sprawdź kabel i spróbuj ponownie.</translation>
    </message>
    <message id="ToolFailedError">
        <source>The flashing tool ended with an error. Check the cable and try again; the diagnostic output tells more.</source>
        <translation>Narzędzie do programowania zakończyło pracę błędem. Sprawdź kabel i spróbuj ponownie; więcej mówią dane diagnostyczne.</translation>
    </message>
    <message id="DeviceStoppedAnsweringError">
        <source>The thermometer stopped answering on this port. Unplug it, plug it in again and check the connection again.</source>
        <translation>Termometr przestał odpowiadać na tym porcie. Odłącz go, podłącz ponownie i jeszcze raz sprawdź połączenie.</translation>
    </message>
    <message id="OperationBusyError">
        <source>Another operation is still running. Wait until it has ended, then try again.</source>
        <translation>Trwa jeszcze inna operacja. Zaczekaj na jej zakończenie, a potem spróbuj ponownie.</translation>
    </message>
    <message id="OperationFailedError">
        <source>The operation could not be finished. Try again.</source>
        <translation>Nie udało się dokończyć operacji. Spróbuj ponownie.</translation>
    </message>
    <message id="PackageLayoutError">
        <source>This firmware package does not hold its images at the places the thermometer needs, so it was not written.</source>
        <translation>Ten pakiet oprogramowania nie zawiera obrazów w miejscach wymaganych przez termometr, więc nie został zapisany.</translation>
    </message>
    <message id="PackageFilesMissingError">
        <source>A file of this firmware package is missing, so it was not used. Download or import the firmware again.</source>
        <translation>Brakuje pliku tego pakietu oprogramowania, więc nie został użyty. Pobierz lub zaimportuj oprogramowanie ponownie.</translation>
    </message>
    <message id="BackupPartialMissingError">
        <source>The file of the backup disappeared before it was saved. Start the backup again.</source>
        <translation>Plik kopii zapasowej zniknął, zanim został zapisany. Rozpocznij tworzenie kopii ponownie.</translation>
    </message>
    <message id="FactoryPackageError">
        <source>The factory firmware that comes with the application is missing or damaged. Install the application again.</source>
        <translation>Fabryczne oprogramowanie dostarczane z aplikacją jest niekompletne lub uszkodzone. Zainstaluj aplikację ponownie.</translation>
    </message>
    <message id="HttpRequestRefusedTemplate">
        <source>The server did not accept the request (HTTP status %1). Try again later; if it keeps happening, update the application.</source>
        <translation>Serwer nie przyjął żądania (status HTTP %1). Spróbuj ponownie później; jeśli błąd się powtarza, zaktualizuj aplikację.</translation>
    </message>
    <message id="HttpServerFaultTemplate">
        <source>The server could not handle the request (HTTP status %1). Try again later.</source>
        <translation>Serwer nie mógł obsłużyć żądania (status HTTP %1). Spróbuj ponownie później.</translation>
    </message>
    <message id="CodeRefusedError">
        <source>This activation code was not accepted: it is wrong or has already been used. Check the code in the e-mail or send a new code.</source>
        <translation>Ten kod aktywacyjny nie został przyjęty: jest błędny lub został już użyty. Sprawdź kod w wiadomości e-mail albo wyślij nowy kod.</translation>
    </message>
    <message id="ImportedPackageNameTemplate">
        <source>%1 (imported)</source>
        <translation>%1 (zaimportowane)</translation>
    </message>
    <message id="DownloadedPackageNameTemplate">
        <source>Firmware %1 (downloaded)</source>
        <translation>Oprogramowanie %1 (pobrane)</translation>
    </message>
    <message id="DemonstrationPackageNameTemplate">
        <source>Factory firmware %1 (demonstration)</source>
        <translation>Oprogramowanie fabryczne %1 (demonstracyjne)</translation>
    </message>
    <message id="StateWaitingForDevice">
        <source>WaitingForDevice</source>
        <translation>Oczekiwanie na urządzenie</translation>
    </message>
    <message id="StateDeviceSelected">
        <source>DeviceSelected</source>
        <translation>Wybrano urządzenie</translation>
    </message>
    <message id="StateProbing">
        <source>Probing</source>
        <translation>Sprawdzanie połączenia</translation>
    </message>
    <message id="StateReady">
        <source>Ready</source>
        <translation>Gotowe</translation>
    </message>
    <message id="StateBackingUp">
        <source>BackingUp</source>
        <translation>Tworzenie kopii zapasowej</translation>
    </message>
    <message id="StateFlashing">
        <source>Flashing</source>
        <translation>Zapisywanie oprogramowania</translation>
    </message>
    <message id="StateFlashed">
        <source>Flashed</source>
        <translation>Zapisano</translation>
    </message>
    <message id="StateFailed">
        <source>Failed</source>
        <translation>Niepowodzenie</translation>
    </message>
    <message id="StateDeviceDisconnected">
        <source>DeviceDisconnected</source>
        <translation>Urządzenie odłączone</translation>
    </message>
    <message id="StateDownloading">
        <source>Downloading</source>
        <translation>Pobieranie</translation>
    </message>
</context>
</TS>
