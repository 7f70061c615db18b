/*
 * Checks what the pages say in each interface language, both on screen and to assistive
 * technology, and that running operations scroll into view. Pages are reached either through the
 * whole application, driven by a GuiDriver, or by loading the workflow page alone with simulated
 * services and devices. The language tests gather texts by walking the item tree and hold them
 * against patterns built from the translation sources. Settings are cleared before each case and
 * the interface language returns to English after it, because both outlast a single case. The
 * legal document case has to stay first.
 */
#include "Application/App.h"
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/GuiDriver.h"
#include "Support/QmlPageHarness.h"
#include "Theme/Qml/LiveAppearance.h"
#include "Views/SystemAppearance.h"
#include "Views/WorkflowPageHarness.h"

#include <QAccessible>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

using namespace Tarnwick;
using Resources::Strings::InterfaceLanguage;
using Resources::Strings::Lang;
using Tests::GuiDriver;
using Tests::QmlPageHarness;
using Tests::WorkflowPageHarness;

namespace {

// The same limit as the harness uses, so waits here and there end alike.
constexpr int WaitTimeout = WorkflowPageHarness::WaitTimeout;

// The texts of a translation source by ID.
QHash<QString, QString> TranslationsOf(const QString& language) {
    QFile file(QStringLiteral(TARNWICK_SOURCE_DIR "/src/Resources/Strings/tarnwick_%1.ts").arg(language));
    // Ends the whole run. An empty table would yield no patterns, and the checks for leftover
    // English would then pass without having compared anything.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(file.fileName()));
    QHash<QString, QString> texts;
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A message's start tag comes before its translation, so the ID remembered here belongs to
        // the next translation read. The translation has to be plain text, as readElementText()
        // treats a child element as an error.
        if (xml.name() == u"message")
            id = xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.name() == u"translation")
            texts.insert(id, xml.readElementText());
    }
    return texts;
}

// Our English texts that read differently in the language: none of them may show under it. A template's
// value (%1) matches anything.
QList<QRegularExpression> EnglishTextsFor(const QString& language) {
    const QHash<QString, QString> english = TranslationsOf(QStringLiteral("en"));
    const QHash<QString, QString> translated = TranslationsOf(language);
    QList<QRegularExpression> patterns;
    for (auto text = english.cbegin(); text != english.cend(); ++text) {
        // A text that reads the same in both languages cannot be told apart and is left out. An ID
        // absent from the translation yields an empty string, which differs from the English text,
        // so that text stays among the patterns.
        if (translated.value(text.key()) == text.value())
            continue;
        QString pattern = QRegularExpression::escape(text.value());
        pattern.replace(QStringLiteral("%1"), QStringLiteral(".*"));
        // Anchored at both ends: a pattern has to cover the whole text. A translated sentence that
        // merely contains an English word is not reported.
        patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                           QRegularExpression::DotMatchesEverythingOption));
    }
    return patterns;
}

// Every text the items under root show (visible items only) or give assistive technology (names and
// descriptions, of hidden items too: they are spoken once shown), each with the item's objectName.
void CollectTexts(QQuickItem* item, QStringList& texts) {
    // Unnamed items are listed by their class name, so that a failure message still says where a
    // text came from.
    const QString where = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                       : item->objectName();
    if (item->isVisible())
        for (const char* property : {"text", "placeholderText", "displayText", "title"}) {
            // An item without the property gives an invalid variant, which is not of string type
            // and is passed over. That lets one list of names serve all kinds of items.
            const QVariant value = item->property(property);
            if (value.userType() == QMetaType::QString && !value.toString().isEmpty())
                texts.append(where + QStringLiteral(" shows: ") + value.toString());
        }
    // Outside the visibility check on purpose, as hidden items count for speech. An item that has
    // no accessibility interface yields null here.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item))
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
            const QString text = accessible->text(kind);
            if (!text.isEmpty())
                texts.append(where + QStringLiteral(" says: ") + text);
        }
    // Descends into hidden items as well, since their children can carry names and descriptions
    // too.
    for (QQuickItem* child : item->childItems())
        CollectTexts(child, texts);
}

// The collected texts that are English texts of ours.
QStringList EnglishAmong(const QStringList& texts, const QList<QRegularExpression>& english) {
    QStringList found;
    for (const QString& text : texts) {
        // Cuts the part that CollectTexts() put in front, up to the first separator, and keeps
        // later ones: "BackButton shows: Note: done" becomes "Note: done".
        const QString value = text.section(QStringLiteral(": "), 1);
        for (const QRegularExpression& pattern : english)
            if (pattern.match(value).hasMatch()) {
                found.append(text);
                // One match is enough; a text that fits several patterns is reported once.
                break;
            }
    }
    return found;
}

// Goes up through the visual parents. An item counts as inside itself, and a null item is inside
// nothing.
bool IsInside(QQuickItem* item, QQuickItem* container) {
    for (QQuickItem* ancestor = item; ancestor != nullptr; ancestor = ancestor->parentItem())
        if (ancestor == container)
            return true;
    return false;
}

// Every text the accessibility interface below gives: names, values and the text of text interfaces.
void CollectAccessibleText(QAccessibleInterface* accessible, QString& text, int depth = 0) {
    // The depth limit bounds the recursion, whatever tree the interfaces present, and a null child
    // simply adds nothing.
    if (accessible == nullptr || depth > 64)
        return;
    // The line break keeps the texts of neighbouring nodes from running together, which could form
    // or hide a heading that a caller searches for.
    text += accessible->text(QAccessible::Name) + QLatin1Char('\n');
    text += accessible->text(QAccessible::Value) + QLatin1Char('\n');
    // Nodes without text content have no text interface, so for them just the name and the value
    // are taken.
    if (QAccessibleTextInterface* content = accessible->textInterface())
        text += content->text(0, content->characterCount()) + QLatin1Char('\n');
    for (int index = 0; index < accessible->childCount(); ++index)
        CollectAccessibleText(accessible->child(index), text, depth + 1);
}

// Waits until the watch has picked the simulated port, then checks the connection.
void CheckConnection(GuiDriver& gui) {
    auto* picker = gui.Find(QStringLiteral("DevicePicker"));
    // Callers announce a single port, so the index to wait for is 0. A failed wait returns from
    // this helper, not from the test that called it.
    QTRY_COMPARE_WITH_TIMEOUT(picker->property("currentIndex").toInt(), 0, WaitTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(gui.Find(QStringLiteral("CheckConnectionButton"))->isEnabled(), WaitTimeout);
    QVERIFY(gui.Click(QStringLiteral("CheckConnectionButton")));
}

// What the layout says of the item through Accessible.name.
QString AttachedAccessibleName(QObject* item) {
    // Qt Quick keeps the attached Accessible object among the item's children, where it is
    // recognised by its class name. This reads the name as the layout set it, without asking an
    // accessibility interface; an item without the attached object gives an empty string.
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("name").toString();
    return {};
}

// The part of the page's scroll view that is on screen holds the whole item.
bool IsInView(QQuickItem* item) {
    for (QQuickItem* ancestor = item->parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
        // The nearest ancestor with a contentY property is the scrolling view, and that one alone
        // decides the result.
        if (ancestor->metaObject()->indexOfProperty("contentY") < 0)
            continue;
        // Mapping into the view's own coordinates takes the scroll position into account. In a
        // view 720 high, an item of height 40 at 690 ends at 730 and is not in view, while at 680
        // it ends at 720 and is. Just the vertical extent is looked at.
        const QRectF shown = item->mapRectToItem(ancestor, QRectF(0, 0, item->width(), item->height()));
        return shown.top() >= 0 && shown.bottom() <= ancestor->height();
    }
    // An item with no scrolling ancestor counts as not in view.
    return false;
}

// Waits for the task and notes that it ended.
template <typename T>
QCoro::Task<void> KeepDone(QCoro::Task<T> task, bool& done) {
    // The task runs until its first suspension as soon as it is called, so a dialog can be opened
    // and used while this waits. The result of the awaited task is dropped. The flag is held by
    // reference, so the caller's variable has to live until the task has ended.
    co_await std::move(task);
    done = true;
}

} // namespace

// Data rows share one process, and with it the accessibility state, the interface language and the
// appearance. Cases that change one of these have to allow for what the next case finds.
class tst_AppLanguages : public QObject {
    Q_OBJECT

private slots:
    // The home is replaced and the identity set before init() opens the settings for the first
    // time, so it clears the isolated store and not the user's own.
    void initTestCase() {
        QVERIFY(home_.isValid());
        GuiDriver::IsolateHome(home_.path());
        App::SetApplicationIdentity();
    }

    // Also runs between the rows of one test, so an acceptance stored in one row does not let the
    // next skip the legal page.
    void init() {
        QSettings().clear();
        SetAppearance(false);
    }

    // Qt Test calls this after a failed case too, so a case that stopped halfway in German does
    // not hand that language to the next.
    void cleanup() { InterfaceLanguage::Switch(Services::AppPreferences::EnglishLanguageCode); }

    // The heading must match the document word for word, since it is searched for in the text
    // gathered from the accessibility tree.
    void legalDocumentReachesAssistiveTechnology_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Tarnwick Updater privacy policy");
        QTest::newRow("de") << QStringLiteral("de")
                            << QStringLiteral("Datenschutzerklärung für Tarnwick Updater");
    }
    // With a screen reader about (Qt reports accessibility active), the legal page's web view carries the
    // document's name and its text; Tab leaves the view while the accept button is still disabled. First of
    // all cases: the web engine takes its start-up flags from the first web view of the process.
    void legalDocumentReachesAssistiveTechnology() {
        QFETCH(QString, language);
        QFETCH(QString, heading);
        // Switched on before the application starts, so that the web view is created with
        // accessibility already active.
        QAccessible::setActive(true);
        GuiDriver gui;
        QVERIFY(gui.Start());
        QQuickWindow* window = gui.Window();
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        QVERIFY(gui.Click(QStringLiteral("LanguageItem_") + language));
        QVERIFY(gui.Click(QStringLiteral("ConfirmLanguageButton")));
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("LegalPage"));
        QQuickItem* webView = gui.Find(QStringLiteral("LegalWebView"));
        QVERIFY(webView);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(webView);
        QVERIFY(view);
        QCOMPARE(AttachedAccessibleName(webView), Lang::PrivacyPolicyDocument());
        QString text;
        // The lambda is called anew in each round of the wait. It refills the outer variable, so
        // the failure message can show what was gathered last.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                text.clear();
                CollectAccessibleText(view, text);
                return text.contains(heading);
            }(),
            qPrintable(text), WaitTimeout);
        // Guards the calls below, which use the first child without a check of their own.
        QVERIFY(view->childCount() > 0);
        QCOMPARE(view->child(0)->role(), QAccessible::WebDocument);
        QCOMPARE(view->child(0)->text(QAccessible::Name), Lang::PrivacyPolicyDocument());

        QVERIFY(!gui.Find(QStringLiteral("AcceptPrivacyButton"))->isEnabled());
        // Into the document as a reader gets there: a click on its text.
        QVERIFY(gui.WaitUntilAtRest(webView));
        // Halfway across and 40 units below the top edge of the view, converted to scene
        // coordinates because the click is sent to the window.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          webView->mapToScene(QPointF(webView->width() / 2, 40)).toPoint());
        QTRY_VERIFY(window->activeFocusItem() && IsInside(window->activeFocusItem(), webView));
        bool left = false;
        // How many stops the document has is not assumed: Tab is pressed until the focus lies
        // outside the view, 60 times at most. The short wait after each press is needed because
        // the web engine handles keys asynchronously and the focus can move later than the key
        // event returns.
        for (int press = 0; press < 60 && !left; ++press) {
            QTest::keyClick(window, Qt::Key_Tab);
            QTest::qWait(50);
            left = window->activeFocusItem() && !IsInside(window->activeFocusItem(), webView);
        }
        QVERIFY2(left, "Tab stayed inside the web view");
        // With the accept button disabled, the next stop after the document is the back button.
        QTRY_COMPARE(window->activeFocusItem()->objectName(), QStringLiteral("BackButton"));
        QAccessible::setActive(false);
    }

    void noEnglishOnTheWindowsPages_data() { LanguageAndAppearanceRows(); }
    // The language page, the legal page, the registration page and the share dialog after picking Polish
    // or German: nothing of ours shows or is spoken in English.
    void noEnglishOnTheWindowsPages() {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        SetAppearance(dark);
        const QString suffix = language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        // Built once for the row and applied at the end to the texts of all four places.
        const QList<QRegularExpression> english = EnglishTextsFor(language);
        GuiDriver gui;
        QVERIFY(gui.Start());
        QQuickWindow* window = gui.Window();
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        QVERIFY(gui.Click(QStringLiteral("LanguageItem_") + language));
        // The click changes the language through the event loop. Gathering before it has taken
        // effect would pick up the texts of the language before.
        QTRY_COMPARE(InterfaceLanguage::Current(), language);
        // Collects across the pages and is judged once at the end, so a single failure lists the
        // leftovers of each page, not just those of the first.
        QStringList texts;
        CollectTexts(window->contentItem(), texts);
        gui.SaveScreenshot(QStringLiteral("texts-MainPage-") + suffix);

        QVERIFY(gui.Click(QStringLiteral("ConfirmLanguageButton")));
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("LegalPage"));
        QVERIFY(gui.Find(QStringLiteral("BackButton"))->isVisible());
        CollectTexts(window->contentItem(), texts);
        gui.SaveScreenshot(QStringLiteral("texts-LegalPage-") + suffix);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));

        // Takes the place of reading and accepting both documents, which this case does not do;
        // confirming the language then leads on to the registration page.
        Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                      Services::AppPreferences::LegalAcceptedMarker);
        QVERIFY(gui.Click(QStringLiteral("ConfirmLanguageButton")));
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
        CollectTexts(window->contentItem(), texts);
        gui.SaveScreenshot(QStringLiteral("texts-RegistrationPage-") + suffix);

        // Set once the share call has ended. The call stays pending while the dialog is open, and
        // the test carries on in the meantime.
        bool shared = false;
        auto sharing = KeepDone(gui.Application().Shell().ShareFileAsync(
                                    Lang::BackupFirmware(), home_.filePath(QStringLiteral("backup.bin"))),
                                shared);
        QQuickItem* close = nullptr;
        // The button is looked up again in each round, because it need not exist yet when the wait
        // begins. The null check comes before the use of the pointer.
        QTRY_VERIFY((close = gui.Find(QStringLiteral("ShareCloseButton"))) && close->isVisible());
        QVERIFY(gui.WaitUntilAtRest(close));
        CollectTexts(window->contentItem(), texts);
        gui.SaveScreenshot(QStringLiteral("texts-ShareDialog-") + suffix);
        // Keys reach the dialog once it is on screen.
        QTRY_VERIFY(gui.OpenDialog(QStringLiteral("ShareDialog")));
        QTest::keyClick(window, Qt::Key_Escape);
        // Waits for the share call to end before the flag it writes to goes out of scope.
        QTRY_VERIFY(shared);

        const QStringList found = EnglishAmong(texts, english);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
        // An empty collection would have passed the check above without testing anything.
        QVERIFY(!texts.isEmpty());
    }

    void noEnglishOnTheWorkflowPage_data() { LanguageAndAppearanceRows(); }
    // The workflow page after a connection check and a finished backup, in Polish or German.
    void noEnglishOnTheWorkflowPage() {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        SetAppearance(dark);
        // The page is loaded without the language page in front of it, so the language is switched
        // directly, and before the page is created.
        InterfaceLanguage::Switch(language);
        WorkflowPageHarness services(false);
        // The simulated device has to exist before its port is announced, since the page starts to
        // work with the port by itself.
        WorkflowPageHarness::CreateDevice(QStringLiteral("/dev/ttySIM1"));
        services.SetPorts({QStringLiteral("/dev/ttySIM1")});
        QmlPageHarness harness;
        QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
        GuiDriver gui(harness.Window());
        // The backup button becomes available after a successful check, which is why the check
        // comes first and the button is then waited for.
        CheckConnection(gui);
        auto* backup = harness.Find<QQuickItem>(QStringLiteral("DownloadButton"));
        QTRY_VERIFY_WITH_TIMEOUT(backup->isEnabled(), WaitTimeout);
        QVERIFY(gui.Click(backup, QStringLiteral("DownloadButton")));
        auto* result = harness.Find<QQuickItem>(QStringLiteral("SuccessLabel"));
        QTRY_VERIFY_WITH_TIMEOUT(result->isVisible() ||
                                     !harness.Find<QQuickItem>(QStringLiteral("CancelButton"))->isVisible(),
                                 WaitTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(backup->isEnabled(), WaitTimeout);
        QStringList texts;
        CollectTexts(harness.Window()->contentItem(), texts);
        harness.SaveScreenshot(QStringLiteral("texts-ConnectingPage-%1-%2")
                                   .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        const QStringList found = EnglishAmong(texts, EnglishTextsFor(language));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
        QVERIFY(!texts.isEmpty());
    }

    void operationComesIntoView_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("backup") << QStringLiteral("backup");
        QTest::newRow("write") << QStringLiteral("write");
        QTest::newRow("download") << QStringLiteral("download");
    }
    // In the window's default size, a started backup, write or download brings its progress and Cancel
    // into view.
    void operationComesIntoView() {
        QFETCH(QString, operation);
        WorkflowPageHarness services(false);
        const QString port = QStringLiteral("/dev/ttySIM1");
        WorkflowPageHarness::CreateDevice(port);
        services.SetPorts({port});
        QmlPageHarness harness;
        QVERIFY(harness.Load(QStringLiteral("ConnectingPage")));
        // A precondition of the case: in a taller window everything might fit without scrolling,
        // and the checks below would prove nothing.
        QCOMPARE(harness.Window()->size(), QSize(960, 720));
        GuiDriver gui(harness.Window());
        CheckConnection(gui);
        auto* backup = harness.Find<QQuickItem>(QStringLiteral("DownloadButton"));
        QTRY_VERIFY_WITH_TIMEOUT(backup->isEnabled(), WaitTimeout);

        QString button;
        QString progress;
        // The faults are set after the connection check, so that it runs undisturbed. Each one
        // keeps its operation from finishing, which leaves the progress and the Cancel button on
        // show long enough to be examined.
        if (operation == QLatin1String("backup")) {
            WorkflowPageHarness::SetDevice(port, QStringLiteral("fault.read_flash=hang"));
            button = QStringLiteral("DownloadButton");
            progress = QStringLiteral("BackupProgressBar");
        } else if (operation == QLatin1String("write")) {
            WorkflowPageHarness::SetDevice(port, QStringLiteral("fault.write_flash=hang"));
            button = QStringLiteral("UploadButton");
            progress = QStringLiteral("FlashProgressBar");
        } else {
            services.standIn.SetFault(QJsonObject{{"route", "latest"}, {"fault", "stall"}});
            button = QStringLiteral("DownloadLatestButton");
            progress = QStringLiteral("ProgressMessageLabel");
        }
        QVERIFY(gui.Click(button));
        auto* cancel = harness.Find<QQuickItem>(QStringLiteral("CancelButton"));
        QTRY_VERIFY_WITH_TIMEOUT(cancel->isVisible(), WaitTimeout);
        // The button becomes visible before the page has settled, so its position is judged after
        // it has come to rest. The progress is checked afterwards, without a wait of its own.
        QVERIFY(gui.WaitUntilAtRest(cancel));
        QTRY_VERIFY(IsInView(cancel));
        QVERIFY(IsInView(harness.Find<QQuickItem>(progress)));
        harness.SaveScreenshot(QStringLiteral("operation-in-view-") + operation);
        // Ends the held operation, so that it is not still running when the harness and the
        // services are torn down.
        QVERIFY(gui.Click(cancel, QStringLiteral("CancelButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!cancel->isVisible(), WaitTimeout);
    }

    // These words come from Qt's own translations, not from the translation sources of the
    // application, so they are written out here.
    void qtDialogTextsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("pl") << QStringLiteral("pl") << QStringLiteral("Otwórz")
                            << QStringLiteral("Nazwa pliku");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("Öffnen")
                            << QStringLiteral("Dateiname");
    }
    // Qt's own file dialog speaks the interface language: its buttons and labels, our filter's label, and the
    // dates of the files it lists.
    void qtDialogTextsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, open);
        QFETCH(QString, fileName);
        SetAppearance(true);
        GuiDriver gui;
        QVERIFY(gui.Start());
        QQuickWindow* window = gui.Window();
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        QVERIFY(gui.Click(QStringLiteral("LanguageItem_") + language));
        QTRY_COMPARE(InterfaceLanguage::Current(), language);

        QStringList fileTypes;
        fileTypes.append(Lang::ImportFileTypeLabel());
        bool picked = false;
        auto picking =
            KeepDone(gui.Application().Shell().PickFileAsync(Lang::ImportFirmware(), fileTypes), picked);
        QStringList texts;
        // The dialog is up once its file name label can be found. The texts of that last round are
        // the ones examined below.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                texts.clear();
                CollectTexts(window->contentItem(), texts);
                return texts.join(QLatin1Char('\n')).contains(fileName);
            }(),
            WaitTimeout);
        const QString all = texts.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(open), qPrintable(all));
        QVERIFY2(all.contains(Lang::ImportFileTypeLabel()), qPrintable(all));
        // With "shows: " in front, the word has to begin a text on screen. The bare word could
        // also match an object or class name that CollectTexts() puts before the text.
        for (const QString& english : {QStringLiteral("shows: Open"), QStringLiteral("shows: Cancel"),
                                       QStringLiteral("shows: File name"), QStringLiteral("Firmware images")})
            QVERIFY2(!all.contains(english), qPrintable(english));

        // A folder for each language, so the listing of one row holds no file of the other.
        const QString folder = home_.filePath(QStringLiteral("dated-") + language);
        QVERIFY(QDir().mkpath(folder));
        QFile image(QDir(folder).filePath(QStringLiteral("thermometer.bin")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        // Chosen so that the formats differ: 17 cannot be a month, and 14:30 reads 2:30 PM on a
        // twelve-hour clock. English puts the month first, German and Polish the day.
        const QDateTime modified(QDate(2026, 12, 17), QTime(14, 30));
        // The time can be set while the file is open, so this comes before close().
        QVERIFY(image.setFileTime(modified, QFileDevice::FileModificationTime));
        image.close();
        // The shell hands out no reference to the dialog, so it is found among the window's
        // objects by its class name; the opened property singles out the one on show.
        for (QObject* candidate : window->findChildren<QObject*>())
            if (candidate->inherits("QQuickFileDialogImpl") && candidate->property("opened").toBool())
                candidate->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        const QString date = QLocale(language).toString(modified, QLocale::ShortFormat);
        // The listing is filled after the folder has changed, so the texts are gathered again in
        // each round until the date appears.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                texts.clear();
                CollectTexts(window->contentItem(), texts);
                return texts.join(QLatin1Char('\n')).contains(date);
            }(),
            qPrintable(date + QStringLiteral(" not in:\n") + texts.join(QLatin1Char('\n'))), 5000);
        // Makes sure that the date is not shown in the English form as well.
        QVERIFY(!texts.join(QLatin1Char('\n'))
                     .contains(QLocale(QLocale::English).toString(modified, QLocale::ShortFormat)));
        gui.SaveScreenshot(QStringLiteral("file-dialog-") + language + QStringLiteral("-dark"));
        // Dismissing the dialog lets the pending call end, and the next line waits for that.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(picked);
    }

    // The names and roles assistive technology reads on the pages.
    void accessibleNamesAndRoles() {
        QAccessible::setActive(true);
        GuiDriver gui;
        QVERIFY(gui.Start());
        QQuickWindow* window = gui.Window();
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("MainPage"));
        QVERIFY(gui.Click(QStringLiteral("LanguageItem_de")));
        QTRY_COMPARE(InterfaceLanguage::Current(), QStringLiteral("de"));
        // The name is asked of the page itself, the item a screen reader announces when the page
        // opens.
        QCOMPARE(QAccessible::queryAccessibleInterface(gui.TopPage())->text(QAccessible::Name),
                 Lang::LanguagePageName());
        for (const QString& code : {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("de")}) {
            QAccessibleInterface* entry =
                QAccessible::queryAccessibleInterface(gui.Find(QStringLiteral("LanguageItem_") + code));
            QCOMPARE(entry->role(), QAccessible::RadioButton);
            QVERIFY(entry->state().checkable);
            // Exactly the picked entry may be checked. The state is a one-bit integer field, and
            // the conversion gives QCOMPARE two values of type bool.
            QCOMPARE(bool(entry->state().checked), code == QLatin1String("de"));
        }
        QAccessibleInterface* toolBar =
            QAccessible::queryAccessibleInterface(gui.Find(QStringLiteral("HeaderToolBar")));
        QCOMPARE(toolBar->text(QAccessible::Name), Lang::ToolBarName());
        int scrollBars = 0;
        // Visits the whole item tree, taking an item from the front and adding its children at the
        // end. Scroll bars are recognised by class, so each one on the page is covered without a
        // list of names.
        QList<QQuickItem*> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            pending.append(item->childItems());
            if (!item->inherits("QQuickScrollBar"))
                continue;
            ++scrollBars;
            QCOMPARE(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name),
                     Lang::ScrollBarName());
        }
        // Without this, a page with no scroll bar would pass without a single name having been
        // compared.
        QVERIFY(scrollBars > 0);

        Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                      Services::AppPreferences::LegalAcceptedMarker);
        QVERIFY(gui.Click(QStringLiteral("ConfirmLanguageButton")));
        QTRY_COMPARE(gui.TopPageName(), QStringLiteral("RegistrationPage"));
        QCOMPARE(QAccessible::queryAccessibleInterface(gui.TopPage())->text(QAccessible::Name),
                 Lang::RegistrationPageTitle());
        QCOMPARE(AttachedAccessibleName(gui.Find(QStringLiteral("RequestBusyIndicator"))),
                 Lang::RequestBusyName());
        QAccessibleInterface* send =
            QAccessible::queryAccessibleInterface(gui.Find(QStringLiteral("SendActivationCode")));
        QCOMPARE(send->text(QAccessible::Name), Lang::SendActivationCode());
        // The name says it all for this button, so nothing further is to be read out after it.
        QCOMPARE(send->text(QAccessible::Description), QString());
        // The application is stopped before the harness below sets up services and a window of its
        // own in the same process.
        gui.Stop();

        WorkflowPageHarness services(false);
        QmlPageHarness harness;
        QQuickItem* workflow = harness.Load(QStringLiteral("ConnectingPage"));
        QVERIFY(workflow);
        QCOMPARE(QAccessible::queryAccessibleInterface(workflow)->text(QAccessible::Name),
                 Lang::WorkflowPageName());
        QCOMPARE(AttachedAccessibleName(harness.Find<QQuickItem>(QStringLiteral("BackupProgressBar"))),
                 Lang::BackupProgressName());
        QCOMPARE(AttachedAccessibleName(harness.Find<QQuickItem>(QStringLiteral("FlashProgressBar"))),
                 Lang::WriteProgressName());
        auto* status = harness.Find<QQuickItem>(QStringLiteral("ConnectionStatusLabel"));
        // The status text arrives some time after the page has loaded, so it is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!status->property("text").toString().isEmpty(), WaitTimeout);
        QAccessible::setActive(false);
    }

private:
    // Gives four rows: pl-light, pl-dark, de-light and de-dark. English is absent because it is
    // the language the texts are compared with.
    static void LanguageAndAppearanceRows() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        for (const QString& language : {QStringLiteral("pl"), QStringLiteral("de")})
            for (const bool dark : {false, true})
                QTest::addRow("%s-%s", qPrintable(language), dark ? "dark" : "light") << language << dark;
    }

    // Sets the override in the environment and the appearance that is already live in this
    // process; cases call it before they load a page.
    static void SetAppearance(bool dark) {
        qputenv(Views::SystemAppearance::OverrideVariable.toUtf8(), dark ? "dark" : "light");
        Theme::LiveAppearance::Instance().SetDark(dark);
    }

    // Holds the settings as well as the files that the cases create, and is deleted together with
    // the test object.
    QTemporaryDir home_;
};

TARNWICK_GUI_TEST_MAIN(tst_AppLanguages)
#include "tst_AppLanguages.moc"
