/*
 * Drives the language page without a window: a test builds a page, taps entries, and reads back
 * the page's texts, the entries' selected flags, the stored settings, and the dialogs and page
 * kinds recorded in app_->ui. Expected texts come from Lang, which answers in one interface
 * language shared by the whole process, so helpers switch that language and put it back. Before
 * each test the preferences are cleared and a fresh application is built. That application must be
 * running before a page is constructed, because the constructor throws without it.
 */
#include "Resources/Strings/InterfaceLanguage.h"
#include "Resources/Strings/Lang.h"
#include "Services/InvalidOperationError.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/PageTestApplication.h"
#include "Support/TaskWaiter.h"
#include "Views/MainPage.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Tarnwick;
using Resources::Strings::InterfaceLanguage;
using Resources::Strings::Lang;
using Services::PageKind;
using Tarnwick::ViewModels::LanguageItem;
using Tarnwick::ViewModels::LanguagePickerViewModel;
using Tarnwick::Views::MainPage;
using Tests::PageTestApplication;
using Tests::TaskWaiter;

namespace {

// What the page shows in one interface language.
struct PageTexts {
    QString title;
    QString selectLanguage;
    QString confirm;
    // In list order: Polish, English, German. The comparison below depends on that order.
    QStringList names;

    bool operator==(const PageTexts&) const = default;
};

// Gets its result by switching the shared interface language, reading Lang and switching back.
// Since the language is restored before returning, it does not matter which argument of a QCOMPARE
// is evaluated first, and the page under test keeps its language.
PageTexts TextsIn(const QString& languageCode) {
    const QString before = InterfaceLanguage::Current();
    InterfaceLanguage::Switch(languageCode);
    // The texts have to be held as strings before the switch back, because Lang answers in
    // whichever language is current.
    PageTexts texts{Lang::TitleName(),
                    Lang::SelectLanguage(),
                    Lang::ConfirmButtonText(),
                    {Lang::LanguagePolish(), Lang::LanguageEnglish(), Lang::LanguageGerman()}};
    InterfaceLanguage::Switch(before);
    return texts;
}

// Reads the page's own getters and the list entries instead of Lang, so an outdated text on the
// page shows up as a difference from TextsIn.
PageTexts TextsOf(const MainPage& page) {
    QStringList names;
    for (const LanguageItem* language : page.ViewModel()->Languages())
        names.append(language->Name());
    return {page.TitleNameText(), page.SelectLanguageText(), page.ConfirmButtonText(), names};
}

// Finds the page's own entry, so its address can be compared with the view model's selection. A
// code that is not in the list gives null.
LanguageItem* ItemOf(const MainPage& page, const QString& languageCode) {
    for (LanguageItem* language : page.ViewModel()->Languages())
        if (language->LanguageCode() == languageCode)
            return language;
    return nullptr;
}

// A tap on a list entry, as the layout passes it on: the two-way selection first, then the handler.
void Tap(MainPage& page, const QString& languageCode) {
    LanguageItem* language = ItemOf(page, languageCode);
    page.ViewModel()->SetSelectedLanguage(language);
    page.OnLanguageSelectionChanged(language);
}

// One flag per entry in list order: {false, false, true} means that German alone is selected.
QList<bool> SelectionOf(const MainPage& page) {
    QList<bool> selection;
    for (const LanguageItem* language : page.ViewModel()->Languages())
        selection.append(language->IsSelected());
    return selection;
}

// Asks for the key itself, because reading with an empty fallback would not tell a missing entry
// from one stored as an empty text.
bool IsStored(const QString& key) {
    return QSettings().contains(key);
}

} // namespace

class tst_MainPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // When this fails, Qt Test runs none of the test functions, so nothing touches preferences
        // that were not isolated.
        QVERIFY(configHome_.isValid());
        PageTestApplication::IsolatePreferences(configHome_, QStringLiteral("tst_MainPage"));
        // The previews below only mean something when the languages read differently.
        QVERIFY(TextsIn(Services::AppPreferences::GermanLanguageCode) !=
                TextsIn(Services::AppPreferences::EnglishLanguageCode));
    }

    void init() {
        PageTestApplication::ClearPreferences();
        // The old application has to go first: assigning straight from make_unique would build the
        // new one while the old one is still alive.
        app_.reset();
        app_ = std::make_unique<PageTestApplication>();
    }

    void listHoldsTheThreeLanguagesInOrder() {
        MainPage page;
        QStringList codes;
        for (const LanguageItem* language : page.ViewModel()->Languages())
            codes.append(language->LanguageCode());
        QCOMPARE(codes, (QStringList{Services::AppPreferences::PolishLanguageCode,
                                     Services::AppPreferences::EnglishLanguageCode,
                                     Services::AppPreferences::GermanLanguageCode}));
        // The list opens without a selection, whatever language the page is shown in.
        QCOMPARE(page.ViewModel()->SelectedLanguage(), nullptr);
    }

    void storedGermanOpensGermanWithNothingSelected() {
        Services::AppPreferences::Set(Services::AppPreferences::AppLanguageKey,
                                      Services::AppPreferences::GermanLanguageCode);
        MainPage page;
        QCOMPARE(TextsOf(page), TextsIn(Services::AppPreferences::GermanLanguageCode));
        QCOMPARE(SelectionOf(page), (QList<bool>{false, false, false}));

        // Confirming without a selection shows one alert and opens no page, even though a language
        // is already stored.
        TaskWaiter::Wait(page.ConfirmLanguageAsync());
        QCOMPARE(app_->ui.dialogs.size(), 1);
        // The dialog's texts are already recorded; this switch makes the expected Lang texts below
        // German as well.
        InterfaceLanguage::Switch(Services::AppPreferences::GermanLanguageCode);
        QCOMPARE(app_->ui.dialogs[0].title, Lang::infoTitle());
        QCOMPARE(app_->ui.dialogs[0].message, Lang::SelectLanguageFirstMessage());
        QCOMPARE(app_->ui.dialogs[0].buttons, QStringList{Lang::OK()});
        QVERIFY(app_->ui.pushedPages.isEmpty());
    }

    void nothingStoredOpensEnglish() {
        MainPage page;
        // An earlier test may have left the process in another language; with no stored entry the
        // page still opens in English.
        QCOMPARE(InterfaceLanguage::Current(), Services::AppPreferences::EnglishLanguageCode);
        QCOMPARE(TextsOf(page), TextsIn(Services::AppPreferences::EnglishLanguageCode));
    }

    void tappingPreviewsTheLanguageWithoutStoringIt() {
        MainPage page;
        QSignalSpy textsChanged(&page, &MainPage::localizationChanged);

        Tap(page, Services::AppPreferences::EnglishLanguageCode);
        QCOMPARE(TextsOf(page), TextsIn(Services::AppPreferences::EnglishLanguageCode));
        Tap(page, Services::AppPreferences::GermanLanguageCode);
        QCOMPARE(TextsOf(page), TextsIn(Services::AppPreferences::GermanLanguageCode));
        // One signal for each of the two taps: tapping English counts although the page opened in
        // English, and the language switches inside TextsIn add none.
        QCOMPARE(textsChanged.size(), 2);
        // Tapping changes the shared language alone; the entry is written by the confirmation
        // below.
        QVERIFY(!IsStored(Services::AppPreferences::AppLanguageKey));

        TaskWaiter::Wait(page.ConfirmLanguageAsync());
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::AppLanguageKey, QString()),
                 Services::AppPreferences::GermanLanguageCode);
        QCOMPARE(InterfaceLanguage::Current(), Services::AppPreferences::GermanLanguageCode);
    }

    void onlyTheTappedEntryIsSelected() {
        MainPage page;
        Tap(page, Services::AppPreferences::PolishLanguageCode);
        QCOMPARE(SelectionOf(page), (QList<bool>{true, false, false}));
        Tap(page, Services::AppPreferences::GermanLanguageCode);
        QCOMPARE(SelectionOf(page), (QList<bool>{false, false, true}));
        // Compares addresses: the selection must be the list's own German entry, not an equal
        // copy.
        QCOMPARE(page.ViewModel()->SelectedLanguage(),
                 ItemOf(page, Services::AppPreferences::GermanLanguageCode));

        // A selection that is no language entry clears the looks and changes nothing else.
        page.OnLanguageSelectionChanged(nullptr);
        // The handler ran here without the view model's setter, so clearing the flags is the
        // handler's own work.
        QCOMPARE(SelectionOf(page), (QList<bool>{false, false, false}));
        QCOMPARE(InterfaceLanguage::Current(), Services::AppPreferences::GermanLanguageCode);
    }

    void selectingTheSameEntryAgainStillNotifies() {
        LanguagePickerViewModel viewModel;
        // Index 2 is German in the fixed order of the list.
        LanguageItem* german = viewModel.Languages()[2];
        viewModel.SetSelectedLanguage(german);
        // Both spies are attached after the first selection, so they count the second one alone.
        QSignalSpy selectionChanged(&viewModel, &LanguagePickerViewModel::PropertyChanged);
        QSignalSpy germanChanged(german, &LanguageItem::PropertyChanged);
        viewModel.SetSelectedLanguage(german);
        QCOMPARE(selectionChanged.size(), 1);
        QCOMPARE(selectionChanged[0][0].toString(), LanguagePickerViewModel::SelectedLanguageProperty);
        QVERIFY(german->IsSelected());
        // Off and on again: the entry reports both changes.
        QCOMPARE(germanChanged.size(), 2);
    }

    void entryNotifiesOnlyRealChanges() {
        LanguageItem item(QStringLiteral("Deutsch"), Services::AppPreferences::GermanLanguageCode);
        QSignalSpy changed(&item, &LanguageItem::PropertyChanged);
        // The entry already has this name and starts unselected, so neither setter has anything to
        // report.
        item.SetName(QStringLiteral("Deutsch"));
        item.SetIsSelected(false);
        QCOMPARE(changed.size(), 0);
        item.SetName(QStringLiteral("German"));
        item.SetIsSelected(true);
        QCOMPARE(changed.size(), 2);
        // The signal carries the name of the changed property, and the order follows the two
        // setter calls above.
        QCOMPARE(changed[0][0].toString(), LanguageItem::NameProperty);
        QCOMPARE(changed[1][0].toString(), LanguageItem::IsSelectedProperty);
    }

    // The rows show how the next page is chosen: without the exact marker it is Legal, with the
    // marker but no usable e-mail it is Registration, with both it is Connecting. An empty name
    // does not change the outcome.
    void confirmationOpensThePageOfTheRoad_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<PageKind>("expected");

        const QString marker = Services::AppPreferences::LegalAcceptedMarker;
        const QString email = QStringLiteral("user@example.com");
        // A null text stands for an entry that is not stored at all.
        QTest::newRow("nothing stored") << QString() << QString() << QString() << PageKind::Legal;
        QTest::newRow("other marker text, registered")
            << QStringLiteral("yes") << QStringLiteral("Ann") << email << PageKind::Legal;
        // The marker is compared case-sensitively, so its upper-case form counts as not accepted.
        QTest::newRow("marker in other case")
            << marker.toUpper() << QStringLiteral("Ann") << email << PageKind::Legal;
        QTest::newRow("marker, registered")
            << marker << QStringLiteral("Ann") << email << PageKind::Connecting;
        // QString("") is empty but not null, so the test stores it as an empty name, unlike
        // QString(), which leaves the entry out.
        QTest::newRow("marker, e-mail, empty name") << marker << QString("") << email << PageKind::Connecting;
        QTest::newRow("marker, no e-mail")
            << marker << QStringLiteral("Ann") << QString() << PageKind::Registration;
        // An e-mail made of spaces and tabs counts as missing.
        QTest::newRow("marker, blank e-mail")
            << marker << QStringLiteral("Ann") << QStringLiteral(" \t ") << PageKind::Registration;
    }

    void confirmationOpensThePageOfTheRoad() {
        QFETCH(QString, marker);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(PageKind, expected);
        const QList<std::pair<QString, QString>> entries{
            {Services::AppPreferences::LegalAcceptedKey, marker},
            {Services::AppPreferences::RegisteredNameKey, name},
            {Services::AppPreferences::RegisteredEmailKey, email}};
        // Stored before the page is built, so it does not matter whether the page reads the
        // entries when it is created or when it is confirmed.
        for (const auto& [key, value] : entries)
            if (!value.isNull())
                Services::AppPreferences::Set(key, value);

        MainPage page;
        Tap(page, Services::AppPreferences::PolishLanguageCode);
        TaskWaiter::Wait(page.ConfirmLanguageAsync());
        // Comparing the whole list also catches a page that is pushed twice.
        QCOMPARE(app_->ui.pushedPages, QList<PageKind>{expected});
        QVERIFY(app_->ui.dialogs.isEmpty());
        QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::AppLanguageKey, QString()),
                 Services::AppPreferences::PolishLanguageCode);
    }

    void confirmingAgainOpensAnotherPage() {
        MainPage page;
        Tap(page, Services::AppPreferences::EnglishLanguageCode);
        TaskWaiter::Wait(page.ConfirmLanguageAsync());
        TaskWaiter::Wait(page.ConfirmLanguageAsync());
        // A confirmation does not use up the page: the selection stays, and each call pushes the
        // next page again.
        QCOMPARE(app_->ui.pushedPages, (QList<PageKind>{PageKind::Legal, PageKind::Legal}));
    }

    void noPageWithoutARunningApplication() {
        // Drops the running application but keeps app_ itself, which the next init replaces.
        app_->running.reset();
        QVERIFY_THROWS_EXCEPTION(Services::InvalidOperationError, MainPage());
    }

private:
    // Declared before app_ and therefore destroyed after it, so the folder outlives the
    // application that uses it.
    QTemporaryDir configHome_;
    std::unique_ptr<PageTestApplication> app_;
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_MainPage)
#include "tst_MainPage.moc"
