/*
 * Plays the user against the connecting page: a test brings the workflow into a state, calls the
 * handler behind a button and compares controls, recorded dialogs, workflow state and the
 * simulator's call log with what they should be. The usual course is a local WorkflowPageHarness,
 * then MakeReady or Appear, then a handler inside RunFlow; DriveInto holds the recipes for the
 * states that several tests share, and one test wires fakes instead. The interface language
 * belongs to the whole process, so a test that switches it must put English back. An operation
 * that is left hanging has to be cancelled and ended before the harness goes.
 */
#include "Models/ErrorCodes.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Device/EspToolOutputParser.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/FileSizeLimit.h"
#include "Support/TaskWaiter.h"
#include "ViewModels/WorkflowFakes.h"
#include "Views/ConnectingPage.h"
#include "Views/PackageNames.h"
#include "Views/RegistrationPage.h"
#include "Views/WorkflowPageHarness.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

using namespace Tarnwick;
using Resources::Strings::Lang;
using Tarnwick::Tests::WorkflowPageHarness;
using Views::ConnectingPage;
using State = ViewModels::ConnectionWorkflowState;

namespace {

constexpr int WaitTimeout = WorkflowPageHarness::WaitTimeout;
// Starts with the prefix "/dev/ttySIM" that the harness gives the port watch, so a dump entry with
// this name counts as one of its ports.
const QString Port = QStringLiteral("/dev/ttySIM1");

// The controls whose visibility the refresh decides, and those it enables and disables.
const QStringList ShownOrHidden{"ScanIndicator",     "ProbeIndicator",       "BusyIndicator",
                                "CancelButton",      "CopyDiagnosticButton", "MacLabel",
                                "ChipInfoLabel",     "FlashSizeLabel",       "BaudrateLabel",
                                "BackupProgressBar", "FlashProgressBar",     "SuccessLabel"};
// CancelButton is missing here because the refresh hides it instead of disabling it, and
// RetryScanButton because it stays enabled in the states tested; refreshFollowsTheWorkflow checks
// that one by itself.
const QStringList EnabledOrDisabled{
    "CheckConnectionButton", "DownloadButton", "UploadButton",         "DevicePicker", "PortNameEntry",
    "FirmwarePicker",        "ImportButton",   "DownloadLatestButton", "ExportButton", "DeleteButton"};
// Shown from a successful probe on, and hidden again when the port is unplugged or another one is
// chosen.
const QStringList DeviceFacts{"MacLabel", "ChipInfoLabel", "FlashSizeLabel", "BaudrateLabel"};
// The same ten names as EnabledOrDisabled: while an operation runs, all of them are off and
// cancelling is what remains.
const QStringList EverythingButCancelling{
    "CheckConnectionButton", "DownloadButton", "UploadButton",         "DevicePicker", "PortNameEntry",
    "FirmwarePicker",        "ImportButton",   "DownloadLatestButton", "ExportButton", "DeleteButton"};

// Looks at the names in ShownOrHidden alone, so a control that is in neither list goes unnoticed
// by the state tests. A new control whose visibility the refresh decides has to be added there.
QStringList Shown(const WorkflowPageHarness& harness) {
    QStringList shown;
    for (const QString& name : ShownOrHidden)
        if (harness.Control(name).Visible())
            shown.append(name);
    return shown;
}

QStringList Disabled(const WorkflowPageHarness& harness) {
    QStringList disabled;
    for (const QString& name : EnabledOrDisabled)
        if (!harness.Control(name).Enabled())
            disabled.append(name);
    return disabled;
}

// Takes the list by value and sorts the copy. The comparisons sort both sides, so the order of
// names in a data row carries no meaning.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

// An image file the store imports as a single-image package.
QString WriteImageFile(const WorkflowPageHarness& harness, const QString& name) {
    // The file is closed when the function returns, so it is complete before the page imports it.
    // The bytes are the same whatever the name: as "app.bin" the store takes them, as "notes.txt"
    // it refuses them.
    QFile image(harness.Path(name));
    image.open(QIODevice::WriteOnly);
    image.write(QByteArray(4096, '\x5A'));
    return image.fileName();
}

// The entries below the folder (and the folder itself) that others than their owner may read or enter: every
// folder other than 0700 and every file other than 0600, each with its mode.
QStringList EntriesNotPrivate(const QString& folder) {
    QStringList exposed;
    QStringList paths{folder};
    // Hidden entries and System ones, such as broken links and sockets, are left out of a listing
    // by default. They are asked for, so that a dot file or a temporary leftover is checked too.
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.append(entries.next());
    for (const QString& path : paths) {
        // lstat judges a link by itself and does not follow it to its target, which may lie
        // outside the folder.
        struct stat status {};
        // An entry can vanish between the listing and this call while background work is still
        // tidying up; it is then passed over, as nobody can read it any more.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        const mode_t expected = S_ISDIR(status.st_mode) ? 0700 : 0600;
        // The mask covers the set-id and sticky bits as well as the permissions, so a folder with
        // mode 02700 is reported too. A file with mode 0644 comes out as its path followed by
        // "0644", four octal digits.
        if ((status.st_mode & 07777) != expected)
            exposed.append(
                QStringLiteral("%1 %2").arg(path).arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    }
    return exposed;
}

// Drives the real workflow of the page into the scenario's state; the simulator hangs where a busy state
// must last. The current test fails when the workflow never gets there.
void DriveInto(WorkflowPageHarness& harness, const QString& scenario) {
    ViewModels::ConnectingViewModel& workflow = harness.Workflow();
    // qWaitFor keeps the event loop running, without which process output, network replies and the
    // port watch could not move the workflow on. It gives false after WaitTimeout, and the QVERIFY
    // around it then fails the test.
    const auto waitFor = [&](State state) {
        return QTest::qWaitFor([&] { return workflow.State() == state; }, WaitTimeout);
    };

    if (scenario == "no port") {
        QVERIFY(harness.Appear());
    } else if (scenario == "port selected" || scenario == "probing") {
        // The device and its fault exist before the port is listed, because the watch may select
        // the port as soon as it is in the dump.
        WorkflowPageHarness::CreateDevice(Port);
        if (scenario == "probing")
            WorkflowPageHarness::SetDevice(Port, "fault.flash_id=hang");
        harness.SetPorts({Port});
        QVERIFY(harness.Appear());
        QVERIFY(waitFor(State::DeviceSelected));
        if (scenario == "probing") {
            // Called without RunFlow: the hanging tool keeps the flow from ending, so the busy
            // state is waited for instead. The other hanging scenarios below do the same.
            harness.page->OnCheckConnectionClicked();
            QVERIFY(waitFor(State::Probing));
        }
    } else {
        QVERIFY(harness.MakeReady());
    }

    // A second stage on top of the first. "ready" matches none of these branches and stays where
    // MakeReady left it, as do the three scenarios that ended before a successful probe.
    if (scenario == "backing up" || scenario == "writing") {
        WorkflowPageHarness::SetDevice(Port, scenario == "writing" ? "fault.write_flash=hang"
                                                                   : "fault.read_flash=hang");
        if (scenario == "writing")
            harness.page->OnUploadFirmwareClicked();
        else
            harness.page->OnDownloadFirmwareClicked();
        QVERIFY(waitFor(scenario == "writing" ? State::Flashing : State::BackingUp));
    } else if (scenario == "written") {
        QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));
    } else if (scenario == "write failed") {
        // The write ends, but the tool's confirmation that the data was verified is absent, which
        // the workflow counts as a failure. The flow does finish, so RunFlow can be used.
        WorkflowPageHarness::SetDevice(Port, "fault.write_flash=no_verify");
        QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));
    } else if (scenario == "downloading") {
        // The stalled answer keeps the request for the latest release open, so the Downloading
        // state lasts until it is cancelled.
        harness.standIn.SetFault(QJsonObject{{"route", "latest"}, {"fault", "stall"}});
        harness.page->OnBackendFirmwareClicked();
        QVERIFY(waitFor(State::Downloading));
    } else if (scenario == "unplugged") {
        harness.SetPorts({});
        QVERIFY(waitFor(State::DeviceDisconnected));
    } else if (scenario == "backup selected") {
        // The backup puts a package into the list that is not a factory one. Selecting it gives
        // the single state here in which export and delete are offered.
        QVERIFY(harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); }));
        const auto& packages = workflow.FirmwarePackages();
        const auto backup = std::find_if(packages.cbegin(), packages.cend(),
                                         [](const auto& package) { return !package.IsFactory(); });
        QVERIFY(backup != packages.cend());
        // Picker entries and workflow packages have the same order, so the position in the package
        // list serves as the picker index.
        harness.page->OnFirmwareSelectedIndexChanged(int(backup - packages.cbegin()));
    }
}

// The texts of the page's controls that are the member name of a workflow state, each as control: text.
QStringList StateNamesShown(const WorkflowPageHarness& harness) {
    // Compares whole texts with the enum's member names, so "Ready" is reported but a sentence
    // with that word in it is not. In English the status line does show these names, for example
    // "WaitingForDevice", which is why the check is made under Polish and German.
    const QMetaEnum states = QMetaEnum::fromType<State>();
    QStringList shown;
    for (const Views::PageControl* control : harness.page->Controls()) {
        const QStringList texts =
            QStringList{control->Text(), control->Title(), control->Placeholder()} + control->Items();
        for (const QString& text : texts)
            for (int index = 0; index < states.keyCount(); ++index)
                if (text == QLatin1String(states.key(index)))
                    shown.append(control->Name() + QStringLiteral(": ") + text);
    }
    return shown;
}

QString Filled(const QString& text, const QString& value) {
    return text.arg(value);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test: it fills the rows
// for the slot of the same name, which then runs once per row. Harnesses are locals of the test
// functions, so each row starts with an empty data folder and no ports.
class tst_ConnectingPage : public QObject {
    Q_OBJECT

private slots:
    void startsAsTheLayoutDescribes();
    void textsComeFromTheStringTable();
    void constructorNeedsARunningApplication();
    void refreshFollowsTheWorkflow_data();
    void refreshFollowsTheWorkflow();
    void statusLineSpeaksTheInterfaceLanguage_data();
    void statusLineSpeaksTheInterfaceLanguage();
    void deviceFactsShowMaskedMacAndWholeMebibytes();
    void selectedPortFillsPickerAndEntry();
    void likelyPortsAreChosenOnlyWhenOneIsPresent_data();
    void likelyPortsAreChosenOnlyWhenOneIsPresent();
    void probedPortStaysChosenBesideANewOne();
    void disabledButtonsDoNothing();
    void typedPortReplacesTheSelectionBeforeTheProbe();
    void probeFailureShowsWhatToDo_data();
    void probeFailureShowsWhatToDo();
    void backupFailureShowsWhatToDo_data();
    void backupFailureShowsWhatToDo();
    void absentTypedPortIsToldAsMissing();
    void progressLineSpeaksTheInterfaceLanguage_data();
    void progressLineSpeaksTheInterfaceLanguage();
    void errorTexts_data();
    void errorTexts();
    void hardeningCodesHaveTextsInEveryLanguage();
    void everyServiceCodeHasATextInEveryLanguage_data();
    void everyServiceCodeHasATextInEveryLanguage();
    void toolFaultsAreToldInEveryLanguage_data();
    void toolFaultsAreToldInEveryLanguage();
    void readOnlyBackupsFolderIsToldAsStorageAfterOneRead_data();
    void readOnlyBackupsFolderIsToldAsStorageAfterOneRead();
    void packageNamesAndDatesSpeakTheInterfaceLanguage_data();
    void packageNamesAndDatesSpeakTheInterfaceLanguage();
    void backupShowsTheSavedFileNameAlone();
    void backupInASecondAlreadyTakenIsKept();
    void declinedConfirmationChangesNothing_data();
    void declinedConfirmationChangesNothing();
    void confirmedWriteShowsSuccess();
    void noUpdateIsInformation();
    void factoryPackageIsRefusedForDelete();
    void exportNeedsExactlyOneImage();
    void cancelledPickerShowsNothing();
    void importOutcomes_data();
    void importOutcomes();
    void errorRaisedInAFlowIsShownAndThePageStaysUsable();
    void cancelIsNoError_data();
    void cancelIsNoError();
    void initialisesOnceAndLeavingCancels();
    void retryScanMovesTheFocusToThePortEntry();
    void copyDiagnosticCopiesTheRedactedOutput();
    void personalFilesAreTheUsersAlone();
    void writeWhoseMarkerCannotBeKeptDoesNotStart_data();
    void writeWhoseMarkerCannotBeKeptDoesNotStart();
};

void tst_ConnectingPage::startsAsTheLayoutDescribes() {
    WorkflowPageHarness harness;
    // The fixed number catches a control that was added to or dropped from the page without this
    // test being looked at.
    QCOMPARE(harness.page->Controls().size(), 33);
    QCOMPARE(Shown(harness), QStringList{"ScanIndicator"});
    QVERIFY(harness.Control("ScanIndicator").Running());
    // The page has not appeared, so this is the layout's own starting state and not a refresh.
    // That is why CheckConnectionButton is still enabled here, while the "no port" row, taken
    // after the first appearance, has it disabled.
    QCOMPARE(Sorted(Disabled(harness)), Sorted({"DownloadButton", "UploadButton"}));
    QVERIFY(harness.Control("CheckConnectionButton").Enabled());
    QVERIFY(harness.Control("CheckConnectionLabel").Text().isEmpty());
    QCOMPARE(harness.Control("DevicePicker").Title(), ConnectingPage::DevicePickerTitle);
}

// Compares with the string table's getters and not with literal words: what is tested is the link
// between control and entry, so a changed wording needs no change here.
void tst_ConnectingPage::textsComeFromTheStringTable() {
    WorkflowPageHarness harness;
    QCOMPARE(harness.Control("UploadButton").Text(), Lang::UploadFirmware());
    QCOMPARE(harness.Control("FirmwarePicker").Title(), Lang::FirmwarePicker());
    QCOMPARE(harness.Control("PortNameEntry").Placeholder(),
             Lang::PortNameEntry() + ConnectingPage::PortEntryPlaceholderSuffix);
    for (const char* step : {"Step1Label", "Step2Label", "Step3Label"})
        QCOMPARE(harness.Control(step).Text(), Lang::StepButtonLabel());
    QCOMPARE(harness.Control("DeleteButton").Text(), Lang::DeleteSelectedFile());
    QCOMPARE(harness.Control("DownloadLatestButton").Text(), Lang::DownloadCurrentFirmware());
    QCOMPARE(harness.Control("CancelButton").Text(), Lang::CancelOperation());
}

void tst_ConnectingPage::constructorNeedsARunningApplication() {
    WorkflowPageHarness harness;
    // The harness has already started an application, so it is let go, page first, to reach the
    // state in which none is running. The constructor must then throw instead of giving a page
    // without services.
    harness.page.reset();
    harness.application.reset();
    QVERIFY_THROWS_EXCEPTION(Services::InvalidOperationError, ConnectingPage{QString()});
}

// Each row drives the real workflow into one state (the simulator hangs where a busy state must last)
// and lists what the page then shows and what it disables.
void tst_ConnectingPage::refreshFollowsTheWorkflow_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("disabled");
    // Off while the factory package is selected: it holds more than one image, which export
    // refuses, and it may not be deleted.
    const QStringList factoryOnly{"ExportButton", "DeleteButton"};
    // Without a fresh successful probe neither backup nor write is offered. The rows for states
    // before a probe, after a finished or failed write and after unplugging build on this list.
    const QStringList notReady = QStringList{"DownloadButton", "UploadButton"} + factoryOnly;

    QTest::newRow("no port") << "no port"
                             << "WaitingForDevice" << QStringList{"ScanIndicator"}
                             << QStringList{"CheckConnectionButton"} + notReady;
    QTest::newRow("port selected") << "port selected"
                                   << "DeviceSelected" << QStringList{} << notReady;
    // This is the first probe of the session, so there is no tool output to copy yet and
    // CopyDiagnosticButton is absent. The busy rows further down follow a finished probe and do
    // show it.
    QTest::newRow("probing") << "probing"
                             << "Probing" << QStringList{"ProbeIndicator", "BusyIndicator", "CancelButton"}
                             << EverythingButCancelling;
    QTest::newRow("ready") << "ready"
                           << "Ready" << QStringList{"CopyDiagnosticButton"} + DeviceFacts << factoryOnly;
    QTest::newRow("backing up") << "backing up"
                                << "BackingUp"
                                << QStringList{"BusyIndicator", "CancelButton", "CopyDiagnosticButton",
                                               "BackupProgressBar"} +
                                       DeviceFacts
                                << EverythingButCancelling;
    QTest::newRow("writing") << "writing"
                             << "Flashing"
                             << QStringList{"BusyIndicator", "CancelButton", "CopyDiagnosticButton",
                                            "FlashProgressBar"} +
                                    DeviceFacts
                             << EverythingButCancelling;
    // A finished write takes the Ready state away: backup and write are off until the device is
    // probed again, and CheckConnectionButton stays enabled for that.
    QTest::newRow("written") << "written"
                             << "Flashed" << QStringList{"CopyDiagnosticButton", "SuccessLabel"} + DeviceFacts
                             << notReady;
    // Neither progress bar is shown, as they belong to backup and write; BusyIndicator alone tells
    // that something is going on.
    QTest::newRow("downloading") << "downloading"
                                 << "Downloading"
                                 << QStringList{"BusyIndicator", "CancelButton", "CopyDiagnosticButton"} +
                                        DeviceFacts
                                 << EverythingButCancelling;
    // The facts disappear with the device, but the output of the last tool run can still be
    // copied.
    QTest::newRow("unplugged") << "unplugged"
                               << "DeviceDisconnected" << QStringList{"CopyDiagnosticButton"}
                               << QStringList{"CheckConnectionButton"} + notReady;
    // The status line carries the error's text here, not the state's name. The facts stay visible
    // because the port is still there and chosen.
    QTest::newRow("write failed") << "write failed" << ConnectingPage::VerificationMissingText
                                  << QStringList{"CopyDiagnosticButton"} + DeviceFacts << notReady;
    // A backup is the user's own package with a single image, so with a ready device nothing is
    // left disabled.
    QTest::newRow("backup selected") << "backup selected"
                                     << "Ready" << QStringList{"CopyDiagnosticButton"} + DeviceFacts
                                     << QStringList{};
}

void tst_ConnectingPage::refreshFollowsTheWorkflow() {
    QFETCH(QString, scenario);
    QFETCH(QString, status);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, disabled);
    WorkflowPageHarness harness;
    ViewModels::ConnectingViewModel& workflow = harness.Workflow();
    DriveInto(harness, scenario);
    // A failed QVERIFY inside DriveInto leaves that function alone and not this one. Without the
    // check the test would go on and report misleading differences from a state that was not
    // reached.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), status);
    QCOMPARE(Sorted(Shown(harness)), Sorted(shown));
    QCOMPARE(Sorted(Disabled(harness)), Sorted(disabled));
    // An indicator has to stop when it is hidden, so for all three the animation is compared with
    // the visibility and not with a fixed value.
    QCOMPARE(harness.Control("ScanIndicator").Running(), harness.Control("ScanIndicator").Visible());
    QCOMPARE(harness.Control("ProbeIndicator").Running(), harness.Control("ProbeIndicator").Visible());
    QCOMPARE(harness.Control("BusyIndicator").Running(), harness.Control("BusyIndicator").Visible());
    // The label's text is emptied, not merely hidden, outside the written state, so an old success
    // cannot be read from it.
    QCOMPARE(harness.Control("SuccessLabel").Text(), scenario == "written" ? Lang::Success() : QString());
    // Scanning again is offered in all the rows, also while an operation runs.
    QVERIFY(harness.Control("RetryScanButton").Enabled());
    // What is offered is what the view model would do.
    QCOMPARE(harness.Control("CheckConnectionButton").Enabled(), workflow.CanProbe());
    QCOMPARE(harness.Control("DownloadButton").Enabled(), workflow.CanBackup());
    QCOMPARE(harness.Control("UploadButton").Enabled(), workflow.CanFlash());
    QCOMPARE(harness.Control("DownloadLatestButton").Enabled(), workflow.CanDownload());
    QCOMPARE(harness.Control("ImportButton").Enabled(), workflow.CanImport());
    QCOMPARE(harness.Control("ExportButton").Enabled(), workflow.CanExport());
    QCOMPARE(harness.Control("DeleteButton").Enabled(), workflow.CanDelete());
    // The services' background work must end before the test takes them down.
    workflow.CancelOperation();
    // Cancelling only asks; the tool process or the request ends later, and the event loop has to
    // run for that. In the idle rows the condition holds at once.
    QTRY_VERIFY_WITH_TIMEOUT(!workflow.IsBusy(), WaitTimeout);
}

// Every state the status line shows is told in the interface language, read again at each refresh, and no
// control of the page shows a state's member name.
void tst_ConnectingPage::statusLineSpeaksTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("status");
    const struct {
        const char* scenario;
        const char* polish;
        const char* german;
    } rows[] = {
        {"no port", "Oczekiwanie na urządzenie", "Warten auf ein Gerät"},
        {"port selected", "Wybrano urządzenie", "Gerät ausgewählt"},
        {"probing", "Sprawdzanie połączenia", "Verbindung wird geprüft"},
        {"ready", "Gotowe", "Bereit"},
        {"backing up", "Tworzenie kopii zapasowej", "Sicherung läuft"},
        {"writing", "Zapisywanie oprogramowania", "Firmware wird geschrieben"},
        {"written", "Zapisano", "Geschrieben"},
        {"downloading", "Pobieranie", "Wird heruntergeladen"},
        {"unplugged", "Urządzenie odłączone", "Gerät getrennt"},
    };
    // Gives two rows per scenario, 18 in all, with names such as "pl probing" and "de probing".
    // The Polish and German words are read as UTF-8 because of their letters beyond ASCII.
    for (const auto& row : rows) {
        QTest::addRow("pl %s", row.scenario)
            << Services::AppPreferences::PolishLanguageCode << QString::fromLatin1(row.scenario)
            << QString::fromUtf8(row.polish);
        QTest::addRow("de %s", row.scenario)
            << Services::AppPreferences::GermanLanguageCode << QString::fromLatin1(row.scenario)
            << QString::fromUtf8(row.german);
    }
}

void tst_ConnectingPage::statusLineSpeaksTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, scenario);
    QFETCH(QString, status);
    // Switched before the harness is built, so the page's first texts are already in the row's
    // language.
    Resources::Strings::InterfaceLanguage::Switch(language);
    // Declared before the harness and therefore run after it is destroyed: the page lives its
    // whole life in one language. As a guard it also runs when a check fails and returns early,
    // which would otherwise leave the following tests in the wrong language.
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    WorkflowPageHarness harness;
    // The services' background work must end before the test takes them down, also when a check fails.
    const auto windDown = qScopeGuard([&] {
        // The guard is declared after the harness, so it runs while page and services still exist.
        harness.Workflow().CancelOperation();
        QVERIFY(QTest::qWaitFor([&] { return !harness.Workflow().IsBusy(); }, WaitTimeout));
    });
    DriveInto(harness, scenario);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), status);
    // The findings are joined into one text and compared with an empty one, so a failure prints
    // which control shows which state name.
    QCOMPARE(StateNamesShown(harness).join(QStringLiteral("; ")), QString());
}

// In Polish, so that every prefix is seen to come from the string table.
void tst_ConnectingPage::deviceFactsShowMaskedMacAndWholeMebibytes() {
    Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::PolishLanguageCode);
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    WorkflowPageHarness harness;
    // Sets its own flash size, as the default of 512KB is less than one mebibyte and could not
    // show a whole number. The fixed address gives the masking check something to search for.
    QVERIFY(harness.MakeReady(Port, {"flash_size=4MB", "mac=24:6f:28:aa:bb:cc"}));
    const auto& facts = *harness.Workflow().DeviceInfo();
    QCOMPARE(harness.Control("MacLabel").Text(),
             QStringLiteral("Adres MAC: ") + Services::EspToolOutputParser::MaskMac(facts.MacAddress()));
    // "28:AA" is the middle of the simulated address, taken across the border between its two
    // halves. It must not appear in either letter case, whatever form the mask has.
    QVERIFY(!harness.Control("MacLabel").Text().contains(QStringLiteral("28:AA"), Qt::CaseInsensitive));
    QCOMPARE(harness.Control("ChipInfoLabel").Text(),
             Lang::ChipInfoLabel() + ConnectingPage::ValueSeparator + facts.Chip());
    QCOMPARE(harness.Control("FlashSizeLabel").Text(), Lang::FlashSizeLabel() +
                                                           ConnectingPage::ValueSeparator + "4" +
                                                           ConnectingPage::FlashSizeUnitSuffix);
    QCOMPARE(harness.Control("BaudrateLabel").Text(),
             Lang::BaudrateLabel() + ConnectingPage::ValueSeparator + QString::number(facts.BaudRate()));

    // Another port hides the facts; the hidden labels keep their texts.
    harness.page->OnPortNameEdited(QStringLiteral("/dev/ttySIM9"));
    // Editing the entry merely notes the text. Selecting the port is what makes the probed facts
    // belong to another device, so they have to be hidden.
    harness.Workflow().SelectManualPort(QStringLiteral("/dev/ttySIM9"));
    QVERIFY(!harness.Control("MacLabel").Visible());
    QVERIFY(harness.Control("MacLabel").Text().startsWith(Lang::MacLabel()));
}

void tst_ConnectingPage::selectedPortFillsPickerAndEntry() {
    WorkflowPageHarness harness;
    WorkflowPageHarness::CreateDevice(Port);
    harness.SetPorts({Port});
    QVERIFY(harness.Appear());
    // The watch chooses the port after the appearing flow has ended, so the index is waited for;
    // the checks below then read a settled page.
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").CurrentIndex(), 0, WaitTimeout);
    QCOMPARE(
        harness.Control("DevicePicker").Items(),
        QStringList{"CP2102 USB to UART Bridge Controller" + ConnectingPage::DeviceItemSeparator + Port});
    QCOMPARE(harness.Control("PortNameEntry").Text(), Port);
    QCOMPARE(harness.Control("FirmwarePicker").CurrentIndex(), 0);
    QVERIFY(harness.Control("CheckConnectionButton").Enabled());

    // A second port rebuilds the list and selects the same port again, over whatever was typed.
    harness.page->OnPortNameEdited(QStringLiteral("typed"));
    // The new port is a plain one without a USB bridge. It is listed but does not compete with the
    // bridge, so the first port stays chosen and its name replaces "typed" in the entry.
    harness.SetPorts({Port}, {QStringLiteral("/dev/ttySIM2")});
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").Items().size(), 2, WaitTimeout);
    QCOMPARE(harness.Control("DevicePicker").CurrentIndex(), 0);
    QCOMPARE(harness.Control("PortNameEntry").Text(), Port);

    // Picking an entry selects its port in the workflow and writes its name into the entry, so the
    // three places cannot disagree.
    harness.page->OnDeviceSelected(1);
    QCOMPARE(harness.Workflow().SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM2"));
    QCOMPARE(harness.Control("PortNameEntry").Text(), QStringLiteral("/dev/ttySIM2"));
    // With two items, index 7 is out of range; the handler must leave the selection as it is.
    harness.page->OnDeviceSelected(7);
    QCOMPARE(harness.Control("PortNameEntry").Text(), QStringLiteral("/dev/ttySIM2"));
}

void tst_ConnectingPage::likelyPortsAreChosenOnlyWhenOneIsPresent_data() {
    QTest::addColumn<bool>("bothAtStart");
    QTest::newRow("both present at the first scan") << true;
    QTest::newRow("second plugged in before the probe") << false;
}

// With two thermometers plugged in the user could probe the wrong one: nothing is chosen until one goes.
void tst_ConnectingPage::likelyPortsAreChosenOnlyWhenOneIsPresent() {
    QFETCH(bool, bothAtStart);
    const QString second = QStringLiteral("/dev/ttySIM2");
    WorkflowPageHarness harness;
    // Both ports are listed as CP210x bridges, so both look like a thermometer. A plain second
    // port would not take the choice away, as the test before shows.
    harness.SetPorts(bothAtStart ? QStringList{Port, second} : QStringList{Port});
    QVERIFY(harness.Appear());
    if (!bothAtStart) {
        // Waits until the lone port is really chosen before the second one is added. Otherwise the
        // row could pass without showing that a choice made by the watch, and not yet probed, is
        // taken back.
        QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").CurrentIndex(), 0, WaitTimeout);
        harness.SetPorts({Port, second});
    }
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").Items().size(), 2, WaitTimeout);
    QCOMPARE(harness.Workflow().SelectedDevice(), std::nullopt);
    QCOMPARE(harness.Workflow().State(), State::WaitingForDevice);
    // Index -1 stands for no entry. The empty port name goes with it, so that a check could not
    // run on the port that was chosen before.
    QCOMPARE(harness.Control("DevicePicker").CurrentIndex(), -1);
    QCOMPARE(harness.Control("PortNameEntry").Text(), QString());
    QVERIFY(!harness.Control("CheckConnectionButton").Enabled());

    harness.SetPorts({second});
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").Items().size(), 1, WaitTimeout);
    // The list and the selection are waited for one after the other, since a list of one item does
    // not yet say that the item was chosen.
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").CurrentIndex(), 0, WaitTimeout);
    QCOMPARE(harness.Workflow().SelectedDevice()->PortName(), second);
    QCOMPARE(harness.Control("PortNameEntry").Text(), second);
    QVERIFY(harness.Control("CheckConnectionButton").Enabled());
}

// A port the user chose, or one already probed, stays chosen when another thermometer is plugged in.
void tst_ConnectingPage::probedPortStaysChosenBesideANewOne() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    // Again a second bridge, as in the test before; the difference is the probe that came first,
    // and it keeps the selection.
    harness.SetPorts({Port, QStringLiteral("/dev/ttySIM2")});
    // Waits until the second port has reached the list. Without this the checks below would pass
    // on the old page, before the watch noticed anything.
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").Items().size(), 2, WaitTimeout);
    QCOMPARE(harness.Workflow().SelectedDevice()->PortName(), Port);
    QCOMPARE(harness.Workflow().State(), State::Ready);
    QCOMPARE(harness.Control("DevicePicker").CurrentIndex(), 0);
}

// A screen reader can press a grey button: before a probe, backup, write and the probe without a port do
// nothing at all, and while a download runs neither a second one nor an import starts.
void tst_ConnectingPage::disabledButtonsDoNothing() {
    WorkflowPageHarness harness;
    QVERIFY(harness.Appear());
    for (const char* name : {"CheckConnectionButton", "DownloadButton", "UploadButton"})
        QVERIFY2(!harness.Control(name).Enabled(), name);
    // Called directly and not through RunFlow: a handler that does nothing starts no flow, and
    // RunFlow would wait the full WaitTimeout for its end.
    harness.page->OnCheckConnectionClicked();
    harness.page->OnDownloadFirmwareClicked();
    harness.page->OnUploadFirmwareClicked();
    // Gives work that a handler might have queued the chance to run, so a dialog or a change of
    // state would show up in the checks that follow.
    QCoreApplication::processEvents();
    QVERIFY(harness.ui.dialogs.isEmpty());
    QCOMPARE(harness.Workflow().State(), State::WaitingForDevice);

    // With the backend stalled the first download cannot finish, so the second click and the
    // import surely meet a running operation.
    harness.standIn.SetFault(QJsonObject{{"route", "latest"}, {"fault", "stall"}});
    harness.page->OnBackendFirmwareClicked();
    QTRY_COMPARE_WITH_TIMEOUT(harness.Workflow().State(), State::Downloading, WaitTimeout);
    harness.page->OnBackendFirmwareClicked();
    harness.page->OnImportClicked();
    QCoreApplication::processEvents();
    // An import that started would have recorded its file picker here, and a second download could
    // have raised an alert.
    QVERIFY(harness.ui.dialogs.isEmpty());
    harness.Workflow().CancelOperation();
    QTRY_VERIFY_WITH_TIMEOUT(!harness.Workflow().IsBusy(), WaitTimeout);
}

void tst_ConnectingPage::typedPortReplacesTheSelectionBeforeTheProbe() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    WorkflowPageHarness::CreateDevice(QStringLiteral("/dev/ttySIM5"));
    // The spaces around the name must be dropped: " /dev/ttySIM5 " is probed as "/dev/ttySIM5".
    // That port is known to the simulator but not listed in the dump, so it can be reached by
    // typing alone.
    harness.page->OnPortNameEdited(QStringLiteral(" /dev/ttySIM5 "));
    QVERIFY(harness.RunFlow([&] { harness.page->OnCheckConnectionClicked(); }));
    QCOMPARE(harness.Workflow().SelectedDevice()->PortName(), QStringLiteral("/dev/ttySIM5"));
    // The page was Ready for the old port before, so the port name above is what proves that the
    // probe went to the new one.
    QCOMPARE(harness.Workflow().State(), State::Ready);
    QVERIFY(harness.ui.dialogs.isEmpty());
}

void tst_ConnectingPage::probeFailureShowsWhatToDo_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");
    // Each row pairs a way for the tool's flash_id run to fail with the text that tells the user
    // what to do about it.
    QTest::newRow("busy port") << "fault.flash_id=busy" << ConnectingPage::PortBusyText;
    QTest::newRow("no permission") << "fault.flash_id=permission" << ConnectingPage::PortPermissionDeniedText;
    QTest::newRow("no answer") << "fault.flash_id=no_answer" << ConnectingPage::ConnectionFailedText;
}

// The probe shows no alert: its outcome is the status line.
void tst_ConnectingPage::probeFailureShowsWhatToDo() {
    QFETCH(QString, fault);
    QFETCH(QString, status);
    WorkflowPageHarness harness;
    WorkflowPageHarness::CreateDevice(Port, {fault});
    harness.SetPorts({Port});
    QVERIFY(harness.Appear());
    QTRY_COMPARE_WITH_TIMEOUT(harness.Workflow().State(), State::DeviceSelected, WaitTimeout);
    QVERIFY(harness.RunFlow([&] { harness.page->OnCheckConnectionClicked(); }));
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), status);
    QVERIFY(harness.ui.dialogs.isEmpty());
    // A failed probe leaves tool output too, and the user needs it most then, so copying it must
    // be offered.
    QVERIFY(harness.Control("CopyDiagnosticButton").Visible());
}

void tst_ConnectingPage::backupFailureShowsWhatToDo_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");
    QTest::newRow("busy port") << "fault.read_flash=busy" << ConnectingPage::PortBusyText;
    QTest::newRow("no permission") << "fault.read_flash=permission"
                                   << ConnectingPage::PortPermissionDeniedText;
    QTest::newRow("no answer") << "fault.read_flash=no_answer" << ConnectingPage::ConnectionFailedText;
}

// A backup that fails tells what the tool said, as the probe does, with the same texts.
void tst_ConnectingPage::backupFailureShowsWhatToDo() {
    QFETCH(QString, fault);
    QFETCH(QString, status);
    WorkflowPageHarness harness;
    // The fault concerns read_flash alone. The probe runs flash_id and still succeeds, so the
    // device is Ready and it is the backup that fails.
    QVERIFY(harness.MakeReady(Port, {fault}));
    QVERIFY(harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); }));
    QCOMPARE(harness.Workflow().State(), State::Failed);
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), status);
}

// The tool would call an absent port busy; the page says it does not exist.
void tst_ConnectingPage::absentTypedPortIsToldAsMissing() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    // No device was created under this name, and nothing lists it. The probe has to find out that
    // the port is absent before the tool's own message about it is used.
    harness.page->OnPortNameEdited(QStringLiteral("/dev/ttyUSB99"));
    QVERIFY(harness.RunFlow([&] { harness.page->OnCheckConnectionClicked(); }));
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), Lang::PortMissingError());
}

void tst_ConnectingPage::errorTexts_data() {
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<QString>("text");
    // The parameter types turn a literal into the optional string that the "code" column was
    // declared with. Streaming the bare literal would give another type, which Qt Test refuses as
    // a mismatch.
    const auto row = [](const char* name, std::optional<QString> code, QString text) {
        QTest::newRow(name) << code << text;
    };
    row("unconfirmed full image", "unconfirmed_full_image", ConnectingPage::UnconfirmedImageText);
    row("backup size mismatch", "backup_size_mismatch", ConnectingPage::BackupSizeMismatchText);
    row("verification missing", "verification_missing", ConnectingPage::VerificationMissingText);
    row("cancelled", "cancelled", ConnectingPage::CancelledText);
    row("timeout", "timeout", ConnectingPage::TimeoutText);
    row("integrity", "firmware_integrity_failed", ConnectingPage::FirmwareIntegrityText);
    // Shares its text with the row above: both codes mean that the firmware files cannot be used
    // as they are.
    row("support images", "factory_support_invalid", ConnectingPage::FirmwareIntegrityText);
    row("busy port", "port_busy", ConnectingPage::PortBusyText);
    row("no permission", "port_permission_denied", ConnectingPage::PortPermissionDeniedText);
    row("no answer", "connection_failed", ConnectingPage::ConnectionFailedText);
    // The lookup is exact, so "Timeout" is an unknown code and is quoted between the prefix and
    // the suffix, while "timeout" has a text of its own.
    row("letter case counts", "Timeout",
        ConnectingPage::UnknownErrorPrefix + "Timeout" + ConnectingPage::UnknownErrorSuffix);
    row("code no service returns", "not_a_code",
        ConnectingPage::UnknownErrorPrefix + "not_a_code" + ConnectingPage::UnknownErrorSuffix);
    // A missing code must still give a sentence; a fixed word takes the place where the code would
    // stand.
    row("no code", std::nullopt,
        ConnectingPage::UnknownErrorPrefix + ConnectingPage::UnknownErrorMissingCode +
            ConnectingPage::UnknownErrorSuffix);
    // On many Linux systems serial ports belong to the dialout group, so a text without that name
    // would not tell the user what to change.
    QVERIFY(ConnectingPage::PortPermissionDeniedText.contains(QStringLiteral("dialout")));
}

void tst_ConnectingPage::errorTexts() {
    QFETCH(std::optional<QString>, code);
    QFETCH(QString, text);
    // ErrorText is static and needs no page, so these rows run without a harness.
    QCOMPARE(ConnectingPage::ErrorText(code), text);
}

// The tool prints English only: its lines are shown as they are in English, and as the stage in the
// interface language otherwise.
void tst_ConnectingPage::progressLineSpeaksTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("stage");
    QTest::addColumn<std::optional<double>>("fraction");
    QTest::addColumn<QString>("expected");
    const QString toolLine = QStringLiteral("Writing at 0x00001000... (50 %)");
    QTest::newRow("English keeps the tool's line")
        << "en" << int(Models::FlashStage::Writing) << std::optional<double>(0.5) << toolLine;
    // The fraction 0.5 becomes 50, with a no-break space before the percent sign, so the number
    // and its sign are not split at the end of a line.
    QTest::newRow("German write with its share")
        << "de" << int(Models::FlashStage::Writing) << std::optional<double>(0.5)
        << QString::fromUtf8("Firmware wird aufgespielt\u2026 50\u00a0%");
    // Without a fraction the line ends after the stage, with no percentage made up for it.
    QTest::newRow("Polish restart without a share")
        << "pl" << int(Models::FlashStage::Resetting) << std::optional<double>()
        << QString::fromUtf8("Ponowne uruchamianie termometru\u2026");
    // A fraction is given here, 1.0, and must be left out: a finished operation says so without
    // "100 %".
    QTest::newRow("German completion without its share")
        << "de" << int(Models::FlashStage::Completed) << std::optional<double>(1.0)
        << QStringLiteral("Fertig.");
}

void tst_ConnectingPage::progressLineSpeaksTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(int, stage);
    QFETCH(std::optional<double>, fraction);
    QFETCH(QString, expected);
    Resources::Strings::InterfaceLanguage::Switch(language);
    // The tool's message is the writing line in all the rows, even for the restart and completion
    // stages. If any of it showed under German or Polish, the comparison would fail.
    const Models::FlashProgress progress(Models::FlashStage(stage), fraction,
                                         QStringLiteral("Writing at 0x00001000... (50 %)"));
    const QString line = ConnectingPage::ProgressText(progress);
    // English comes back before the comparison, because a failing QCOMPARE returns from the
    // function at once.
    Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
    QCOMPARE(line, expected);
}

// Each of these codes has a text of its own in each interface language, never the code itself.
void tst_ConnectingPage::hardeningCodesHaveTextsInEveryLanguage() {
    const QStringList codes{"port_missing",   "storage_error",  "image_beyond_flash",
                            "images_overlap", "import_invalid", "unsupported_chip"};
    // Collects the texts over all three languages, so the six codes have to give 18 different
    // texts. This finds two codes that share a text as well as a translation that was left in
    // English.
    QStringList seen;
    for (const QString& language :
         {Services::AppPreferences::PolishLanguageCode, Services::AppPreferences::EnglishLanguageCode,
          Services::AppPreferences::GermanLanguageCode}) {
        Resources::Strings::InterfaceLanguage::Switch(language);
        for (const QString& code : codes) {
            const QString text = ConnectingPage::ErrorText(code);
            QVERIFY2(!text.contains(code) && !seen.contains(text), qPrintable(language + ": " + text));
            seen.append(text);
        }
    }
    Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
}

// Every code a service returns, the HTTP statuses among them, reads as a sentence in each interface
// language: never the unknown-error template, never the code, never English under Polish or German.
void tst_ConnectingPage::everyServiceCodeHasATextInEveryLanguage_data() {
    QTest::addColumn<QString>("code");
    // Uses the application's own list of codes, so a code added there without a text fails here
    // without a change to this test. Its name is the code, which makes a failure easy to place.
    for (const QString& code : Models::ErrorCodes::All())
        QTest::newRow(qPrintable(code)) << code;
    for (const int status : {300, 302, 400, 401, 403, 404, 409, 410, 413, 422, 429, 500, 502, 503, 504})
        QTest::newRow(qPrintable(Models::ErrorCodes::ForHttpStatus(status)))
            << Models::ErrorCodes::ForHttpStatus(status);
}

void tst_ConnectingPage::everyServiceCodeHasATextInEveryLanguage() {
    QFETCH(QString, code);
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode);
    // Taken in English first, as the measure for the check below that a Polish or German text is
    // not simply the English one.
    const QString englishText = ConnectingPage::ErrorText(code);
    for (const QString& language :
         {Services::AppPreferences::EnglishLanguageCode, Services::AppPreferences::PolishLanguageCode,
          Services::AppPreferences::GermanLanguageCode}) {
        Resources::Strings::InterfaceLanguage::Switch(language);
        const QString text = ConnectingPage::ErrorText(code);
        // This is what an unknown code would read like in the language being tested, so a code
        // that fell through to the template is recognised by equality.
        const QString unknown = Lang::UnknownErrorTemplate().arg(code);
        // A code of one word ("cancelled") may be a word of the sentence; a code of several never is.
        const bool showsTheCode = code.contains(QLatin1Char('_')) ? text.contains(code) : text == code;
        QVERIFY2(text != unknown && !showsTheCode && !text.trimmed().isEmpty(),
                 qPrintable(language + ": " + text));
        // The registration page has its own entry point for error texts; for the same code both
        // pages must say the same.
        QCOMPARE(Views::RegistrationPage::ApiErrorText(code), text);
        if (language != Services::AppPreferences::EnglishLanguageCode)
            QVERIFY2(text != englishText, qPrintable(language + ": " + text));
    }
}

// Through the simulator: the tool's own failure reaches the user as what it means for the thermometer.
void tst_ConnectingPage::toolFaultsAreToldInEveryLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("code");
    namespace Codes = Models::ErrorCodes;
    // Four faults in three languages make 12 rows. The "write" column tells which operation meets
    // the fault: false for the connection check, true for the write.
    for (const QString& language :
         {Services::AppPreferences::EnglishLanguageCode, Services::AppPreferences::PolishLanguageCode,
          Services::AppPreferences::GermanLanguageCode}) {
        QTest::addRow("%s, written firmware differs", qPrintable(language))
            << language << "fault.write_flash=md5_mismatch" << true << Codes::VerificationFailed;
        QTest::addRow("%s, no download mode at the check", qPrintable(language))
            << language << "fault.flash_id=wrong_boot" << false << Codes::WrongBootMode;
        QTest::addRow("%s, no download mode at the write", qPrintable(language))
            << language << "fault.write_flash=wrong_boot" << true << Codes::WrongBootMode;
        // esptool's "Unable to verify flash chip connection (No serial data received.)."
        QTest::addRow("%s, device stops answering at the check", qPrintable(language))
            << language << "fault.flash_id=stops_answering" << false << Codes::DeviceStoppedAnswering;
    }
}

void tst_ConnectingPage::toolFaultsAreToldInEveryLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, fault);
    QFETCH(bool, write);
    QFETCH(QString, code);
    Resources::Strings::InterfaceLanguage::Switch(language);
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    WorkflowPageHarness harness;
    const bool verification = code == Models::ErrorCodes::VerificationFailed;
    // Read after the switch, so it is the text in the row's language.
    const QString expected = ConnectingPage::ErrorText(code);
    // Makes the later comparisons mean something: if the code had fallen back to the general tool
    // failure, expected and shown text would agree without telling the user anything.
    QVERIFY(expected != Lang::ToolFailedError());
    if (!write) {
        // A fault in flash_id would keep MakeReady from reaching Ready, so the steps are taken one
        // by one, up to the selected port, and the failing probe is run here.
        WorkflowPageHarness::CreateDevice(Port, {fault});
        harness.SetPorts({Port});
        QVERIFY(harness.Appear());
        QTRY_COMPARE_WITH_TIMEOUT(harness.Workflow().State(), State::DeviceSelected, WaitTimeout);
        QVERIFY(harness.RunFlow([&] { harness.page->OnCheckConnectionClicked(); }));
        QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), expected);
        return;
    }
    QVERIFY(harness.MakeReady(Port, {fault}));
    QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));
    QCOMPARE(harness.Workflow().State(), State::Failed);
    // The first dialog is the question before the write, the second the alert about its failure.
    QCOMPARE(harness.ui.dialogs.size(), 2);
    // Only a write that reached the flash leaves the thermometer without the package's firmware, and the
    // alert says so too: a write whose check found other data did finish, so nothing says it did not.
    const QString told = harness.ui.dialogs.back().message;
    // For the differing firmware the alert has two paragraphs, the error and the warning about
    // what is on the device now. For a missing download mode nothing was written, and the error
    // stands alone.
    QCOMPARE(told,
             verification ? expected + QStringLiteral("\n\n") + Lang::FirmwareNotThePackages() : expected);
    QVERIFY2(!told.contains(Lang::FirmwareIncomplete()), qPrintable(told));
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), expected);
    // The flag outlives the alert: true after the failed verification, false after wrong_boot,
    // where the flash kept its old content.
    QCOMPARE(harness.Workflow().FirmwareIncomplete(), verification);
    if (verification)
        QCOMPARE(harness.Control("FirmwareIncompleteLabel").Text(), Lang::FirmwareNotThePackages());
}

// The tool cannot create the dump in a read-only backups folder: the storage text, and no second read of
// the whole flash at the slower rate.
void tst_ConnectingPage::readOnlyBackupsFolderIsToldAsStorageAfterOneRead_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << Services::AppPreferences::EnglishLanguageCode;
    QTest::newRow("Polish") << Services::AppPreferences::PolishLanguageCode;
    QTest::newRow("German") << Services::AppPreferences::GermanLanguageCode;
}

void tst_ConnectingPage::readOnlyBackupsFolderIsToldAsStorageAfterOneRead() {
    QFETCH(QString, language);
    Resources::Strings::InterfaceLanguage::Switch(language);
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady(Port));
    const QString backups = QDir(harness.DataFolder())
                                .filePath(Services::FirmwareRepository::FirmwareFolderName +
                                          QLatin1Char('/') + Services::FirmwareRepository::BackupsFolderName);
    // The folder is made by hand before its permissions are changed, as no backup has created it
    // yet.
    QVERIFY(QDir().mkpath(backups));
    // The owner may list and enter the folder but not create files in it, which is what makes the
    // tool fail at the moment it wants to write the dump.
    QVERIFY(QFile::setPermissions(backups, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write permission back before the harness removes its temporary folder; the guard
    // is declared later than the harness and so runs earlier. It also runs when the test is
    // skipped.
    const auto writable = qScopeGuard(
        [&] { QFile::setPermissions(backups, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    // Permission bits do not hold root back, so the failure could not be caused and the test would
    // report a wrong result.
    if (QFileInfo(backups).isWritable())
        QSKIP("This user writes into a read-only folder (root): the tool's failure cannot be caused.");

    QVERIFY(harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); }));
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().message, Lang::StorageError());
    // A repeated attempt would log a second read_flash. One entry proves that the storage error
    // was recognised as something a slower rate cannot cure.
    QCOMPARE(harness.ToolCommands(Port).count(QStringLiteral("read_flash")), 1);
}

// The picker names a downloaded package and the build's demonstration package in the interface language; the
// store keeps their English names.
// Dates are written in that language too, as the file dialogs and the unfinished-write alert take them.
void tst_ConnectingPage::packageNamesAndDatesSpeakTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("downloaded");
    QTest::addColumn<QString>("imported");
    QTest::addColumn<QString>("demonstration");
    QTest::addColumn<QString>("december");
    QTest::newRow("Polish") << Services::AppPreferences::PolishLanguageCode
                            << QString::fromUtf8("Oprogramowanie 99.0.0 (pobrane)")
                            << QString::fromUtf8("own.bin (zaimportowane)")
                            << QStringLiteral("Oprogramowanie fabryczne 1.0.0 (demonstracyjne)")
                            << QString::fromUtf8("grudnia");
    QTest::newRow("German") << Services::AppPreferences::GermanLanguageCode
                            << QStringLiteral("Firmware 99.0.0 (heruntergeladen)")
                            << QStringLiteral("own.bin (importiert)")
                            << QStringLiteral("Werksfirmware 1.0.0 (Demonstration)")
                            << QStringLiteral("Dezember");
    QTest::newRow("English") << Services::AppPreferences::EnglishLanguageCode
                             << QStringLiteral("Firmware 99.0.0 (downloaded)")
                             << QStringLiteral("own.bin (imported)")
                             << QStringLiteral("Factory firmware 1.0.0 (demonstration)")
                             << QStringLiteral("December");
}

void tst_ConnectingPage::packageNamesAndDatesSpeakTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, downloaded);
    QFETCH(QString, imported);
    QFETCH(QString, demonstration);
    QFETCH(QString, december);
    Resources::Strings::InterfaceLanguage::Switch(language);
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    // Switching the language also sets the default locale, and QLocale() follows it. A date in
    // December shows the month name in the row's language.
    QVERIFY(QLocale().toString(QDate(2026, 12, 17), QLocale::LongFormat).contains(december));
    QCOMPARE(Views::PackageNames::Shown(QStringLiteral("own.bin (imported)")), imported);

    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    // Version 99.0.0 is far above the factory package's 1.0.0, so the backend's release counts as
    // newer and is downloaded.
    harness.PublishRelease(QStringLiteral("r-99"), QStringLiteral("99.0.0"), QByteArray(8192, '\x3C'));
    QVERIFY(harness.RunFlow([&] { harness.page->OnBackendFirmwareClicked(); }));
    const QStringList shown = harness.Control("FirmwarePicker").Items();
    QVERIFY2(shown.contains(downloaded) && shown.contains(demonstration), qPrintable(shown.join(", ")));
    // The stored name stays English whatever the language. Translation happens when a name is
    // shown, so packages saved under one language read correctly under another.
    QCOMPARE(harness.Workflow().SelectedFirmware()->DisplayName(),
             QStringLiteral("Firmware 99.0.0 (downloaded)"));

    // The share dialog and the question before a delete name the imported package as the picker does.
    harness.ui.pickerReplies.push_back(WriteImageFile(harness, QStringLiteral("own.bin")));
    QVERIFY(harness.RunFlow([&] { harness.page->OnImportClicked(); }));
    // value() gives an empty text for an index out of range, so a page without a selection fails
    // the next check with a message instead of stopping the program.
    const QString picked =
        harness.Control("FirmwarePicker").Items().value(harness.Control("FirmwarePicker").CurrentIndex());
    QVERIFY2(picked.endsWith(imported), qPrintable(picked));
    // Drops the dialogs of the download and the import, so that the counts below cover the export
    // and the delete alone.
    harness.ui.dialogs.clear();
    QVERIFY(harness.RunFlow([&] { harness.page->OnExportClicked(); }));
    // The answer is no, so the package stays; the wording of the question is what matters here.
    harness.ui.confirmationReplies.push_back(false);
    QVERIFY(harness.RunFlow([&] { harness.page->OnDeleteFirmwareClicked(); }));
    QCOMPARE(harness.ui.DialogsOf(QStringLiteral("share")).size(), 1);
    QCOMPARE(harness.ui.DialogsOf(QStringLiteral("share")).front().title, picked);
    QCOMPARE(harness.ui.DialogsOf(QStringLiteral("confirmation")).size(), 1);
    QCOMPARE(harness.ui.DialogsOf(QStringLiteral("confirmation")).front().message,
             Filled(Lang::ConfirmFileDeletionTemplate(), picked));
}

void tst_ConnectingPage::backupShowsTheSavedFileNameAlone() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    QVERIFY(harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); }));
    const auto& packages = harness.Workflow().FirmwarePackages();
    // The list holds factory packages and the one backup just made, so the first package that is
    // not a factory one is that backup.
    const auto stored = std::find_if(packages.cbegin(), packages.cend(),
                                     [](const auto& package) { return !package.IsFactory(); });
    QVERIFY(stored != packages.cend());
    const QString backup = stored->Images()->front().Path();

    QCOMPARE(harness.ui.dialogs.size(), 1);
    const auto alert = harness.ui.dialogs.front();
    QCOMPARE(alert.title, Lang::Success());
    QCOMPARE(alert.message, Filled(Lang::firmwareSavedMessageTemplate(), QFileInfo(backup).fileName()));
    // The user is told a file name and not a path, so no slash may appear in the message.
    QVERIFY(!alert.message.contains(QLatin1Char('/')));
    QCOMPARE(alert.buttons, QStringList{Lang::OK()});
}

// Backups of the device made earlier in the same second hold the names of this minute: the simulator's dump
// is kept beside them under a free name, and they stay as they were.
void tst_ConnectingPage::backupInASecondAlreadyTakenIsKept() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    const QDir backups(QDir(harness.DataFolder())
                           .filePath(Services::FirmwareRepository::FirmwareFolderName + QStringLiteral("/") +
                                     Services::FirmwareRepository::BackupsFolderName));
    QVERIFY(backups.mkpath(QStringLiteral(".")));
    // Builds names from the store's own parts, masked address, separator, time and extension. If
    // they differed from the store's names, the collision this test needs would not happen.
    const QString prefix =
        Services::FirmwareRepository::SafeMaskedMac(harness.Workflow().DeviceInfo()->MacAddress()) +
        Services::FirmwareRepository::NameSeparator;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // The second in which the backup takes its name is not known beforehand. Taking the names from
    // now up to 59 seconds ahead makes it collide whichever of them it is.
    for (int second = 0; second < 60; ++second) {
        const QString name =
            prefix + QLocale::system().toString(now.addSecs(second), QStringLiteral("yyyyMMdd-HHmmss")) +
            Services::FirmwareRepository::ImageExtension;
        QFile earlier(backups.filePath(name));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // Each file holds its own name, so an overwritten or exchanged one is found when it is
        // read back below.
        earlier.write(name.toUtf8());
        taken.append(name);
    }

    QVERIFY(harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); }));

    QCOMPARE(harness.Workflow().State(), State::Ready);
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().title, Lang::Success());
    QStringList kept =
        backups.entryList({QStringLiteral("*") + Services::FirmwareRepository::ImageExtension}, QDir::Files);
    for (const QString& name : taken) {
        // Removes the known names one by one; what is left over at the end is the new backup.
        QVERIFY(kept.removeOne(name));
        QFile earlier(backups.filePath(name));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), name.toUtf8());
    }
    QCOMPARE(kept.size(), 1);
    // The first free name carries the suffix "-2" before the extension, as the taken one counts as
    // the first.
    QVERIFY2(kept.front().endsWith(QStringLiteral("-2") + Services::FirmwareRepository::ImageExtension),
             qPrintable(kept.front()));
    // The dump has to be as long as the whole flash, which shows that it was moved to the free
    // name complete.
    QCOMPARE(QFileInfo(backups.filePath(kept.front())).size(),
             harness.Workflow().DeviceInfo()->FlashSizeBytes());
    QVERIFY(harness.ui.dialogs.front().message.contains(kept.front()));
}

void tst_ConnectingPage::declinedConfirmationChangesNothing_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("write") << "write";
    QTest::newRow("delete") << "delete";
}

void tst_ConnectingPage::declinedConfirmationChangesNothing() {
    QFETCH(QString, action);
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    // The imported package can be deleted; the write goes back to the factory package.
    const QString imported = WriteImageFile(harness, "app.bin");
    // The reply is queued before the click because the import asks the recorder for a file in the
    // middle of its flow. The imported package is then the selected one.
    harness.ui.pickerReplies.push_back(imported);
    QVERIFY(harness.RunFlow([&] { harness.page->OnImportClicked(); }));
    if (action == "write")
        harness.page->OnFirmwareSelectedIndexChanged(0);
    // Copies, not references: the comparison afterwards needs the list and the selection as they
    // were before the refusal.
    const auto packages = harness.Workflow().FirmwarePackages();
    const auto selected = harness.Workflow().SelectedFirmware();
    const QStringList commands = harness.ToolCommands(Port);
    harness.ui.dialogs.clear();
    harness.ui.confirmationReplies.push_back(false);

    // The flow also ends when the user says no, so RunFlow returns without waiting for its limit.
    QVERIFY(harness.RunFlow([&] {
        if (action == "write")
            harness.page->OnUploadFirmwareClicked();
        else
            harness.page->OnDeleteFirmwareClicked();
    }));

    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().kind, QStringLiteral("confirmation"));
    if (action == "write") {
        QCOMPARE(harness.ui.dialogs.front().title, Lang::infoTitle());
        QCOMPARE(harness.ui.dialogs.front().message, Lang::DisconnectWarning());
    } else {
        QCOMPARE(harness.ui.dialogs.front().title, Lang::ConfirmationTitle());
        QCOMPARE(harness.ui.dialogs.front().message,
                 Filled(Lang::ConfirmFileDeletionTemplate(), selected->DisplayName()));
        QCOMPARE(harness.ui.dialogs.front().buttons,
                 (QStringList{Lang::YesButtonText(), Lang::NoButtonText()}));
    }
    QCOMPARE(harness.Workflow().State(), State::Ready);
    QCOMPARE(harness.Workflow().FirmwarePackages().size(), packages.size());
    QCOMPARE(harness.Workflow().SelectedFirmware(), selected);
    // The same log as before: the refusal came before the tool was started at all, not while it
    // was running.
    QCOMPARE(harness.ToolCommands(Port), commands);
}

void tst_ConnectingPage::confirmedWriteShowsSuccess() {
    WorkflowPageHarness harness;
    // Paced, so that the write's progress reaches the page while it runs.
    QVERIFY(harness.MakeReady(Port, {"speedup=50"}));
    QVERIFY(harness.Workflow().SelectedFirmware()->IsFactory());
    double lastFraction = 0.0;
    // Keeps the last fraction that was reported. Stages without a fraction, such as a restart,
    // leave the earlier number in place.
    connect(&harness.Workflow(), &ViewModels::ConnectingViewModel::progressChanged, this, [&] {
        const auto& progress = harness.Workflow().Progress();
        if (progress && progress->Fraction())
            lastFraction = *progress->Fraction();
    });
    QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));
    // The single dialog is the question before the write. No reply is queued for it and the write
    // goes ahead, so the recorder's answer without one is yes. Success is told by the label and
    // not by a further alert.
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().buttons, (QStringList{Lang::OK(), Lang::CancelOperation()}));
    QVERIFY(harness.ToolCommands(Port).contains(QStringLiteral("write_flash")));
    QVERIFY(harness.Control("SuccessLabel").Visible());
    QVERIFY(lastFraction > 0.0);
    // The bar may reach its last value a little after the flow has ended, so it is given time to
    // catch up with the reported fraction.
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("FlashProgressBar").Value(), lastFraction, WaitTimeout);
}

// Nothing newer leaves the page as it was: ready, back up and write offered; a later release downloads and
// the page stays ready beside its success alert.
void tst_ConnectingPage::noUpdateIsInformation() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    const QString readyText = harness.Control("ConnectionStatusLabel").Text();
    // No release has been published yet, so the backend has nothing to offer. This must come out
    // as information and not as an error code in the workflow.
    QVERIFY(harness.RunFlow([&] { harness.page->OnBackendFirmwareClicked(); }));
    QCOMPARE(harness.Workflow().ErrorCode(), std::nullopt);
    QCOMPARE(harness.Workflow().State(), State::Ready);
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().title, Lang::infoTitle());
    QCOMPARE(harness.ui.dialogs.front().message, Lang::FirmwareUpToDate());
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), readyText);
    QVERIFY(harness.Control("DownloadButton").Enabled());
    QVERIFY(harness.Control("UploadButton").Enabled());

    // The same page now finds something newer, which shows that the earlier answer did not close
    // the way to a later download.
    harness.PublishRelease(QStringLiteral("r-99"), QStringLiteral("99.0.0"), QByteArray(8192, '\x3C'));
    QVERIFY(harness.RunFlow([&] { harness.page->OnBackendFirmwareClicked(); }));
    QCOMPARE(harness.ui.dialogs.size(), 2);
    QCOMPARE(harness.ui.dialogs.back().title, Lang::Success());
    QCOMPARE(harness.Workflow().State(), State::Ready);
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), readyText);
    QVERIFY(harness.Control("UploadButton").Enabled());
}

void tst_ConnectingPage::factoryPackageIsRefusedForDelete() {
    WorkflowPageHarness harness;
    QVERIFY(harness.Appear());
    QVERIFY(harness.Workflow().SelectedFirmware()->IsFactory());
    QVERIFY(!harness.Control("DeleteButton").Enabled());
    // Unlike a probe or a write behind a disabled button, this handler does answer: it runs a flow
    // that explains the refusal. The single dialog shows that no confirmation was asked for first.
    QVERIFY(harness.RunFlow([&] { harness.page->OnDeleteFirmwareClicked(); }));
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().kind, QStringLiteral("alert"));
    QCOMPARE(harness.ui.dialogs.front().title, Lang::DeniedTitle());
    QCOMPARE(harness.ui.dialogs.front().message, Lang::CannotDeleteSystemFileMessage());
    QVERIFY(harness.Workflow().SelectedFirmware()->IsFactory());
}

void tst_ConnectingPage::exportNeedsExactlyOneImage() {
    WorkflowPageHarness harness;
    QVERIFY(harness.Appear());
    // The factory package consists of several images, and an export hands over one file, so the
    // button is off and the handler explains what to select.
    QVERIFY(harness.Workflow().SelectedFirmware()->Images()->size() > 1);
    QVERIFY(!harness.Control("ExportButton").Enabled());
    QVERIFY(harness.RunFlow([&] { harness.page->OnExportClicked(); }));
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().title, Lang::Error());
    QCOMPARE(harness.ui.dialogs.front().message, Lang::SelectBackupExport());

    harness.ui.pickerReplies.push_back(WriteImageFile(harness, "app.bin"));
    QVERIFY(harness.RunFlow([&] { harness.page->OnImportClicked(); }));
    QVERIFY(harness.Control("ExportButton").Enabled());
    harness.ui.dialogs.clear();
    QVERIFY(harness.RunFlow([&] { harness.page->OnExportClicked(); }));
    // An import selects its package, which has a single image, so the share dialog can be given
    // that image's path.
    const auto& package = *harness.Workflow().SelectedFirmware();
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().kind, QStringLiteral("share"));
    QCOMPARE(harness.ui.dialogs.front().title, package.DisplayName());
    QCOMPARE(harness.ui.dialogs.front().message, package.Images()->front().Path());
}

void tst_ConnectingPage::cancelledPickerShowsNothing() {
    WorkflowPageHarness harness;
    QVERIFY(harness.Appear());
    // No file is queued for the picker, which stands for the user closing it. The picker itself is
    // then the one dialog recorded: neither an error nor a success follows.
    QVERIFY(harness.RunFlow([&] { harness.page->OnImportClicked(); }));
    QCOMPARE(harness.ui.dialogs.size(), 1);
    QCOMPARE(harness.ui.dialogs.front().kind, QStringLiteral("picker"));
    QCOMPARE(harness.ui.dialogs.front().title, Lang::ImportFirmware());
    QCOMPARE(harness.ui.dialogs.front().message, ConnectingPage::ImportFileTypes.join(QLatin1Char(';')));
}

void tst_ConnectingPage::importOutcomes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("storeFault");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("imported") << "app.bin"
                              << "" << Lang::Success() << Lang::ImportFirmwareSuccess();
    QTest::newRow("refused by the store")
        << "notes.txt"
        << "" << Lang::Error() << ConnectingPage::ErrorText("import_invalid");
    QTest::newRow("imports folder is a file")
        << "app.bin"
        << "imports folder is a file" << Lang::Error() << Lang::StoreFolderInvalid();
    QTest::newRow("disk full") << "app.bin"
                               << "disk full" << Lang::Error() << Lang::StorageError();
}

// A store error is no device failure: the workflow stays Ready, backup and write stay offered.
void tst_ConnectingPage::importOutcomes() {
    QFETCH(QString, file);
    QFETCH(QString, storeFault);
    QFETCH(QString, title);
    QFETCH(QString, message);
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    if (storeFault == QStringLiteral("imports folder is a file")) {
        // This repository is built just to be asked for the folder's path, so the test need not
        // repeat how the store lays out its data.
        const QString importsFolder =
            Services::FirmwareRepository(WorkflowPageHarness::FactoryFolder(), harness.DataFolder())
                .ImportsFolder();
        // The folder may not exist yet, so the result is not checked. rmdir removes an empty
        // folder alone, and opening the blocker below fails the test if something is still in the
        // way.
        QDir().rmdir(importsFolder);
        QVERIFY(QDir().mkpath(QFileInfo(importsFolder).path()));
        QFile blocker(importsFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // The source file is written before the limit is set. It has 4096 bytes, so with the limit of
    // 1000 in force it would be cut short itself, and the failure would not be the store's.
    harness.ui.pickerReplies.push_back(WriteImageFile(harness, file));
    // The file size limit fails the copy into the store as a full disk does.
    std::optional<Tests::FileSizeLimit> fullDisk;
    if (storeFault == QStringLiteral("disk full"))
        fullDisk.emplace(1000);

    QVERIFY(harness.RunFlow([&] { harness.page->OnImportClicked(); }));
    // Lifts the limit as soon as the flow is over, because it holds for the whole process and
    // would fail later writes too.
    fullDisk.reset();

    // First the file picker, then the alert with the outcome.
    QCOMPARE(harness.ui.dialogs.size(), 2);
    QCOMPARE(harness.ui.dialogs.at(1).title, title);
    QCOMPARE(harness.ui.dialogs.at(1).message, message);
    QCOMPARE(harness.Workflow().State(), State::Ready);
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), QStringLiteral("Ready"));
    QVERIFY(harness.Control("DownloadButton").Enabled() && harness.Control("UploadButton").Enabled());
    // The picker is compared with the workflow's list, not with a number, so it has to agree both
    // after a package was added and after one was refused.
    QCOMPARE(harness.Control("FirmwarePicker").Items().size(), harness.Workflow().FirmwarePackages().size());
}

// A delete the store cannot do raises; the page shows it and stays usable.
void tst_ConnectingPage::errorRaisedInAFlowIsShownAndThePageStaysUsable() {
    using namespace Tests;
    Services::ServiceContainer services;
    // Fakes take the place of the harness here because the store must raise an error on demand:
    // deleteError makes the delete fail with this text.
    const auto store = std::make_shared<FakeFirmwareRepository>();
    store->packages = {Models::FirmwarePackage(
        "import-a", "a.bin", "1", "ESP32", false, true,
        std::make_shared<const QList<Models::FirmwareImage>>(
            QList<Models::FirmwareImage>{Models::FirmwareImage("/data/a.bin", 0, 4096, "00")}))};
    store->deleteError = QStringLiteral("read-only folder");
    services.AddSingleton<Services::ISerialDeviceDiscovery>(
        [](Services::ServiceContainer&) { return std::make_shared<FakeDeviceDiscovery>(); });
    services.AddSingleton<Services::IEspToolService>(
        [](Services::ServiceContainer&) { return std::make_shared<FakeEspToolService>(); });
    services.AddSingleton<Services::IFirmwareRepository>(
        [store](Services::ServiceContainer&) { return store; });
    services.AddSingleton<Services::IRemoteFirmwareService>(
        [](Services::ServiceContainer&) { return std::make_shared<FakeRemoteFirmwareService>(); });
    services.AddSingleton<Services::IUploadReportQueue>(
        [](Services::ServiceContainer&) { return std::make_shared<FakeUploadReportQueue>(); });
    // The marker store is a real one among the fakes, so it gets a temporary folder of its own.
    const QTemporaryDir dataFolder;
    services.AddSingleton<Services::WriteMarkerStore>([&dataFolder](Services::ServiceContainer&) {
        return std::make_shared<Services::WriteMarkerStore>(dataFolder.path());
    });
    RecordingUiServices ui;
    Services::RunningApplication application(services, ui);
    ConnectingPage page{QString()};
    // One spy for the whole test, so its count adds up: the appearing flow is the first signal and
    // the delete the second.
    QSignalSpy finished(&page, &ConnectingPage::flowFinished);
    page.OnAppearing();
    QVERIFY(!finished.isEmpty() || finished.wait(WaitTimeout));

    page.OnDeleteFirmwareClicked();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, WaitTimeout);

    // The question before the delete and the error. The text raised by the store has to reach the
    // user inside the second one.
    QCOMPARE(ui.dialogs.size(), 2);
    QCOMPARE(ui.dialogs.at(1).title, Lang::Error());
    QVERIFY(ui.dialogs.at(1).message.contains(QStringLiteral("read-only folder")));
    QCOMPARE(page.ViewModel().State(), State::WaitingForDevice);
    QVERIFY(page.control("DeleteButton")->Enabled());
    QVERIFY(page.control("ImportButton")->Enabled());
}

void tst_ConnectingPage::cancelIsNoError_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("backup") << "backup";
    QTest::newRow("write") << "write";
    QTest::newRow("download") << "download";
}

// Cancel stops the operation at the user's word: no error alert. A stopped write leaves the thermometer
// without complete firmware, which a warning tells.
void tst_ConnectingPage::cancelIsNoError() {
    QFETCH(QString, operation);
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    harness.ui.dialogs.clear();
    // Created after MakeReady, so the flows of appearing and probing are not counted and one
    // signal stands for the cancelled operation.
    QSignalSpy finished(harness.page.get(), &ConnectingPage::flowFinished);
    if (operation == "backup") {
        WorkflowPageHarness::SetDevice(Port, "fault.read_flash=hang");
        harness.page->OnDownloadFirmwareClicked();
    } else if (operation == "write") {
        WorkflowPageHarness::SetDevice(Port, "fault.write_flash=hang");
        harness.page->OnUploadFirmwareClicked();
    } else {
        harness.standIn.SetFault(QJsonObject{{"route", "latest"}, {"fault", "stall"}});
        harness.page->OnBackendFirmwareClicked();
    }
    QTRY_VERIFY_WITH_TIMEOUT(harness.Control("CancelButton").Visible(), WaitTimeout);
    // The page is busy before the tool process has started. Waiting for the command in the log
    // makes sure that Cancel meets a running tool; a download starts none and is covered by the
    // button alone.
    if (operation != "download")
        QTRY_VERIFY_WITH_TIMEOUT(
            harness.ToolCommands(Port).contains(operation == "backup" ? "read_flash" : "write_flash"),
            WaitTimeout);

    harness.page->OnCancelClicked();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, WaitTimeout);

    // Looks at the alerts alone, since the question before a write is among the dialogs as well.
    // Title and text are joined, so one comparison covers both.
    const QStringList alerts = [&] {
        QStringList shown;
        for (const auto& dialog : harness.ui.DialogsOf(QStringLiteral("alert")))
            shown.append(dialog.title + QStringLiteral(": ") + dialog.message);
        return shown;
    }();
    if (operation != "write") {
        QVERIFY2(alerts.isEmpty(), qPrintable(alerts.join(QLatin1Char('\n'))));
        return;
    }
    // Exactly one warning and no error beside it: the user asked for the stop but has to know what
    // state the device is left in.
    QCOMPARE(alerts, QStringList{Lang::WarningTitle() + QStringLiteral(": ") + Lang::FirmwareIncomplete()});
}

void tst_ConnectingPage::initialisesOnceAndLeavingCancels() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady());
    QSignalSpy refreshed(harness.page.get(), &ConnectingPage::stateRefreshed);
    QSignalSpy finished(harness.page.get(), &ConnectingPage::flowFinished);
    harness.page->OnAppearing();
    // The page has appeared once already inside MakeReady. A second appearance must start no flow
    // and not even refresh.
    QVERIFY(finished.isEmpty() && refreshed.isEmpty());

    WorkflowPageHarness::SetDevice(Port, "fault.read_flash=hang");
    harness.page->OnDownloadFirmwareClicked();
    QTRY_COMPARE_WITH_TIMEOUT(harness.Workflow().State(), State::BackingUp, WaitTimeout);
    // Leaves the page when the tool is surely running, so that it is the run that is cancelled and
    // not an operation still about to start.
    QTRY_VERIFY_WITH_TIMEOUT(harness.ToolCommands(Port).contains(QStringLiteral("read_flash")), WaitTimeout);
    const qsizetype dialogsBefore = harness.ui.dialogs.size();
    harness.page->OnDisappearing();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, WaitTimeout);
    // The tool run was cancelled: a failure result of the engine like any other, told on the status line.
    // The user asked for it by leaving: no alert.
    QCOMPARE(harness.Workflow().State(), State::Failed);
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), ConnectingPage::CancelledText);
    QCOMPARE(harness.ui.dialogs.size(), dialogsBefore);

    // Coming back refreshes and initialises nothing; the port watch ran on.
    refreshed.clear();
    harness.page->OnAppearing();
    QVERIFY(refreshed.isEmpty());
    // A newly plugged port still reaches the list, which proves that leaving the page cancelled
    // the operation but not the watch.
    harness.SetPorts({Port, QStringLiteral("/dev/ttySIM2")});
    QTRY_COMPARE_WITH_TIMEOUT(harness.Control("DevicePicker").Items().size(), 2, WaitTimeout);
}

void tst_ConnectingPage::retryScanMovesTheFocusToThePortEntry() {
    WorkflowPageHarness harness;
    // A plain object stands for the entry of the QML layout, which makes itself known to the page
    // through this property. The page merely passes it on to the focus service, so no real item is
    // needed.
    QObject entry;
    harness.page->setProperty("portNameEntryItem", QVariant::fromValue(&entry));
    harness.page->OnRetryScanClicked();
    QCOMPARE(harness.ui.focused, QList<QObject*>{&entry});
    QVERIFY(harness.ui.dialogs.isEmpty());
}

void tst_ConnectingPage::copyDiagnosticCopiesTheRedactedOutput() {
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady(Port, {"mac=24:6f:28:aa:bb:cc"}));
    harness.page->OnCopyDiagnosticClicked();
    QCOMPARE(harness.ui.clipboard, QStringList{harness.Workflow().Diagnostic()});
    // The simulated address is 24:6f:28:aa:bb:cc, so "28:aa" in the copied text would mean that
    // the tool's output left the page with the address unmasked.
    QVERIFY(!harness.ui.clipboard.front().contains(QStringLiteral("28:aa"), Qt::CaseInsensitive));
}

// Flash dumps may hold the thermometer's keys, markers and reports its MAC address and the owner's e-mail
// address: under the usual umask 022 every folder of the data folder is still 0700 and every file 0600,
// after a backup, an import, a download, a write whose report waits in the queue and a write that leaves
// its marker.
void tst_ConnectingPage::personalFilesAreTheUsersAlone() {
    // Set by the test itself, so the result does not depend on the shell that starts it. With a
    // mask such as 077 all files would come out private without the application doing anything.
    const mode_t earlierMask = ::umask(022);
    const auto restoreMask = qScopeGuard([earlierMask] { ::umask(earlierMask); });
    WorkflowPageHarness harness;
    // Refused with no later report taken: the report stays queued.
    harness.standIn.SetFault(QJsonObject{{"route", "reportUpload"}, {"fault", "status"}, {"status", 400}});
    QVERIFY(harness.MakeReady(Port, {"mac=24:6f:28:aa:bb:cc"}));

    QVERIFY(harness.RunFlow([&] { harness.page->OnDownloadFirmwareClicked(); }));
    harness.ui.pickerReplies.push_back(WriteImageFile(harness, QStringLiteral("own.bin")));
    QVERIFY(harness.RunFlow([&] { harness.page->OnImportClicked(); }));
    harness.PublishRelease(QStringLiteral("r-99"), QStringLiteral("99.0.0"), QByteArray(8192, '\x3C'));
    QVERIFY(harness.RunFlow([&] { harness.page->OnBackendFirmwareClicked(); }));
    const auto& packages = harness.Workflow().FirmwarePackages();
    const auto factory =
        std::find_if(packages.cbegin(), packages.cend(),
                     [](const Models::FirmwarePackage& package) { return package.IsFactory(); });
    // The download left its package selected, so the selection goes back to the factory package
    // before the write.
    harness.page->OnFirmwareSelectedIndexChanged(int(factory - packages.cbegin()));
    QVERIFY(harness.Workflow().SelectedFirmware()->IsFactory());
    QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));
    QCOMPARE(harness.Control("SuccessLabel").Visible(), true);
    // Built without a client, since it is only asked for the path of its file.
    const QString queueFile = Services::UploadReportQueue(nullptr, harness.DataFolder()).QueueFilePath();
    // The report goes out and is refused in the background, after the write's flow has ended, so
    // the file is polled until it has content.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(queueFile).size() > 2, WaitTimeout);
    WorkflowPageHarness::SetDevice(Port, QStringLiteral("fault.write_flash=md5_mismatch"));
    // After a successful write the device has to be probed again before another write is offered.
    // This second write fails its verification and leaves the marker behind.
    QVERIFY(harness.RunFlow([&] { harness.page->OnCheckConnectionClicked(); }));
    QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));

    const Services::FirmwareRepository store(WorkflowPageHarness::FactoryFolder(), harness.DataFolder());
    // The counts come before the check of the modes: if one of the operations had stored nothing,
    // an empty folder would pass as private and prove nothing.
    QCOMPARE(QDir(store.BackupsFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files).size(), 1);
    QCOMPARE(QDir(store.ImportsFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files).size(), 1);
    QCOMPARE(QDir(store.DownloadsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    QVERIFY(QFileInfo::exists(
        Services::WriteMarkerStore(harness.DataFolder()).MarkerPath(QStringLiteral("24:6f:28:aa:bb:cc"))));
    const QStringList exposed = EntriesNotPrivate(harness.DataFolder());
    QVERIFY2(exposed.isEmpty(), qPrintable(exposed.join(QLatin1Char('\n'))));
}

void tst_ConnectingPage::writeWhoseMarkerCannotBeKeptDoesNotStart_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("blocker");
    QTest::newRow("English, a file where the markers' folder belongs")
        << Services::AppPreferences::EnglishLanguageCode << "file for the folder";
    QTest::newRow("German, a link where the markers' folder belongs")
        << Services::AppPreferences::GermanLanguageCode << "link for the folder";
    QTest::newRow("Polish, a folder where the marker belongs")
        << Services::AppPreferences::PolishLanguageCode << "folder for the marker";
}

// A write cut off without its marker would leave a half-written thermometer that no later check notices: a
// write whose marker cannot be kept does not start, and the storage text names the markers' folder. Each
// blocker fails for root too. The MAC address is masked in the log, as wherever the application logs it.
void tst_ConnectingPage::writeWhoseMarkerCannotBeKeptDoesNotStart() {
    QFETCH(QString, language);
    QFETCH(QString, blocker);
    Resources::Strings::InterfaceLanguage::Switch(language);
    const auto english = qScopeGuard(
        [] { Resources::Strings::InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); });
    WorkflowPageHarness harness;
    QVERIFY(harness.MakeReady(Port, {"mac=24:6f:28:aa:bb:cc"}));
    // Gives the test the folder and marker path that the application uses, so that the blocker is
    // put in exactly that place.
    const Services::WriteMarkerStore markers(harness.DataFolder());
    const QString outside = harness.Path(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    if (blocker == QStringLiteral("file for the folder")) {
        // Opening creates the file, which is enough: no folder can be made under a name that a
        // file has taken.
        QFile file(markers.Folder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (blocker == QStringLiteral("link for the folder")) {
        QVERIFY(QFile::link(outside, markers.Folder()));
    } else {
        // mkpath makes a folder with the marker's own name, so the markers' folder is in order but
        // the marker file cannot be written.
        QVERIFY(QDir().mkpath(markers.MarkerPath(QStringLiteral("24:6f:28:aa:bb:cc"))));
    }
    const QString masked = Services::EspToolOutputParser::MaskMac(QStringLiteral("24:6f:28:aa:bb:cc"));
    // The expected warning must contain the masked address and must not contain the plain one,
    // with or without colons; the lookahead refuses such a line. Qt Test also fails the test when
    // no matching message arrives, so the line is required and not just tolerated.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^(?!.*(28:?aa|246f28)).*%1.*$").arg(QRegularExpression::escape(masked)),
            QRegularExpression::CaseInsensitiveOption));

    QVERIFY(harness.RunFlow([&] { harness.page->OnUploadFirmwareClicked(); }));

    QCOMPARE(harness.ui.dialogs.back().kind, QStringLiteral("alert"));
    QCOMPARE(harness.ui.dialogs.back().message,
             Lang::StorageError() + QStringLiteral("\n\n") + QDir::toNativeSeparators(markers.Folder()));
    // The log holds the commands of the probe but no write, so the device still has its old
    // firmware.
    QVERIFY(!harness.ToolCommands(Port).contains(QStringLiteral("write_flash")));
    QCOMPARE(harness.Workflow().State(), State::Failed);
    QCOMPARE(harness.Control("ConnectionStatusLabel").Text(), Lang::StorageError());
    QVERIFY(!harness.Control("SuccessLabel").Visible());
    // Nothing was written, so the warning about incomplete firmware would be false here.
    QVERIFY(!harness.Control("FirmwareIncompleteLabel").Visible());
    // In the row with the link, a marker written through it would turn up in this folder. It has
    // to stay empty, hidden entries aside; in the other rows it is not touched.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

// Supplies main with an application object, which event loop, timers and processes need. The
// include after it brings in the meta-object code for the test class, which is needed here because
// a Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ConnectingPage)
#include "tst_ConnectingPage.moc"
