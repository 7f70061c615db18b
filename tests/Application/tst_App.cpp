/*
 * Runs the application's window through GuiDriver and checks page navigation, dialogs, saving a
 * copy of a file, accessibility and the light or dark appearance. One temporary home serves the
 * whole run, and init clears the settings and the appearance variable before each test, which then
 * starts a GuiDriver of its own. A dialog test starts an asynchronous call of the shell, waits
 * until the dialog is open, answers it by key or click, and then waits for the outcome that Keep
 * or KeepDone records. Files written to the shared home outlive their test, so a new test needs
 * file names that no other test relies on.
 */
#include "Application/App.h"
#include "Application/AppShell.h"
#include "Resources/Strings/Lang.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/EventLoopChecker.h"
#include "Support/FileSizeLimit.h"
#include "Support/GuiDriver.h"
#include "Support/QmlPageHarness.h"
#include "Support/TaskWaiter.h"

#include "LiveAppearance.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using Tarnwick::App;
using Tarnwick::Resources::Strings::Lang;
using Tarnwick::Services::ApplicationIdentity;
using Tarnwick::Services::AppPreferences;
using Tarnwick::Services::PageKind;
using Tarnwick::Tests::EventLoopChecker;
using Tarnwick::Tests::FileSizeLimit;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::TaskWaiter;

namespace {

// Starts a task and keeps its outcome for QTRY_ checks.
template <typename T>
struct Outcome {
    // Empty until the task has finished, which tells a question not yet answered from one answered
    // with false.
    std::optional<T> value;
};

// The outcome is held by reference and written when the task ends, so it must outlive the
// coroutine. Callers declare it before the task they get back and keep that task in a local
// variable while they wait.
template <typename T>
QCoro::Task<void> Keep(QCoro::Task<T> task, Outcome<T>& outcome) {
    // The assignment comes after the await, so a task that ends in an exception leaves the value
    // empty.
    outcome.value = co_await std::move(task);
}

// The counterpart of Keep for tasks without a result: there is no std::optional<void>, so a flag
// reports the end. The flag has to outlive the coroutine in the same way.
QCoro::Task<void> KeepDone(QCoro::Task<void> task, bool& done) {
    co_await std::move(task);
    done = true;
}

// A failed check returns from this helper only: the test is marked as failed, but its caller runs
// on.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // This compares what the file object accepted; the rest of its buffer reaches the disk when
    // the object closes the file at the end of the function.
    QCOMPARE(file.write(content), content.size());
}

// A file that cannot be opened reads as empty. That lets QTRY_COMPARE poll for a file that does
// not exist yet, but an empty file looks the same as a missing one.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that no two offsets of a short copy share by chance.
QByteArray Patterned(int size) {
    // The value rises by 7 per byte and by one more for each 256 bytes. Index 0 gives 0, while
    // index 256 gives 1792 + 1 = 1793, whose low byte is 1. Without the second term each block of
    // 256 bytes would equal the one before, and a copy with a block missing or swapped could go
    // unnoticed.
    QByteArray content(size, '\0');
    for (int index = 0; index < size; ++index)
        content[index] = char(index * 7 + index / 256);
    return content;
}

// The name field of the save dialog that is open now, or nullptr.
QQuickItem* OpenSaveDialogNameField(QQuickWindow* window) {
    // More than one field may carry this name, so a hidden one is passed over and the first
    // visible one is taken.
    for (QQuickItem* field : window->findChildren<QQuickItem*>(QStringLiteral("fileNameTextField")))
        if (field->isVisible())
            return field;
    // OpenSaveDialog polls this function and reads nullptr as "not open yet".
    return nullptr;
}

// Qt's own dialog (QQuickFileDialogImpl) around its name field.
QObject* FileDialogOf(QQuickItem* nameField) {
    // Climbs the QObject parents and compares the class by name, so no private Qt header is
    // needed. A null field, or a chain without such a dialog, gives nullptr.
    QObject* dialog = nameField;
    while (dialog != nullptr && !dialog->inherits("QQuickFileDialogImpl"))
        dialog = dialog->parent();
    return dialog;
}

// The dialog's accept button: its button box holds it (Qt 6.4 labels it "Open" in this mode too, unless the
// dialog names it) and Cancel.
QQuickItem* AcceptButtonOf(QObject* fileDialog) {
    // The dialog must not be null. Only visible buttons inside a button box count, and Cancel is
    // told apart by its label, so the search relies on that label being in English.
    for (QQuickItem* box : fileDialog->findChildren<QQuickItem*>())
        if (box->inherits("QQuickDialogButtonBox"))
            for (QQuickItem* button : box->findChildren<QQuickItem*>())
                if (button->inherits("QQuickAbstractButton") && button->isVisible() &&
                    button->property("text").toString() != QStringLiteral("Cancel"))
                    return button;
    // SaveAs turns this into false, so the test fails at its own check instead of on a null
    // button.
    return nullptr;
}

// An empty string means that no alert is open. An open alert must contain an item named
// MessageDialogText, as the result of the search is used unchecked.
QString AlertText(const GuiDriver& gui) {
    QObject* alert = gui.OpenDialog(QStringLiteral("MessageDialog"));
    return alert
               ? alert->findChild<QObject*>(QStringLiteral("MessageDialogText"))->property("text").toString()
               : QString();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, takes the rows of a test from
// the slot of the same name ending in _data, and calls init before each row.
class tst_App : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstPageIsTheLanguagePageWhateverIsStored_data();
    void firstPageIsTheLanguagePageWhateverIsStored();
    void backPopsToThePageBelowAndDestroysThePoppedPage_data();
    void backPopsToThePageBelowAndDestroysThePoppedPage();
    void backOnTheFirstPageKeepsIt();
    void escapeWithADialogOpenClosesOnlyTheDialog();
    void messageDialogsAnswerEnterEscapeAndTheirButtons_data();
    void messageDialogsAnswerEnterEscapeAndTheirButtons();
    void shareDialogCompletesWhenClosed();
    void cancelledFilePickerGivesNoFile();
    void savedCopyReplacesAFileOfTheSameName();
    void failedCopyKeepsTheFileThereAndSaysSo();
    void copySavedFromTheShareDialogHasTheSameBytes();
    void returnInTheNameFieldSavesTheCopy_data();
    void returnInTheNameFieldSavesTheCopy();
    void saveDialogOpensInTheLastFolderAndTakesATypedPath();
    void onlyARegularFileIsCopied_data();
    void onlyARegularFileIsCopied();
    void savingACopyLeavesTheEventLoopTurning();
    void disabledButtonIgnoresItsAccessiblePress();
    void progressBarOffersItsProgressAsAValueItKeeps_data();
    void progressBarOffersItsProgressAsAValueItKeeps();
    void keyThatClosesAnAlertEndsInIt();
    void dialogScreenshotsInBothAppearances_data();
    void dialogScreenshotsInBothAppearances();
    void dialogTitleFollowsAChangeOfAppearance();
    void appearanceOverrideReachesTheWindow_data();
    void appearanceOverrideReachesTheWindow();

private:
    // Share dialog open: presses its "Save a copy…" and waits for Qt's save dialog; its name field, or
    // nullptr.
    static QQuickItem* OpenSaveDialog(GuiDriver& gui);
    // Types the name (a plain name, or a path) into the save dialog's name field and presses its Save button.
    static bool SaveAs(GuiDriver& gui, QQuickItem* nameField, const QString& name);

    // Shared by all tests and deleted with its content when the test object is destroyed.
    QTemporaryDir home_;
};

// Runs once before the first test. The order matters: the home is redirected to the temporary
// directory before the identity is set and before init touches the settings for the first time.
void tst_App::initTestCase() {
    QVERIFY(home_.isValid());
    GuiDriver::IsolateHome(home_.path());
    // A QSettings object made without arguments finds its store by the application's organisation
    // and name, so the identity has to be in place before init clears that store.
    App::SetApplicationIdentity();
}

// Cleans up before a test and not after it, so what a failed test left behind is removed as well.
void tst_App::init() {
    // The appearance tests set this variable and leave it set; without this line the next window
    // would start with their override.
    qunsetenv("TARNWICK_APPEARANCE");
    QSettings().clear();
}

// The two rows are the ends of the range: a first start, and a user who has been through language,
// legal terms and registration.
void tst_App::firstPageIsTheLanguagePageWhateverIsStored_data() {
    QTest::addColumn<bool>("storeProgress");
    QTest::newRow("nothing stored") << false;
    QTest::newRow("language, legal terms and e-mail stored") << true;
}

void tst_App::firstPageIsTheLanguagePageWhateverIsStored() {
    QFETCH(bool, storeProgress);
    // The preferences are written before Start, so that they are already there when the window
    // chooses its first page.
    if (storeProgress) {
        AppPreferences::Set(AppPreferences::AppLanguageKey, AppPreferences::GermanLanguageCode);
        AppPreferences::Set(AppPreferences::LegalAcceptedKey, AppPreferences::LegalAcceptedMarker);
        AppPreferences::Set(AppPreferences::RegisteredNameKey, QStringLiteral("Anna Nowak"));
        AppPreferences::Set(AppPreferences::RegisteredEmailKey, QStringLiteral("anna@example.com"));
    }
    GuiDriver gui;
    QVERIFY(gui.Start());
    QCOMPARE(gui.Window()->title(), ApplicationIdentity::Title);
    // A depth of 1 shows that the stored progress did not put a further page on top of the first.
    QCOMPARE(gui.Depth(), 1);
    QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
}

// The gesture strings select a branch in the test. The last else takes whatever is not matched, so
// a new row needs a branch of its own or it will run as the mouse gesture.
void tst_App::backPopsToThePageBelowAndDestroysThePoppedPage_data() {
    QTest::addColumn<QString>("gesture");
    QTest::newRow("back button") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Alt+Left") << QStringLiteral("alt-left");
    QTest::newRow("mouse back button") << QStringLiteral("mouse");
}

// Pushes a second page, goes back by the gesture of the row and expects the first page on top
// again with the pushed one deleted.
void tst_App::backPopsToThePageBelowAndDestroysThePoppedPage() {
    QFETCH(QString, gesture);
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    gui.Application().Shell().PushPage(PageKind::Registration);
    QTRY_COMPARE(gui.Depth(), 2);
    QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
    // QPointer turns null when its object is destroyed, which tells a deleted page from one that
    // was merely taken off the stack and kept in memory.
    QPointer<QQuickItem> pushed = gui.TopPage();

    if (gesture == QLatin1String("button")) {
        QVERIFY(gui.Click(window->findChild<QQuickItem*>(QStringLiteral("BackButton")),
                          QStringLiteral("BackButton")));
    } else if (gesture == QLatin1String("escape")) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else if (gesture == QLatin1String("alt-left")) {
        QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
    } else {
        // The click lands in the middle of the window, away from the page's own back button,
        // because the mouse button should work wherever the pointer is.
        QTest::mouseClick(window, Qt::BackButton, Qt::NoModifier,
                          QPoint(window->width() / 2, window->height() / 2));
    }

    QTRY_COMPARE(gui.Depth(), 1);
    QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
    // Polled, because the page may be deleted a little later than the depth changes.
    QTRY_VERIFY(pushed.isNull());
}

// Sends two of the back gestures to a stack with a single page, which must stay as it is.
void tst_App::backOnTheFirstPageKeepsIt() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    QPointer<QQuickItem> first = gui.TopPage();
    QTest::keyClick(gui.Window(), Qt::Key_Escape);
    QTest::keyClick(gui.Window(), Qt::Key_Left, Qt::AltModifier);
    // No change is expected, so there is no condition to wait for. One pass over the pending
    // events gives a wrong pop the chance to happen before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(gui.Depth(), 1);
    // The depth alone would not notice if the first page had been replaced by another.
    QVERIFY(!first.isNull());
}

// Checks that Escape goes to the dialog first and does not reach the page below as a back gesture.
void tst_App::escapeWithADialogOpenClosesOnlyTheDialog() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    // The second page gives a stray Escape something to pop. On the first page the depth would
    // stay at 1 either way and the test would prove nothing.
    gui.Application().Shell().PushPage(PageKind::Registration);
    QTRY_COMPARE(gui.Depth(), 2);
    Outcome<bool> confirmed;
    // The coroutine stops at the open question and hands control back, so the test can go on and
    // press the key while the task is pending.
    auto running = Keep(
        gui.Application().Shell().ShowConfirmationAsync(QStringLiteral("Leave?"), QStringLiteral("Sure?"),
                                                        QStringLiteral("Leave"), QStringLiteral("Stay")),
        confirmed);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));

    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(confirmed.value.has_value());
    // Escape counts as the refusing answer, the same as the button labelled Stay.
    QCOMPARE(*confirmed.value, false);
    QCOMPARE(gui.Depth(), 2);
}

// The accepted column is compared only for a confirmation. An alert returns nothing, so its rows
// check that the call completes and the dialog goes away.
void tst_App::messageDialogsAnswerEnterEscapeAndTheirButtons_data() {
    QTest::addColumn<bool>("confirmation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("alert closed by Enter") << false << QStringLiteral("enter") << true;
    QTest::newRow("alert closed by Escape") << false << QStringLiteral("escape") << false;
    QTest::newRow("alert closed by its button") << false << QStringLiteral("accept-button") << true;
    QTest::newRow("confirmation accepted by Enter") << true << QStringLiteral("enter") << true;
    QTest::newRow("confirmation cancelled by Escape") << true << QStringLiteral("escape") << false;
    QTest::newRow("confirmation accepted by its button") << true << QStringLiteral("accept-button") << true;
    QTest::newRow("confirmation cancelled by its button") << true << QStringLiteral("cancel-button") << false;
}

// One body serves both kinds of dialog: it opens the one the row asks for, answers it, and then
// looks at the outcome that belongs to it.
void tst_App::messageDialogsAnswerEnterEscapeAndTheirButtons() {
    QFETCH(bool, confirmation);
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();

    Outcome<bool> confirmed;
    bool alertDone = false;
    // Keep and KeepDone both return a Task<void>, so one variable can hold either. Only the
    // outcome passed to the chosen one is ever filled.
    auto running =
        confirmation ? Keep(gui.Application().Shell().ShowConfirmationAsync(
                                QStringLiteral("Delete?"), QStringLiteral("Really?"),
                                QStringLiteral("Delete"), QStringLiteral("Keep")),
                            confirmed)
                     : KeepDone(gui.Application().Shell().ShowAlertAsync(
                                    QStringLiteral("Done"), QStringLiteral("Written."), QStringLiteral("OK")),
                                alertDone);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
    // Fetched again after the wait, because QTRY_VERIFY gives no value back.
    QObject* dialog = gui.OpenDialog(QStringLiteral("MessageDialog"));
    QCOMPARE(dialog->property("title").toString(),
             confirmation ? QStringLiteral("Delete?") : QStringLiteral("Done"));
    auto* cancelButton = dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogCancelButton"));
    // The cancel button exists in both kinds of dialog and is merely hidden in an alert, which has
    // nothing to refuse.
    QCOMPARE(cancelButton->isVisible(), confirmation);

    // Keys go to the window and not to a button, so they reach whatever has the focus, as they
    // would for a user.
    if (answer == QLatin1String("enter"))
        QTest::keyClick(window, Qt::Key_Return);
    else if (answer == QLatin1String("escape"))
        QTest::keyClick(window, Qt::Key_Escape);
    else if (answer == QLatin1String("accept-button"))
        QVERIFY(gui.Click(dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton")),
                          QStringLiteral("MessageDialogAcceptButton")));
    else
        QVERIFY(gui.Click(cancelButton, QStringLiteral("MessageDialogCancelButton")));

    if (confirmation) {
        QTRY_VERIFY(confirmed.value.has_value());
        QCOMPARE(*confirmed.value, accepted);
    } else {
        QTRY_VERIFY(alertDone);
    }
    // The call may complete before the dialog has left the screen, so its closing is awaited
    // separately.
    QTRY_VERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
    // The answering key or click must not have changed the page stack as well.
    QCOMPARE(gui.Depth(), 1);
}

// The task of the share dialog ends when the dialog is closed, whether or not anything was saved
// from it.
void tst_App::shareDialogCompletesWhenClosed() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    bool done = false;
    // The path names a file that is never written: opening and closing the dialog must not depend
    // on it, and this test does not press the buttons.
    auto running = KeepDone(gui.Application().Shell().ShareFileAsync(QStringLiteral("Backup"),
                                                                     home_.filePath(QStringLiteral("a.bin"))),
                            done);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    QObject* dialog = gui.OpenDialog(QStringLiteral("ShareDialog"));
    QVERIFY(dialog->findChild<QQuickItem*>(QStringLiteral("ShareSaveCopyButton")));
    QVERIFY(dialog->findChild<QQuickItem*>(QStringLiteral("ShareShowInFolderButton")));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(done);
}

void tst_App::cancelledFilePickerGivesNoFile() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    // There are two levels here. The outer optional is empty while the picker is open; the inner
    // one is empty when the picker was closed without a choice.
    Outcome<std::optional<QString>> picked;
    auto running = Keep(gui.Application().Shell().PickFileAsync(QStringLiteral("Firmware"),
                                                                {QStringLiteral("Firmware (*.bin)")}),
                        picked);
    // Gives events queued by the call a turn, and then waits for an item with focus, so that
    // Escape has a receiver.
    QTest::qWait(0);
    QTRY_VERIFY(gui.Window()->activeFocusItem() != nullptr);
    QTest::keyClick(gui.Window(), Qt::Key_Escape);
    QTRY_VERIFY(picked.value.has_value());
    QCOMPARE(*picked.value, std::nullopt);
}

// Calls the copy directly, without dialogs: first onto a file with other content, then onto the
// source itself.
void tst_App::savedCopyReplacesAFileOfTheSameName() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    const QString source = home_.filePath(QStringLiteral("backup.bin"));
    const QString target = home_.filePath(QStringLiteral("copy.bin"));
    WriteFile(source, "new");
    WriteFile(target, "old");
    auto& shell = gui.Application().Shell();
    QVERIFY(TaskWaiter::Wait(shell.SaveCopyAsync(source, QUrl::fromLocalFile(target))));
    QCOMPARE(ReadFile(target), QByteArray("new"));
    // Copying a file onto itself has to be refused with the content intact. A copy that emptied
    // its target before reading would destroy the source here.
    QVERIFY(!TaskWaiter::Wait(shell.SaveCopyAsync(source, QUrl::fromLocalFile(source))));
    QCOMPARE(ReadFile(source), QByteArray("new"));
}

// A copy that cannot be completed (the disk is full) leaves the file of the same name as it was, and the user
// is told so; where there was none, nothing is left and the user is not told of one.
void tst_App::failedCopyKeepsTheFileThereAndSaysSo() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    const QString source = home_.filePath(QStringLiteral("large-backup.bin"));
    // 300000 bytes stand against the limit of 100000 set below, so the copy breaks off with part
    // of the data written, which is the case where leftovers could remain.
    WriteFile(source, Patterned(300000));
    const QString kept = home_.filePath(QStringLiteral("kept.bin"));
    WriteFile(kept, "old");
    const QString fresh = home_.filePath(QStringLiteral("fresh.bin"));
    auto& shell = gui.Application().Shell();

    // Each target goes with the text expected for it, since the two messages differ in whether a
    // file of that name was there before.
    for (const auto& [target, text] :
         {std::pair{kept, Lang::SaveCopyFailed()}, std::pair{fresh, Lang::SaveCopyNotSaved()}}) {
        bool copied = true;
        {
            // The limit ends with this block, before the alert is shown and the files are read, so
            // it affects no other write of the test process.
            const FileSizeLimit fullDisk(100000);
            copied = TaskWaiter::Wait(shell.SaveCopyAsync(source, QUrl::fromLocalFile(target)));
        }
        QVERIFY(!copied);
        QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
        QCOMPARE(AlertText(gui), text);
        // The alert of the first round has to be gone before the second, or the next check would
        // find the old alert and its text.
        QTest::keyClick(gui.Window(), Qt::Key_Escape);
        QTRY_VERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
    }
    QCOMPARE(ReadFile(kept), QByteArray("old"));
    // The trailing asterisks and the Hidden filter bring in temporary files as well, such as
    // kept.bin with a suffix. The list must hold kept.bin alone: no partial copy beside it and no
    // fresh.bin.
    QCOMPARE(QDir(home_.path())
                 .entryList({QStringLiteral("kept.bin*"), QStringLiteral("fresh.bin*")},
                            QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.bin")});
}

// Works in steps that each depend on the one before: press the button, wait for a visible name
// field, wait until its dialog is fully open, and wait until the field has stopped moving. A step
// that fails or takes longer than StepTimeout ends in nullptr.
QQuickItem* tst_App::OpenSaveDialog(GuiDriver& gui) {
    QObject* share = gui.OpenDialog(QStringLiteral("ShareDialog"));
    if (share == nullptr || !gui.Click(share->findChild<QQuickItem*>(QStringLiteral("ShareSaveCopyButton")),
                                       QStringLiteral("ShareSaveCopyButton")))
        return nullptr;
    QQuickItem* nameField = nullptr;
    // The condition also stores what it finds, so the field is at hand once the wait succeeds.
    if (!QTest::qWaitFor([&] { return (nameField = OpenSaveDialogNameField(gui.Window())) != nullptr; },
                         GuiDriver::StepTimeout))
        return nullptr;
    QObject* fileDialog = FileDialogOf(nameField);
    // A visible field is not enough: a Qt Quick popup reports opened only after its opening
    // transition has finished.
    if (fileDialog == nullptr ||
        !QTest::qWaitFor([&] { return fileDialog->property("opened").toBool(); }, GuiDriver::StepTimeout))
        return nullptr;
    // A click is aimed at the item's position, so the field is handed out only when that position
    // is final.
    return gui.WaitUntilAtRest(nameField) ? nameField : nullptr;
}

// Expects a field from OpenSaveDialog. True means only that the button was clicked; the copy
// follows later, so callers poll for the file.
bool tst_App::SaveAs(GuiDriver& gui, QQuickItem* nameField, const QString& name) {
    nameField->setProperty("text", name);
    // Setting the property from code does not emit this signal, unlike finishing an edit by hand,
    // so it is sent here to let the dialog take the name over.
    QMetaObject::invokeMethod(nameField, "editingFinished");
    QQuickItem* saveButton = AcceptButtonOf(FileDialogOf(nameField));
    return saveButton && gui.Click(saveButton, QStringLiteral("the file dialog's accept button"));
}

// The whole way a user takes: the share dialog's "Save a copy…", the file dialog, a name, its Save button.
void tst_App::copySavedFromTheShareDialogHasTheSameBytes() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    const QString source = home_.filePath(QStringLiteral("backup-share.bin"));
    // Large and patterned, so that a missing, repeated or shifted part shows in the comparison of
    // the bytes.
    const QByteArray content = Patterned(300000);
    WriteFile(source, content);
    const QString folder = home_.filePath(QStringLiteral("saved"));
    // The folder is created before the dialog is pointed at it.
    QVERIFY(QDir().mkpath(folder));

    bool shared = false;
    auto sharing =
        KeepDone(gui.Application().Shell().ShareFileAsync(QStringLiteral("Backup"), source), shared);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    QQuickItem* nameField = OpenSaveDialog(gui);
    QVERIFY(nameField);
    // Leads the dialog away from the folder it opened in, so the test also shows that the copy
    // follows the folder chosen there.
    FileDialogOf(nameField)->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    // The name is entered here for the screenshot, which should show the dialog filled in. SaveAs
    // enters it again before it presses the button.
    nameField->setProperty("text", QStringLiteral("copy.bin"));
    QMetaObject::invokeMethod(nameField, "editingFinished");
    QVERIFY(gui.WaitUntilAtRest(nameField));
    QVERIFY(!gui.SaveScreenshot(QStringLiteral("dialog-save-copy")).isEmpty());
    QVERIFY(SaveAs(gui, nameField, QStringLiteral("copy.bin")));

    const QString target = QDir(folder).filePath(QStringLiteral("copy.bin"));
    // Waiting for the file to exist first separates "nothing was saved" from "saved with wrong
    // bytes" when the test fails.
    QTRY_VERIFY(QFile::exists(target));
    QTRY_COMPARE(ReadFile(target), content);
    QVERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
    // Saving leaves the share dialog open, so another copy could be made from it. Its task ends
    // only with the Escape below.
    QVERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(shared);
}

// The keys travel as int, the type of the column, and are turned back into Qt::Key where they are
// pressed.
void tst_App::returnInTheNameFieldSavesTheCopy_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// A name typed into the save dialog's field and Return (or the keypad's Enter) saves the copy, as the Save
// button does.
void tst_App::returnInTheNameFieldSavesTheCopy() {
    QFETCH(int, key);
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    const QString source = home_.filePath(QStringLiteral("backup-return.bin"));
    WriteFile(source, Patterned(4000));
    // The number of the key gives each row a folder of its own. In a shared one, typed.bin from
    // the Return row would let the Enter row pass without saving anything.
    const QString folder = home_.filePath(QStringLiteral("saved by key %1").arg(key));
    QVERIFY(QDir().mkpath(folder));

    bool shared = false;
    auto sharing =
        KeepDone(gui.Application().Shell().ShareFileAsync(QStringLiteral("Backup"), source), shared);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    QQuickItem* nameField = OpenSaveDialog(gui);
    QVERIFY(nameField);
    QObject* fileDialog = FileDialogOf(nameField);
    fileDialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    // The field gets its focus by a real click and its text by single key presses, unlike in
    // SaveAs, since this test is about the keyboard.
    QVERIFY(gui.Click(nameField, QStringLiteral("the save dialog's name field")));
    QTRY_VERIFY(nameField->hasActiveFocus());
    // Ctrl+A selects the proposed name, so the first letter replaces it. Otherwise the letters
    // would be added to that name and the copy would be called something else.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const char letter : QByteArrayLiteral("typed.bin"))
        QTest::keyClick(window, letter);
    // No editingFinished is sent by hand here: the key alone has to hand over the name and save.
    QTest::keyClick(window, Qt::Key(key));

    // Reads as empty until the file is there, so this one check waits both for the copy to appear
    // and for it to be complete.
    QTRY_COMPARE(ReadFile(QDir(folder).filePath(QStringLiteral("typed.bin"))), Patterned(4000));
    // The key must close the save dialog, yet leave the share dialog behind it open.
    QTRY_VERIFY(!fileDialog->property("visible").toBool());
    QVERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(shared);
}

// The save dialog opens in the folder the last copy went to, with the shared file's name; a full path typed
// as the name is where the copy goes.
void tst_App::saveDialogOpensInTheLastFolderAndTakesATypedPath() {
    // Three saves follow one another: a plain name in a chosen folder, a full path from the same
    // share dialog, and a second file in a new share dialog. Each one checks where the save before
    // it has led the dialog.
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    const QString first = home_.filePath(QStringLiteral("store/first-backup.bin"));
    const QString second = home_.filePath(QStringLiteral("store/second-backup.bin"));
    const QString chosen = home_.filePath(QStringLiteral("chosen folder"));
    const QString typed = home_.filePath(QStringLiteral("typed folder"));
    // The sources lie in a folder of their own, apart from both destinations, so a dialog that
    // opened beside the source would be noticed.
    for (const QString& folder : {QFileInfo(first).path(), chosen, typed})
        QVERIFY(QDir().mkpath(folder));
    // The different lengths, 5000 and 7000 bytes, show which of the two files was copied.
    WriteFile(first, Patterned(5000));
    WriteFile(second, Patterned(7000));
    auto& shell = gui.Application().Shell();

    bool shared = false;
    auto sharing = KeepDone(shell.ShareFileAsync(QStringLiteral("Backup"), first), shared);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    QQuickItem* nameField = OpenSaveDialog(gui);
    QVERIFY(nameField);
    FileDialogOf(nameField)->setProperty("currentFolder", QUrl::fromLocalFile(chosen));
    QVERIFY(SaveAs(gui, nameField, QStringLiteral("copy.bin")));
    QTRY_COMPARE(ReadFile(QDir(chosen).filePath(QStringLiteral("copy.bin"))), Patterned(5000));
    // The copy is done once the window has heard of it, a moment after the file is complete.
    QTRY_COMPARE(shell.copyTarget(QStringLiteral("next.bin")),
                 QUrl::fromLocalFile(QDir(chosen).filePath(QStringLiteral("next.bin"))));

    // The share dialog is still open from the first save, so its button can be pressed once more.
    nameField = OpenSaveDialog(gui);
    QVERIFY(nameField);
    QCOMPARE(FileDialogOf(nameField)->property("currentFolder").toUrl(), QUrl::fromLocalFile(chosen));
    // The proposal is the source's name again and not copy.bin: the folder is remembered, the name
    // typed last is not.
    QCOMPARE(nameField->property("text").toString(), QFileInfo(first).fileName());
    // The dialog still stands in the chosen folder while the path leads to the typed one, so the
    // file can arrive there only if the path overrides the folder.
    const QString typedPath = QDir(typed).filePath(QStringLiteral("typed.bin"));
    QVERIFY(SaveAs(gui, nameField, typedPath));
    QTRY_COMPARE(ReadFile(typedPath), Patterned(5000));
    // A name that has not been used shows the remembered folder by itself. This must have changed
    // before the next dialog is opened, or that dialog could still start in the old one.
    QTRY_COMPARE(shell.copyTarget(QStringLiteral("next.bin")),
                 QUrl::fromLocalFile(QDir(typed).filePath(QStringLiteral("next.bin"))));
    QVERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(shared);

    // The first task has ended by now, so its flag and variable can be used again. Without the
    // reset, the last wait would succeed at once.
    shared = false;
    sharing = KeepDone(shell.ShareFileAsync(QStringLiteral("Backup"), second), shared);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    nameField = OpenSaveDialog(gui);
    QVERIFY(nameField);
    // Another file in a new share dialog still starts in the typed folder, so the memory belongs
    // neither to one file nor to one dialog.
    QCOMPARE(FileDialogOf(nameField)->property("currentFolder").toUrl(), QUrl::fromLocalFile(typed));
    QCOMPARE(nameField->property("text").toString(), QFileInfo(second).fileName());
    QVERIFY(SaveAs(gui, nameField, QFileInfo(second).fileName()));
    QTRY_COMPARE(ReadFile(QDir(typed).filePath(QFileInfo(second).fileName())), Patterned(7000));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(shared);
}

// A file of the list that was swapped for anything but a regular file of its own is never copied: not what a
// link leads to (another user's secrets, a device without end), and not a FIFO, which would wait for ever.
void tst_App::onlyARegularFileIsCopied_data() {
    // Each row names what stands at the source path when the copy starts.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a file") << "link to a file";
    QTest::newRow("link to a device") << "link to a device";
    QTest::newRow("folder") << "folder";
    // Matches no branch of the test, so nothing is created at the source path.
    QTest::newRow("gone") << "gone";
}

void tst_App::onlyARegularFileIsCopied() {
    QFETCH(QString, kind);
    GuiDriver gui;
    QVERIFY(gui.Start());
    // A directory for each row, so that the source path is free for the next kind and no copy.bin
    // from an earlier row can be mistaken for a new one.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("backup.bin"));
    const QString secret = folder.filePath(QStringLiteral("secret"));
    WriteFile(secret, "secret");
    // The checks inside the branches make sure that the special file was really created; otherwise
    // the copy would be refused merely because the source is missing.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    else if (kind == QLatin1String("link to a file"))
        QVERIFY(QFile::link(secret, source));
    else if (kind == QLatin1String("link to a device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), source));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(source));
    const QString target = folder.filePath(QStringLiteral("copy.bin"));

    bool copied = true;
    {
        // A copy of the device could only end at the limit.
        const FileSizeLimit limit(1 << 20);
        // Wait comes back only when the copy has ended, so a FIFO that was opened for reading
        // without a writer would show up here as a hang or a timeout.
        copied =
            TaskWaiter::Wait(gui.Application().Shell().SaveCopyAsync(source, QUrl::fromLocalFile(target)));
    }

    QVERIFY(!copied);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
    // The five kinds share one message, which differs from the texts for a copy that broke off
    // while writing.
    QCOMPARE(AlertText(gui), Lang::SaveCopySourceRefused());
    // AllEntries with Hidden covers folders and temporary files too. An empty list means that the
    // source was refused before anything was left at the target.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("copy.bin*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    QTest::keyClick(gui.Window(), Qt::Key_Escape);
    QTRY_VERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
}

// The copy, up to the largest flash dump, runs on the thread pool: the window's event loop turns meanwhile.
void tst_App::savingACopyLeavesTheEventLoopTurning() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    const QString source = home_.filePath(QStringLiteral("flash-dump.bin"));
    // 16 << 20 is 16777216 bytes, enough to keep the copy busy for a while, so that turns of the
    // event loop can be counted during it.
    WriteFile(source, QByteArray(16 << 20, 'd'));
    const QString target = home_.filePath(QStringLiteral("flash-dump-copy.bin"));

    EventLoopChecker checker;
    // The checker wraps the task of the copy, and the waiter drives the wrapped task, so the
    // counting covers just the time of the copy.
    const bool copied = TaskWaiter::Wait(
        checker.Await(gui.Application().Shell().SaveCopyAsync(source, QUrl::fromLocalFile(target))));

    QVERIFY(copied);
    // The number of turns depends on the speed of the machine, so only zero counts as a failure:
    // it would mean that the copy had blocked the loop.
    QVERIFY(checker.TurnsDuringAwait() > 0);
    QCOMPARE(QFileInfo(target).size(), qint64(16 << 20));
}

// A grey button reports itself disabled over the accessibility interface, and its press does nothing:
// neither the interface's action nor the press signal the screen reader bridge emits. An enabled one still
// answers.
void tst_App::disabledButtonIgnoresItsAccessiblePress() {
    // Uses two buttons of one page: the disabled one must ignore each way of pressing it, and the
    // enabled one must still answer the same call.
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    // Without a screen reader Qt may leave its accessibility support inactive, so the test
    // switches it on before it asks for interfaces.
    QAccessible::setActive(true);
    gui.Application().Shell().PushPage(PageKind::Connecting);
    QTRY_COMPARE(gui.Depth(), 2);
    auto* write = window->findChild<QQuickItem*>(QStringLiteral("UploadButton"));
    auto* retry = window->findChild<QQuickItem*>(QStringLiteral("RetryScanButton"));
    QVERIFY(write && retry);
    // The status label is empty until the page has something to report, so its first text serves
    // as the sign that the page is set up and the button state can be judged.
    QTRY_VERIFY(!window->findChild<QObject*>(QStringLiteral("ConnectionStatusLabel"))
                     ->property("text")
                     .toString()
                     .isEmpty());
    QVERIFY(!write->isEnabled());

    QAccessibleInterface* writeAccess = QAccessible::queryAccessibleInterface(write);
    QVERIFY(writeAccess);
    QCOMPARE(writeAccess->role(), QAccessible::Button);
    QVERIFY(writeAccess->state().disabled);
    QVERIFY(writeAccess->actionInterface());
    // The empty list hides the press from a client that asks first. The call below covers a client
    // that presses without asking.
    QCOMPARE(writeAccess->actionInterface()->actionNames(), QStringList());
    writeAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QObject* attached = nullptr;
    // The attached Accessible object has no public C++ type, so it is found among the button's
    // children by its class name.
    for (QObject* child : write->children())
        if (child->inherits("QQuickAccessibleAttached"))
            attached = child;
    QVERIFY(attached);
    // Emits the signal directly, past the action interface, as the second way by which a press can
    // arrive.
    QVERIFY(QMetaObject::invokeMethod(attached, "pressAction"));
    QCoreApplication::processEvents();
    // An alert would be the sign of a press that got through. Nothing should happen, so pending
    // events are handled once and the check is made without waiting.
    QVERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));

    // The counter-check: the interface reports and performs a press on an enabled button, so the
    // silence above comes from the disabled state.
    QAccessibleInterface* retryAccess = QAccessible::queryAccessibleInterface(retry);
    QVERIFY(!retryAccess->state().disabled);
    QVERIFY(
        retryAccess->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    retryAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The focus in the port field is the visible effect of the retry button, and shows that its
    // press was carried out.
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("PortNameEntry"))->hasActiveFocus());
    QAccessible::setActive(false);
}

// The fractions are what the bar itself holds, from 0 to 1; the percentages are what a screen
// reader should be told.
void tst_App::progressBarOffersItsProgressAsAValueItKeeps_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("percent");
    const QString backup = QStringLiteral("BackupProgressBar");
    const QString write = QStringLiteral("FlashProgressBar");
    QTest::newRow("backup not begun") << backup << 0.0 << 0.0;
    // 0.004 is 0.4 percent and rounds to 0, so a bar that has barely started still reads as 0.
    QTest::newRow("backup under half a percent") << backup << 0.004 << 0.0;
    // Two thirds are 66.67 percent. The expected 67 shows that the value is rounded, since cutting
    // off the decimals would give 66.
    QTest::newRow("backup two thirds") << backup << 2.0 / 3.0 << 67.0;
    QTest::newRow("write half") << write << 0.5 << 50.0;
    QTest::newRow("write done") << write << 1.0 << 100.0;
}

// A progress bar of the workflow page offers a screen reader its progress as a value in whole percent, from 0
// to 100, and not once more as its description; a value the screen reader sets changes nothing.
void tst_App::progressBarOffersItsProgressAsAValueItKeeps() {
    QFETCH(QString, bar);
    QFETCH(double, fraction);
    QFETCH(double, percent);
    GuiDriver gui;
    QVERIFY(gui.Start());
    QAccessible::setActive(true);
    // The guard runs on each way out, including the early return of a failed check, so
    // accessibility does not stay active for the tests that follow.
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    gui.Application().Shell().PushPage(PageKind::Connecting);
    QTRY_COMPARE(gui.Depth(), 2);
    auto* item = gui.Window()->findChild<QQuickItem*>(bar);
    QVERIFY(item);
    // The value is set on the bar itself, so no backup or write has to run. The result is false if
    // the item has no such property.
    QVERIFY(item->setProperty("value", fraction));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::ProgressBar);
    QCOMPARE(accessible->text(QAccessible::Description), QString());
    QAccessibleValueInterface* value = accessible->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toDouble(), percent);
    QCOMPARE(value->minimumValue().toDouble(), 0.0);
    QCOMPARE(value->maximumValue().toDouble(), 100.0);
    QCOMPARE(value->minimumStepSize().toDouble(), 1.0);
    // Asks for a value from the other end of the scale, for example 33 where the bar stands at 67.
    value->setCurrentValue(100.0 - percent);
    // Both sides are read again: the bar must keep its exact fraction, and the interface must go
    // on reporting the percentage from before.
    QCOMPARE(item->property("value").toDouble(), fraction);
    QCOMPARE(value->currentValue().toDouble(), percent);
}

// Enter in the e-mail field with no name opens an alert. The key that closes it ends in it: its repeats and
// its release ask nothing of the field under the alert, and the release of the key that opened it does not
// close it.
void tst_App::keyThatClosesAnAlertEndsInIt() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    gui.Application().Shell().PushPage(PageKind::Registration);
    QTRY_COMPARE(gui.Depth(), 2);
    auto* email = window->findChild<QQuickItem*>(QStringLiteral("EmailAddress"));
    QVERIFY(email);
    QTRY_VERIFY(email->isVisible());
    email->forceActiveFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(email->hasActiveFocus());
    // Counts the requests for alerts. A second one that opened and closed between two checks would
    // escape OpenDialog but not this counter.
    QSignalSpy alerts(&gui.Application().Shell(), &Tarnwick::AppShell::alertRequested);

    // Press and release are sent apart, because the alert opens on the press and the release of
    // the same key then arrives while it is open.
    QTest::keyPress(window, Qt::Key_Return);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
    QTest::keyRelease(window, Qt::Key_Return);
    // Checked at once and not polled: the alert must have survived the release that was just
    // delivered.
    QVERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));

    QTest::keyPress(window, Qt::Key_Return);
    // The last argument marks the events as automatic repeats, as a held key sends them, with no
    // release in between.
    for (int repeat = 0; repeat < 3; ++repeat)
        QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QTest::keyRelease(window, Qt::Key_Return);
    QTRY_VERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
    QTRY_VERIFY(email->hasActiveFocus());
    // Still the one request from the start: neither the three repeats nor the release reached the
    // field as a new Enter.
    QCOMPARE(alerts.size(), 1);

    // The field answers a new Enter as before.
    QTest::keyClick(window, Qt::Key_Return);
    // The count rises to 2, so the key was swallowed only while it was held and the field is not
    // left deaf to it.
    QTRY_COMPARE(alerts.size(), 2);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!gui.OpenDialog(QStringLiteral("MessageDialog")));
    // The Escape that closed the second alert must not also have taken the user back a page.
    QCOMPARE(gui.Depth(), 2);
}

// The strings serve twice, as the value of the environment variable and as the ending of the
// screenshot names.
void tst_App::dialogScreenshotsInBothAppearances_data() {
    QTest::addColumn<QByteArray>("appearance");
    QTest::newRow("light") << QByteArray("light");
    QTest::newRow("dark") << QByteArray("dark");
}

void tst_App::dialogScreenshotsInBothAppearances() {
    QFETCH(QByteArray, appearance);
    // Set before Start, so that the window comes up in this appearance. init removes the variable
    // before the next test or row.
    qputenv("TARNWICK_APPEARANCE", appearance);
    GuiDriver gui;
    QVERIFY(gui.Start());
    QQuickWindow* window = gui.Window();
    // Keeps the pictures of the two rows apart; with equal names the dark ones would replace the
    // light ones.
    const QString suffix = QStringLiteral("-") + QString::fromLatin1(appearance);

    Outcome<bool> confirmed;
    auto confirming =
        Keep(gui.Application().Shell().ShowConfirmationAsync(
                 QStringLiteral("Delete the backup?"), QStringLiteral("The file cannot be restored."),
                 QStringLiteral("Delete"), QStringLiteral("Keep")),
             confirmed);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
    // Waits until the button has stopped moving, so the picture does not catch the dialog halfway
    // through opening.
    QVERIFY(gui.WaitUntilAtRest(gui.OpenDialog(QStringLiteral("MessageDialog"))
                                    ->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"))));
    QVERIFY(!gui.SaveScreenshot(QStringLiteral("dialog-confirmation") + suffix).isEmpty());
    QTest::keyClick(window, Qt::Key_Escape);
    // Only the end of the question matters here. It must be gone before the share dialog is opened
    // for the second picture.
    QTRY_VERIFY(confirmed.value.has_value());

    bool shared = false;
    auto sharing = KeepDone(gui.Application().Shell().ShareFileAsync(
                                QStringLiteral("Backup"), home_.filePath(QStringLiteral("backup-2026.bin"))),
                            shared);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
    // The close button serves as the measure of rest for this dialog, as the accept button did for
    // the other.
    QVERIFY(gui.WaitUntilAtRest(gui.OpenDialog(QStringLiteral("ShareDialog"))
                                    ->findChild<QQuickItem*>(QStringLiteral("ShareCloseButton"))));
    QVERIFY(!gui.SaveScreenshot(QStringLiteral("dialog-share") + suffix).isEmpty());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(shared);
}

// The desktop may turn dark while a question is open: its title must change with its text.
void tst_App::dialogTitleFollowsAChangeOfAppearance() {
    GuiDriver gui;
    QVERIFY(gui.Start());
    // Starts from a known appearance, since the one found at startup can depend on the desktop or
    // the palette of the machine.
    Tarnwick::Theme::LiveAppearance::Instance().SetDark(false);
    Outcome<bool> confirmed;
    auto confirming =
        Keep(gui.Application().Shell().ShowConfirmationAsync(
                 QStringLiteral("Delete the backup?"), QStringLiteral("The file cannot be restored."),
                 QStringLiteral("Delete"), QStringLiteral("Keep")),
             confirmed);
    QTRY_VERIFY(gui.OpenDialog(QStringLiteral("MessageDialog")));
    QObject* dialog = gui.OpenDialog(QStringLiteral("MessageDialog"));
    // The title is taken from the dialog's header property, while the text is found by its object
    // name.
    auto* title = dialog->property("header").value<QQuickItem*>();
    auto* text = dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogText"));
    QVERIFY(title && text);
    // A copy of the colour, which stays as the light reference when the text item changes.
    const QColor lightInk = text->property("color").value<QColor>();
    QCOMPARE(title->property("color").value<QColor>(), lightInk);

    Tarnwick::Theme::LiveAppearance::Instance().SetDark(true);
    // The change may take a moment to reach the text, so this is polled. Comparing the title first
    // could pass by accident while both items were still light.
    QTRY_VERIFY(text->property("color").value<QColor>() != lightInk);
    // Compared at once after the text has turned, so a title that kept its old colour fails here.
    QCOMPARE(title->property("color").value<QColor>(), text->property("color").value<QColor>());
    // The instance is reached through a static call and not through this window, so the light
    // appearance is put back before the test ends.
    Tarnwick::Theme::LiveAppearance::Instance().SetDark(false);
    QTest::keyClick(gui.Window(), Qt::Key_Escape);
    QTRY_VERIFY(confirmed.value.has_value());
}

// Both values are listed because one of them is bound to match the appearance the machine would
// have had anyway; only the other proves that the override works.
void tst_App::appearanceOverrideReachesTheWindow_data() {
    QTest::addColumn<QByteArray>("appearance");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << QByteArray("light") << false;
    QTest::newRow("dark") << QByteArray("dark") << true;
}

void tst_App::appearanceOverrideReachesTheWindow() {
    QFETCH(QByteArray, appearance);
    QFETCH(bool, dark);
    qputenv("TARNWICK_APPEARANCE", appearance);
    GuiDriver gui;
    QVERIFY(gui.Start());
    // Asks once through the C++ getter and once through the property by name, since the two could
    // come to disagree if one of them were changed alone.
    QCOMPARE(gui.Application().Shell().IsDarkAppearance(), dark);
    QCOMPARE(gui.Application().Shell().property("darkAppearance").toBool(), dark);
}

// The test class is declared in a .cpp file, so the code that moc generates for its Q_OBJECT has
// to be included after it.
TARNWICK_GUI_TEST_MAIN(tst_App)
#include "tst_App.moc"
