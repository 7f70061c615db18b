/*
 * Checks that the interface texts are complete, reached by the right keys and switched with the
 * language. One table pairs each key with the function that reads it, and the cases hold it
 * against the .ts files, the text of the Lang header and the compiled translations in the
 * resources. Early cases install small translators compiled on the spot; later ones switch through
 * InterfaceLanguage, which leaves its translator installed. Qt Test runs the slots in declaration
 * order, so moving them can break the early cases. The source tree and lrelease must be present at
 * run time.
 */
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using Tarnwick::Resources::Strings::InterfaceLanguage;
using Tarnwick::Resources::Strings::Lang;

namespace {

// Joins the spelling of a key to the function that reads it. The compiler proves that the function
// exists, not that the two belong together; everyReadAsksForItsOwnKey() checks that.
struct KeyRead {
    const char* key;
    // A plain function pointer is enough because the functions are static. The text is fetched at
    // the call, so it follows whichever translator is installed at that moment.
    QString (*read)();
};

// Every key of the string table in the order of the class.
const KeyRead Keys[] = {
    {"LanguagePolish", &Lang::LanguagePolish},
    {"LanguageEnglish", &Lang::LanguageEnglish},
    {"LanguageGerman", &Lang::LanguageGerman},
    {"SelectLanguageFirstMessage", &Lang::SelectLanguageFirstMessage},
    {"ConfirmButtonText", &Lang::ConfirmButtonText},
    {"TitleName", &Lang::TitleName},
    {"SelectLanguage", &Lang::SelectLanguage},
    {"RegistrationForm", &Lang::RegistrationForm},
    {"NameOrCompany", &Lang::NameOrCompany},
    {"EmailAddress", &Lang::EmailAddress},
    {"NewsletterConsent", &Lang::NewsletterConsent},
    {"SendActivationCode", &Lang::SendActivationCode},
    {"EntryError", &Lang::EntryError},
    {"EmailError", &Lang::EmailError},
    {"SendSuccess", &Lang::SendSuccess},
    {"Error", &Lang::Error},
    {"Success", &Lang::Success},
    {"OK", &Lang::OK},
    {"SendActivationCodeAgain", &Lang::SendActivationCodeAgain},
    {"ActivationCodeLabel", &Lang::ActivationCodeLabel},
    {"CodeEntry", &Lang::CodeEntry},
    {"VerifyCodeButton", &Lang::VerifyCodeButton},
    {"CodeError", &Lang::CodeError},
    {"LegalLabel", &Lang::LegalLabel},
    {"LegalInfo", &Lang::LegalInfo},
    {"DownloadLegalError", &Lang::DownloadLegalError},
    {"AcceptPrivacyButton", &Lang::AcceptPrivacyButton},
    {"AcceptEULAButton", &Lang::AcceptEULAButton},
    {"DeleteSelectedFile", &Lang::DeleteSelectedFile},
    {"UploadFirmware", &Lang::UploadFirmware},
    {"RefreshFirmwareList", &Lang::RefreshFirmwareList},
    {"FirmwarePicker", &Lang::FirmwarePicker},
    {"SelectFirmwareLabel", &Lang::SelectFirmwareLabel},
    {"DownloadButton", &Lang::DownloadButton},
    {"DownloadCurrentFirmware", &Lang::DownloadCurrentFirmware},
    {"CurrentFirmwareDownloaded", &Lang::CurrentFirmwareDownloaded},
    {"FirmwareUpToDate", &Lang::FirmwareUpToDate},
    {"BaudrateLabel", &Lang::BaudrateLabel},
    {"FlashSizeLabel", &Lang::FlashSizeLabel},
    {"ChipInfoLabel", &Lang::ChipInfoLabel},
    {"MacLabel", &Lang::MacLabel},
    {"CheckConnectionButton", &Lang::CheckConnectionButton},
    {"PortNameEntry", &Lang::PortNameEntry},
    {"RetryScanButton", &Lang::RetryScanButton},
    {"ConnectionStatusLabel", &Lang::ConnectionStatusLabel},
    {"uploadFirmwareToDeviceLabel", &Lang::uploadFirmwareToDeviceLabel},
    {"DownloadProgressTemplate", &Lang::DownloadProgressTemplate},
    {"DownloadProgressFinish", &Lang::DownloadProgressFinish},
    {"enterComPortPrompt", &Lang::enterComPortPrompt},
    {"BaudrateCheckingTemplate", &Lang::BaudrateCheckingTemplate},
    {"baudrateCheckLabel", &Lang::baudrateCheckLabel},
    {"flashSizeCheckLabel", &Lang::flashSizeCheckLabel},
    {"MacCheckLabel", &Lang::MacCheckLabel},
    {"ChipInfoCheckLabel", &Lang::ChipInfoCheckLabel},
    {"deviceDetectedLabel", &Lang::deviceDetectedLabel},
    {"errorDuringCheckingText", &Lang::errorDuringCheckingText},
    {"infoTitle", &Lang::infoTitle},
    {"windowsOnlyConnectionCheckMessage", &Lang::windowsOnlyConnectionCheckMessage},
    {"firmwareFileAddedTextTemplate", &Lang::firmwareFileAddedTextTemplate},
    {"firmwareLoadingErrorTemplate", &Lang::firmwareLoadingErrorTemplate},
    {"checkConnectionFirstWarning", &Lang::checkConnectionFirstWarning},
    {"firmwareSavedMessageTemplate", &Lang::firmwareSavedMessageTemplate},
    {"firmwareDownloadErrorMessage", &Lang::firmwareDownloadErrorMessage},
    {"firmwareDownloadErrorTemplate", &Lang::firmwareDownloadErrorTemplate},
    {"firmwareDownloadWindowsOnlyMessage", &Lang::firmwareDownloadWindowsOnlyMessage},
    {"selectFirmwareToUploadMessage", &Lang::selectFirmwareToUploadMessage},
    {"addedLabelFragmentacLabel", &Lang::addedLabelFragmentacLabel},
    {"firmwareUploadedMessage", &Lang::firmwareUploadedMessage},
    {"firmwareUploadErrorTemplate", &Lang::firmwareUploadErrorTemplate},
    {"firmwareUploadWindowsOnlyMessage", &Lang::firmwareUploadWindowsOnlyMessage},
    {"Cp210xDriverTitle", &Lang::Cp210xDriverTitle},
    {"Cp210xDriverNotDetectedMessage", &Lang::Cp210xDriverNotDetectedMessage},
    {"YesButtonText", &Lang::YesButtonText},
    {"NoButtonText", &Lang::NoButtonText},
    {"DriverInstalledRescanMessage", &Lang::DriverInstalledRescanMessage},
    {"ScanningReconnectThermometerMessage", &Lang::ScanningReconnectThermometerMessage},
    {"Cp210xDeviceNotDetectedMessage", &Lang::Cp210xDeviceNotDetectedMessage},
    {"SpinnerAnimationErrorTemplate", &Lang::SpinnerAnimationErrorTemplate},
    {"DriverInstallationErrorTemplate", &Lang::DriverInstallationErrorTemplate},
    {"NoFileSelectedForDeletionMessage", &Lang::NoFileSelectedForDeletionMessage},
    {"DeniedTitle", &Lang::DeniedTitle},
    {"CannotDeleteSystemFileMessage", &Lang::CannotDeleteSystemFileMessage},
    {"ConfirmationTitle", &Lang::ConfirmationTitle},
    {"ConfirmFileDeletionTemplate", &Lang::ConfirmFileDeletionTemplate},
    {"FileDeletedMessage", &Lang::FileDeletedMessage},
    {"FileDeletionErrorTemplate", &Lang::FileDeletionErrorTemplate},
    {"FileDoesNotExistMessage", &Lang::FileDoesNotExistMessage},
    {"NoFilesFoundMessage", &Lang::NoFilesFoundMessage},
    {"firmwareUploadErrorMessage", &Lang::firmwareUploadErrorMessage},
    {"SendSuccessAgain", &Lang::SendSuccessAgain},
    {"ActivationCodeActivated", &Lang::ActivationCodeActivated},
    {"NewAccount", &Lang::NewAccount},
    {"CodeSent", &Lang::CodeSent},
    {"FailedConnect", &Lang::FailedConnect},
    {"ServerErrorReturn", &Lang::ServerErrorReturn},
    {"CodeCorrect", &Lang::CodeCorrect},
    {"CodeExpired", &Lang::CodeExpired},
    {"CheckConnectionLabel", &Lang::CheckConnectionLabel},
    {"BackupFirmware", &Lang::BackupFirmware},
    {"StepButtonLabel", &Lang::StepButtonLabel},
    {"ImportFirmware", &Lang::ImportFirmware},
    {"ExportFirmware", &Lang::ExportFirmware},
    {"CancelOperation", &Lang::CancelOperation},
    {"CopyDiagnostic", &Lang::CopyDiagnostic},
    {"DisconnectWarning", &Lang::DisconnectWarning},
    {"SelectBackupExport", &Lang::SelectBackupExport},
    {"ImportFirmwareSuccess", &Lang::ImportFirmwareSuccess},
    {"ImportPickerError", &Lang::ImportPickerError},
    {"StoreFolderInvalid", &Lang::StoreFolderInvalid},
    {"PortMissingError", &Lang::PortMissingError},
    {"StorageError", &Lang::StorageError},
    {"ImageBeyondFlashError", &Lang::ImageBeyondFlashError},
    {"ImagesOverlapError", &Lang::ImagesOverlapError},
    {"ImportInvalidError", &Lang::ImportInvalidError},
    {"UnsupportedChipError", &Lang::UnsupportedChipError},
    {"DeviceChangedError", &Lang::DeviceChangedError},
    {"DeviceUnidentifiedError", &Lang::DeviceUnidentifiedError},
    {"DeviceChangedPartlyWrittenError", &Lang::DeviceChangedPartlyWrittenError},
    {"DeviceUnidentifiedPartlyWrittenError", &Lang::DeviceUnidentifiedPartlyWrittenError},
    {"SaveCopyFailed", &Lang::SaveCopyFailed},
    {"SaveCopyNotSaved", &Lang::SaveCopyNotSaved},
    {"SaveCopySourceRefused", &Lang::SaveCopySourceRefused},
    {"SaveCopySourceChanged", &Lang::SaveCopySourceChanged},
    {"BackButtonName", &Lang::BackButtonName},
    {"SaveCopyButton", &Lang::SaveCopyButton},
    {"SaveButton", &Lang::SaveButton},
    {"ShowInFolderButton", &Lang::ShowInFolderButton},
    {"CloseButton", &Lang::CloseButton},
    {"ToolBarName", &Lang::ToolBarName},
    {"ScrollBarName", &Lang::ScrollBarName},
    {"LanguagePageName", &Lang::LanguagePageName},
    {"WorkflowPageName", &Lang::WorkflowPageName},
    {"ThermometerLogoName", &Lang::ThermometerLogoName},
    {"DeviceImageName", &Lang::DeviceImageName},
    {"StatusNameTemplate", &Lang::StatusNameTemplate},
    {"ScanIndicatorName", &Lang::ScanIndicatorName},
    {"ProbeIndicatorName", &Lang::ProbeIndicatorName},
    {"ConnectionCheckName", &Lang::ConnectionCheckName},
    {"MacAddressName", &Lang::MacAddressName},
    {"ChipName", &Lang::ChipName},
    {"FlashSizeName", &Lang::FlashSizeName},
    {"BaudRateName", &Lang::BaudRateName},
    {"BackupProgressName", &Lang::BackupProgressName},
    {"WriteProgressName", &Lang::WriteProgressName},
    {"ProgressNameTemplate", &Lang::ProgressNameTemplate},
    {"WorkIndicatorName", &Lang::WorkIndicatorName},
    {"WriteResultName", &Lang::WriteResultName},
    {"SerialPortPickerTitle", &Lang::SerialPortPickerTitle},
    {"ManualPortDescription", &Lang::ManualPortDescription},
    {"ImportFileTypeLabel", &Lang::ImportFileTypeLabel},
    {"UnconfirmedImageError", &Lang::UnconfirmedImageError},
    {"BackupSizeMismatchError", &Lang::BackupSizeMismatchError},
    {"VerificationMissingError", &Lang::VerificationMissingError},
    {"CancelledError", &Lang::CancelledError},
    {"TimeoutError", &Lang::TimeoutError},
    {"FirmwareIntegrityError", &Lang::FirmwareIntegrityError},
    {"PortBusyError", &Lang::PortBusyError},
    {"PortPermissionDeniedError", &Lang::PortPermissionDeniedError},
    {"ConnectionFailedError", &Lang::ConnectionFailedError},
    {"UnknownErrorTemplate", &Lang::UnknownErrorTemplate},
    {"UnknownErrorMissingCode", &Lang::UnknownErrorMissingCode},
    {"LegalPageTitle", &Lang::LegalPageTitle},
    {"PrivacyPolicyDocument", &Lang::PrivacyPolicyDocument},
    {"LicenceTermsDocument", &Lang::LicenceTermsDocument},
    {"RegistrationPageTitle", &Lang::RegistrationPageTitle},
    {"NetworkTimeoutError", &Lang::NetworkTimeoutError},
    {"InvalidResponseError", &Lang::InvalidResponseError},
    {"KeyStoreUnavailableError", &Lang::KeyStoreUnavailableError},
    {"ResendCountdownTemplate", &Lang::ResendCountdownTemplate},
    {"RequestBusyName", &Lang::RequestBusyName},
    {"WarningTitle", &Lang::WarningTitle},
    {"AlreadyRunning", &Lang::AlreadyRunning},
    {"DataFolderUnwritableTemplate", &Lang::DataFolderUnwritableTemplate},
    {"FlashReportNotQueued", &Lang::FlashReportNotQueued},
    {"DemonstrationFirmwareRefused", &Lang::DemonstrationFirmwareRefused},
    {"LeaveDuringWriteTitle", &Lang::LeaveDuringWriteTitle},
    {"LeaveDuringWriteMessage", &Lang::LeaveDuringWriteMessage},
    {"KeepWriting", &Lang::KeepWriting},
    {"StopWriting", &Lang::StopWriting},
    {"FirmwareIncomplete", &Lang::FirmwareIncomplete},
    {"DeviceDisappeared", &Lang::DeviceDisappeared},
    {"UnfinishedWriteTemplate", &Lang::UnfinishedWriteTemplate},
    {"MismatchedWriteTemplate", &Lang::MismatchedWriteTemplate},
    {"ProgressConnecting", &Lang::ProgressConnecting},
    {"ProgressProbing", &Lang::ProgressProbing},
    {"ProgressReading", &Lang::ProgressReading},
    {"ProgressErasing", &Lang::ProgressErasing},
    {"ProgressWriting", &Lang::ProgressWriting},
    {"ProgressVerifying", &Lang::ProgressVerifying},
    {"ProgressResetting", &Lang::ProgressResetting},
    {"ProgressCompleted", &Lang::ProgressCompleted},
    {"VerificationFailedError", &Lang::VerificationFailedError},
    {"FirmwareNotThePackages", &Lang::FirmwareNotThePackages},
    {"WrongBootModeError", &Lang::WrongBootModeError},
    {"WriteFailedError", &Lang::WriteFailedError},
    {"BackupFailedError", &Lang::BackupFailedError},
    {"DeviceAnswerUnreadableError", &Lang::DeviceAnswerUnreadableError},
    {"ToolFailedError", &Lang::ToolFailedError},
    {"DeviceStoppedAnsweringError", &Lang::DeviceStoppedAnsweringError},
    {"OperationBusyError", &Lang::OperationBusyError},
    {"OperationFailedError", &Lang::OperationFailedError},
    {"PackageLayoutError", &Lang::PackageLayoutError},
    {"PackageFilesMissingError", &Lang::PackageFilesMissingError},
    {"BackupPartialMissingError", &Lang::BackupPartialMissingError},
    {"FactoryPackageError", &Lang::FactoryPackageError},
    {"HttpRequestRefusedTemplate", &Lang::HttpRequestRefusedTemplate},
    {"HttpServerFaultTemplate", &Lang::HttpServerFaultTemplate},
    {"CodeRefusedError", &Lang::CodeRefusedError},
    {"ImportedPackageNameTemplate", &Lang::ImportedPackageNameTemplate},
    {"DownloadedPackageNameTemplate", &Lang::DownloadedPackageNameTemplate},
    {"DemonstrationPackageNameTemplate", &Lang::DemonstrationPackageNameTemplate},
    {"StateWaitingForDevice", &Lang::StateWaitingForDevice},
    {"StateDeviceSelected", &Lang::StateDeviceSelected},
    {"StateProbing", &Lang::StateProbing},
    {"StateReady", &Lang::StateReady},
    {"StateBackingUp", &Lang::StateBackingUp},
    {"StateFlashing", &Lang::StateFlashing},
    {"StateFlashed", &Lang::StateFlashed},
    {"StateFailed", &Lang::StateFailed},
    {"StateDeviceDisconnected", &Lang::StateDeviceDisconnected},
    {"StateDownloading", &Lang::StateDownloading},
};

// Each code is also part of a .ts and a .qm file name, so a new language needs both files, and an
// entry in the exception sets below for each text that rightly equals its key or the English.
const QStringList Languages{QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("de")};

// Texts whose natural wording is the key itself ("OK" is "OK" in all three languages).
const QSet<QString> TextsThatAreTheirKey{QStringLiteral("pl:OK"), QStringLiteral("en:OK"),
                                         QStringLiteral("de:OK"), QStringLiteral("en:Error"),
                                         QStringLiteral("en:Success")};

// Texts that read the same in English and in another language; every other Polish or German text must
// differ from the English one, so that no English is left under Polish or German.
const QSet<QString> TextsThatAreTheSameAsEnglish{QStringLiteral("pl:OK"), QStringLiteral("de:OK"),
                                                 QStringLiteral("de:ChipInfoLabel")};

// One message element of a .ts file, kept as it stands there so that the completeness check can
// see duplicates and unfinished texts.
struct TsMessage {
    QString id;
    // Used for the comparison of the %1 placeholder; texts are looked up by id.
    QString source;
    QString translation;
    // The type attribute of the translation element, such as "unfinished". It stays empty when the
    // attribute is absent, which is how a finished text is stored.
    QString translationType;
};

// The macro is a string literal that the compiler joins to the rest of the path. "de" gives
// src/Resources/Strings/tarnwick_de.ts in the source tree, so the tests read the edited files and
// not the build's copies.
QString TsPath(const QString& language) {
    return QStringLiteral(TARNWICK_SOURCE_DIR "/src/Resources/Strings/tarnwick_%1.ts").arg(language);
}

// Returns the messages in file order with duplicates kept. A file that cannot be opened or an XML
// error met while reading aborts the program, so that a short list is not mistaken for a short
// translation.
QList<TsMessage> ReadTs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    QList<TsMessage> messages;
    QXmlStreamReader xml(&file);
    // readNextStartElement() gives false at the end tag of the element it is in. Going on after TS
    // and context steps into them, and the end of the context then ends the loop, so the messages
    // have to stand in the first context of the file.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"TS" || xml.name() == u"context")
            continue;
        if (xml.name() != u"message") {
            // Takes the whole element with its end tag, for example the name of the context.
            // Without it, that end tag would be met next and end the loop before the first
            // message.
            xml.skipCurrentElement();
            continue;
        }
        // The id must be taken now: the attributes belong to the current start tag and are gone
        // once the reader moves on to the children.
        TsMessage message{xml.attributes().value(QLatin1String("id")).toString(), {}, {}, {}};
        while (xml.readNextStartElement()) {
            if (xml.name() == u"source") {
                message.source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                // Read before the text for the same reason, as readElementText() moves on to the
                // end tag.
                message.translationType = xml.attributes().value(QLatin1String("type")).toString();
                // Child elements, such as the plural forms of a counted message, are an error for
                // readElementText() and end in the qFatal below.
                message.translation = xml.readElementText();
            } else {
                xml.skipCurrentElement();
            }
        }
        messages.append(message);
    }
    // The loops also stop on an error, so this check is what tells broken XML from the regular
    // end.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

// Maps id to translation. If an id occurs twice the last one wins, and an unknown id later yields
// an empty string from value(). The file is parsed anew at each call, so callers that need many
// texts keep the result in a local variable.
QHash<QString, QString> TranslationsOf(const QString& language) {
    QHash<QString, QString> texts;
    for (const TsMessage& message : ReadTs(TsPath(language)))
        texts.insert(message.id, message.translation);
    return texts;
}

// Compiles id -> text pairs with lrelease, as the build does, and installs the result until destroyed.
class TestTranslator {
public:
    // The texts take the same way as the real ones: written as .ts, compiled to .qm, loaded and
    // installed. Any failure on that way aborts the run, because a case without its translator
    // would test something else.
    explicit TestTranslator(const QList<std::pair<QString, QString>>& texts) {
        const QString tsPath = dir_.filePath(QStringLiteral("test.ts"));
        const QString qmPath = dir_.filePath(QStringLiteral("test.qm"));
        WriteTs(tsPath, texts);
        // Waits for lrelease to finish. If it cannot start or crashes, the result is negative,
        // which the check below treats like any other failure. The -idbased option makes the
        // message ids the lookup keys in place of context and source text.
        const int exitCode = QProcess::execute(
            QStringLiteral(TARNWICK_LRELEASE),
            {QStringLiteral("-idbased"), QStringLiteral("-silent"), tsPath, QStringLiteral("-qm"), qmPath});
        if (exitCode != 0 || !translator_.load(qmPath))
            qFatal("lrelease could not compile the test translation");
        // Qt asks the translator installed last first. An id it does not hold is then looked for
        // in those installed earlier, which is why the fallback cases need that there are none.
        QCoreApplication::installTranslator(&translator_);
    }
    // Taken out again so that the next case or block does not see these texts.
    ~TestTranslator() { QCoreApplication::removeTranslator(&translator_); }

private:
    static void WriteTs(const QString& path, const QList<std::pair<QString, QString>>& texts) {
        // A local object, so leaving the function flushes and closes the file before lrelease
        // reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("TS"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
        xml.writeStartElement(QStringLiteral("context"));
        // The context name stays empty because lookups by id do not use it.
        xml.writeTextElement(QStringLiteral("name"), QString());
        for (const auto& [id, text] : texts) {
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeAttribute(QStringLiteral("id"), id);
            // The source text repeats the id as filler; it plays no part in finding the message.
            xml.writeTextElement(QStringLiteral("source"), id);
            // The writer escapes markup characters, so a marker such as <OK> is stored as
            // &lt;OK&gt; and comes back unchanged.
            xml.writeTextElement(QStringLiteral("translation"), text);
            xml.writeEndElement();
        }
        // Also closes the context and TS elements, which are still open here.
        xml.writeEndDocument();
    }

    // Declared before translator_ and therefore destroyed after it: the folder with the .qm file,
    // which QTranslator may have mapped into memory, outlives the translator.
    QTemporaryDir dir_;
    QTranslator translator_;
};

// Reads a key through its function of Lang.
QString Read(const QString& key) {
    // A linear search with exact case. An unknown key is a mistake in the test itself and aborts;
    // qFatal does not return, so no value is needed after it.
    for (const KeyRead& entry : Keys)
        if (key == QLatin1String(entry.key))
            return entry.read();
    qFatal("%s is no key of Lang", qPrintable(key));
}

// Gives a text that no real translation has and that differs from the key: "OK" becomes "<OK>".
// The brackets matter because an id lookup that finds nothing can hand back the id itself, which
// would look like a hit if the text were the bare key.
QString Marker(const QString& key) {
    return QStringLiteral("<%1>").arg(key);
}

// Adds one row per key, named after it, so a failure names the key and a single one can be run
// alone. The row carries the index into Keys, which the case must fetch as an int called "index".
void AddKeyRows() {
    QTest::addColumn<int>("index");
    for (int index = 0; index < int(std::size(Keys)); ++index)
        QTest::addRow("%s", Keys[index].key) << index;
}

} // namespace

// A slot ending in _data supplies the rows for the slot named before that ending, which then runs
// once per row. A failed check leaves the current row and the next one still runs.
class tst_Lang : public QObject {
    Q_OBJECT

private slots:
    // The first three cases install their own translators and need that no language was switched yet, so
    // they come before the cases that switch.
    void fallbackWithoutTranslatorIsTheEnglishText_data() { AddKeyRows(); }
    void fallbackWithoutTranslatorIsTheEnglishText() {
        // Guards the order of the slots: after a switch the installed translator would answer, and
        // the fallback would no longer be what is read.
        QVERIFY2(InterfaceLanguage::Current().isEmpty(), "runs before the first language switch");
        QFETCH(int, index);
        // The text built into Lang must equal the one in tarnwick_en.ts, so a change to an English
        // wording has to be made in both places.
        QCOMPARE(Keys[index].read(), TranslationsOf(QStringLiteral("en")).value(Keys[index].key));
    }

    void keyMissingFromTranslatorGivesItsFallback_data() {
        QTest::addColumn<QString>("missingKey");
        QTest::newRow("uploadFirmwareToDeviceLabel") << QStringLiteral("uploadFirmwareToDeviceLabel");
        QTest::newRow("infoTitle") << QStringLiteral("infoTitle");
    }
    void keyMissingFromTranslatorGivesItsFallback() {
        QVERIFY2(InterfaceLanguage::Current().isEmpty(), "runs before the first language switch");
        QFETCH(QString, missingKey);
        // The real German texts without one key, which leaves a translator that is installed and
        // working but has a gap.
        QList<std::pair<QString, QString>> german;
        for (const TsMessage& message : ReadTs(TsPath(QStringLiteral("de"))))
            if (message.id != missingKey)
                german.append({message.id, message.translation});
        // A named object, so that it lives to the end of the case; a temporary would be
        // uninstalled at once.
        TestTranslator translator(german);

        // The gap must show the English wording, neither the bare key nor something left from the
        // German.
        QCOMPARE(Read(missingKey), TranslationsOf(QStringLiteral("en")).value(missingKey));
        // The counter-check: "Error" reads German, so the translator really was in use. Without it
        // the line above would also pass with no translator at all.
        QCOMPARE(Lang::Error(), TranslationsOf(QStringLiteral("de")).value(QStringLiteral("Error")));
    }

    void keysAreMatchedWithTheirExactCase_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("otherCase");
        // The two spellings differ in the case of their first letter alone.
        QTest::newRow("infoTitle") << QStringLiteral("infoTitle") << QStringLiteral("InfoTitle");
        QTest::newRow("uploadFirmwareToDeviceLabel")
            << QStringLiteral("uploadFirmwareToDeviceLabel") << QStringLiteral("UploadFirmwareToDeviceLabel");
    }
    void keysAreMatchedWithTheirExactCase() {
        QVERIFY2(InterfaceLanguage::Current().isEmpty(), "runs before the first language switch");
        QFETCH(QString, key);
        QFETCH(QString, otherCase);
        {
            // Holds InfoTitle but not infoTitle, so reading infoTitle has to end at the English
            // fallback. The block ends the translator's life before the next one is installed.
            TestTranslator onlyOtherCase({{otherCase, Marker(otherCase)}});
            QCOMPARE(Read(key), TranslationsOf(QStringLiteral("en")).value(key));
        }
        // With both spellings present the read must pick its own: infoTitle gives <infoTitle> and
        // not <InfoTitle>.
        TestTranslator exactCase({{otherCase, Marker(otherCase)}, {key, Marker(key)}});
        QCOMPARE(Read(key), Marker(key));
    }

    // Gives each key a text of its own and reads all of them back. This finds a function of Lang
    // that asks for another function's key as well as a row of Keys that pairs a name with the
    // wrong function. Real translations could hide both, since two keys may share a wording.
    void everyReadAsksForItsOwnKey() {
        QList<std::pair<QString, QString>> markers;
        for (const KeyRead& entry : Keys)
            markers.append({QString::fromLatin1(entry.key), Marker(QString::fromLatin1(entry.key))});
        // Being the newest translator it is asked first, so this case would hold after a language
        // switch too.
        TestTranslator translator(markers);
        for (const KeyRead& entry : Keys)
            QCOMPARE(entry.read(), Marker(QString::fromLatin1(entry.key)));
    }

    // Compares the header as text, because C++ offers no list of a class's members. A key declared
    // in Lang but forgotten in Keys would otherwise escape all the cases that walk the table.
    void classDeclaresTheKeysInOrder() {
        QFile header(QStringLiteral(TARNWICK_SOURCE_DIR "/src/Resources/Strings/Lang.h"));
        QVERIFY(header.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(header.readAll());
        QStringList declared;
        // With the multiline option ^ matches at the start of each line. "    static QString
        // OK();" yields "OK"; a declaration with parameters or other spacing is not matched and
        // would then be reported as a difference.
        static const QRegularExpression declaration(QStringLiteral(R"(^\s*static QString (\w+)\(\);)"),
                                                    QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : declaration.globalMatch(text))
            declared.append(match.captured(1));
        QStringList expected;
        for (const KeyRead& entry : Keys)
            expected.append(QString::fromLatin1(entry.key));
        // The fixed number catches a key dropped from both the header and the table, which the
        // list comparison cannot see. Adding or removing a key on purpose means changing it here.
        QCOMPARE(expected.size(), 221);
        // Compares the order as well, so a new key goes to the same position in both places.
        QCOMPARE(declared, expected);
    }

    void translationSourcesAreComplete_data() {
        QTest::addColumn<QString>("language");
        for (const QString& language : Languages)
            QTest::newRow(qPrintable(language)) << language;
    }
    // Checks one language's .ts file against the table, the English texts and its own source
    // texts. Problems are collected and reported together, so one run shows everything there is to
    // correct in that language.
    void translationSourcesAreComplete() {
        QFETCH(QString, language);
        const QList<TsMessage> messages = ReadTs(TsPath(language));
        const QHash<QString, QString> english = TranslationsOf(QStringLiteral("en"));
        QStringList problems;
        QSet<QString> seen;
        for (const TsMessage& message : messages) {
            // Has to look at the messages themselves, as the hash from TranslationsOf() would
            // already have merged two entries with the same id.
            if (seen.contains(message.id))
                problems.append(message.id + QStringLiteral(": twice"));
            seen.insert(message.id);
            // Any type counts as a problem, so a text still marked "unfinished" fails even if its
            // wording is filled in.
            if (!message.translationType.isEmpty())
                problems.append(message.id + QStringLiteral(": ") + message.translationType);
            // Trimmed first, so a text of blanks counts as empty.
            if (message.translation.trimmed().isEmpty())
                problems.append(message.id + QStringLiteral(": empty"));
            // A translation equal to its id usually means that nobody has written it yet. The
            // exceptions are listed by language: "en:Error" is accepted, while "Error" under
            // German would be reported.
            if (message.translation == message.id &&
                !TextsThatAreTheirKey.contains(language + QLatin1Char(':') + message.id))
                problems.append(message.id + QStringLiteral(": the key itself"));
            // English is left out because it would be compared with itself. A German text equal to
            // the English one passes if it is listed, as "de:ChipInfoLabel" is.
            if (language != QLatin1String("en") && message.translation == english.value(message.id) &&
                !TextsThatAreTheSameAsEnglish.contains(language + QLatin1Char(':') + message.id))
                problems.append(message.id + QStringLiteral(": the English text"));
            // A translation that lost its %1 would drop the value put in at run time, and a
            // surplus one would be shown as it stands. Just the presence is compared, not how
            // often it occurs.
            if (message.source.contains(QStringLiteral("%1")) !=
                message.translation.contains(QStringLiteral("%1")))
                problems.append(message.id + QStringLiteral(": placeholder %1 differs from the source"));
        }
        // remove() is false when the id was not there, which means a missing message. It also
        // takes the known ids out of the set, so what remains afterwards are ids that Lang does
        // not have.
        for (const KeyRead& entry : Keys)
            if (!seen.remove(QString::fromLatin1(entry.key)))
                problems.append(QString::fromLatin1(entry.key) + QStringLiteral(": missing"));
        // The const view keeps the loop from detaching, and so copying, the set.
        for (const QString& extra : std::as_const(seen))
            problems.append(extra + QStringLiteral(": not a key of Lang"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The layouts take every text a user reads or hears from the translated string table: no qsTr, which
    // the ID-based translations never fill, and no literal words in a shown or spoken property.
    void layoutsHoldNoTextsOfTheirOwn() {
        // Matches a listed property that begins its line and captures the rest of that line as its
        // value. The scan works line by line, so a shown text belongs on the same line as its
        // property for this check to see it.
        static const QRegularExpression shownOrSpoken(
            QStringLiteral("^\\s*(text|title|placeholderText|displayText|logoDescription|"
                           "Accessible\\.name|Accessible\\.description)\\s*:(.*)$"));
        // Finds a double-quoted string and steps over escaped characters, so that "a\"b" is one
        // literal and does not end at the inner quote.
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        static const QRegularExpression escape(QStringLiteral("\\\\u[0-9a-fA-F]{4}|\\\\."));
        // A letter of any script. "100 %" holds none and passes, "Port" is reported.
        static const QRegularExpression letter(QStringLiteral("\\p{L}"));
        QStringList problems;
        QDirIterator files(QStringLiteral(TARNWICK_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int index = 0; index < lines.size(); ++index) {
                // File name and line number, counted from 1 as editors do.
                const QString where = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(index + 1);
                // A plain substring search, so it also catches qsTrId and qsTranslate, and a
                // mention inside a comment.
                if (lines[index].contains(QStringLiteral("qsTr")))
                    problems.append(where + QStringLiteral(": qsTr"));
                const QRegularExpressionMatch property = shownOrSpoken.match(lines[index]);
                if (!property.hasMatch())
                    continue;
                // A value can hold several literals, as in a condition with two texts, and each is
                // judged on its own. The report shows the literal with its quotes.
                for (const QRegularExpressionMatch& text : literal.globalMatch(property.captured(2)))
                    if (text.captured(1).remove(escape).contains(letter))
                        problems.append(where + QStringLiteral(": ") + text.captured(0));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // Takes over the column and the rows with one language each.
    void compiledTranslationsAreLinkedIn_data() { translationSourcesAreComplete_data(); }
    void compiledTranslationsAreLinkedIn() {
        QFETCH(QString, language);
        // Asked directly and not installed, so translators left by other cases cannot influence
        // the answer.
        QTranslator translator;
        // The :/ prefix names a resource inside the program, so this fails when the .qm files were
        // not built into it.
        QVERIFY(translator.load(QStringLiteral(":/tarnwick/i18n/tarnwick_%1.qm").arg(language)));
        // For a lookup by id the context is null and the id stands in the place of the source
        // text. Comparing with the .ts file also shows a compiled file that is out of date for
        // this key.
        QCOMPARE(translator.translate(nullptr, "infoTitle"), TranslationsOf(language).value("infoTitle"));
    }

    // From here on the language switch has installed its translator.
    void switchChangesTheNextRead_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("English to German") << QStringLiteral("en") << QStringLiteral("de");
        QTest::newRow("German to Polish") << QStringLiteral("de") << QStringLiteral("pl");
        QTest::newRow("Polish to English") << QStringLiteral("pl") << QStringLiteral("en");
    }
    void switchChangesTheNextRead() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Each row sets its own starting language, so it does not depend on the row before it.
        InterfaceLanguage::Switch(from);
        const QString okBefore = Lang::OK();
        // Shows that the first language is active, so that the reads further down prove a change.
        QCOMPARE(Lang::infoTitle(), TranslationsOf(from).value(QStringLiteral("infoTitle")));

        InterfaceLanguage::Switch(to);

        QCOMPARE(InterfaceLanguage::Current(), to);
        QCOMPARE(okBefore, TranslationsOf(from).value(QStringLiteral("OK")));
        const QHash<QString, QString> texts = TranslationsOf(to);
        // Reads the whole table, as a translator of the previous language that was still asked
        // first would show up in any text that differs.
        for (const KeyRead& entry : Keys)
            QCOMPARE(entry.read(), texts.value(QString::fromLatin1(entry.key)));
    }

    // Regional codes are reduced to their language with either separator, "de-AT" and "pl_PL"
    // alike, case does not matter, and a language without texts ends at English.
    void languageCodeChoosesTheTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("de");
        QTest::newRow("regional de-AT") << QStringLiteral("de-AT") << QStringLiteral("de");
        QTest::newRow("regional pl_PL") << QStringLiteral("pl_PL") << QStringLiteral("pl");
        QTest::newRow("upper-case PL") << QStringLiteral("PL") << QStringLiteral("pl");
        QTest::newRow("unknown fr") << QStringLiteral("fr") << QStringLiteral("en");
        QTest::newRow("empty") << QString() << QStringLiteral("en");
    }
    void languageCodeChoosesTheTexts() {
        QFETCH(QString, code);
        QFETCH(QString, language);
        // Starts from a language other than the expected one: German when Polish is expected,
        // otherwise Polish. For "fr" that is Polish, so a switch that ignored the unknown code
        // would leave "pl" and fail, where English is expected.
        InterfaceLanguage::Switch(QStringLiteral("pl") == language ? QStringLiteral("de")
                                                                   : QStringLiteral("pl"));
        InterfaceLanguage::Switch(code);
        // The language in use is reported, not the code passed in: after "de-AT" this is "de".
        QCOMPARE(InterfaceLanguage::Current(), language);
        QCOMPARE(Lang::infoTitle(), TranslationsOf(language).value(QStringLiteral("infoTitle")));
    }

    // Dates in the alerts and the file dialogs are written in the interface language ("17 grudnia 2026").
    void switchSetsTheFormattingLocale_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("december");
        // The genitive used within a date, not the nominative "grudzień".
        QTest::newRow("pl") << QStringLiteral("pl") << QStringLiteral("grudnia");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("Dezember");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("December");
    }
    void switchSetsTheFormattingLocale() {
        QFETCH(QString, language);
        QFETCH(QString, december);
        InterfaceLanguage::Switch(language);
        // A default-constructed QLocale is the application's default locale, so the switch has to
        // set that and not just the translator. Languages are compared without the territory.
        QCOMPARE(QLocale().language(), QLocale(language).language());
        // Looks for the month name alone, so the order and punctuation of the long format do not
        // matter.
        QVERIFY(QLocale().toString(QDate(2026, 12, 17), QLocale::LongFormat).contains(december));
    }
};

// Creates a QCoreApplication, which installing a translator needs, but no GUI application, so the
// tests run without a display.
QTEST_GUILESS_MAIN(tst_Lang)
#include "tst_Lang.moc"
