#include "Application/App.h"
#include "Services/Backend/AppSessionStore.h"
#include "Services/Backend/BackendAddress.h"
#include "Services/Settings/AppPreferences.h"
#include "Support/BackendStandIn.h"
#include "Support/QmlPageHarness.h"
#include "Support/TaskWaiter.h"
#include "Theme/Qml/LiveAppearance.h"
#include "Views/LegalPage.h"
#include "Views/SystemAppearance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineFindTextResult>

#include <algorithm>
#include <memory>

using namespace Tarnwick;
using Tests::BackendStandIn;
using Tests::TaskWaiter;

namespace {

const QString Name = QStringLiteral("Anna Nowak");
const QString Email = QStringLiteral("anna.nowak@example.com");
const QStringList Languages{Services::AppPreferences::PolishLanguageCode,
                            Services::AppPreferences::EnglishLanguageCode,
                            Services::AppPreferences::GermanLanguageCode};

QObject* Stack(QQuickWindow* window) {
    return window->findChild<QObject*>(QStringLiteral("PageStack"));
}

QQuickItem* TopPage(QQuickWindow* window) {
    return Stack(window)->property("currentItem").value<QQuickItem*>();
}

// The page on top of the stack by its objectName, once it stands still.
QString TopPageName(QQuickWindow* window) {
    QQuickItem* page = TopPage(window);
    if (page == nullptr || Stack(window)->property("busy").toBool())
        return {};
    return page->objectName();
}

// The item of that objectName in the page on top, found along the visual tree (list entries are not QObject
// children of their list).
QQuickItem* FindItem(QQuickItem* root, const QString& objectName) {
    if (root == nullptr || root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = FindItem(child, objectName))
            return found;
    return nullptr;
}

template <typename T = QQuickItem>
T* Find(QQuickWindow* window, const QString& objectName) {
    QQuickItem* page = TopPage(window);
    if (page == nullptr)
        return nullptr;
    if (T* child = page->findChild<T*>(objectName))
        return child;
    return qobject_cast<T*>(FindItem(page, objectName));
}

QObject* OpenDialog(QQuickWindow* window) {
    for (QObject* dialog : window->findChildren<QObject*>(QStringLiteral("MessageDialog")))
        if (dialog->property("opened").toBool())
            return dialog;
    return nullptr;
}

// Scrolls the page so that the item is in view, as a user would before pressing it.
void ScrollIntoView(QQuickItem* item) {
    for (QQuickItem* ancestor = item->parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
        if (ancestor->metaObject()->indexOfProperty("contentY") < 0)
            continue;
        auto* content = ancestor->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal contentY = ancestor->property("contentY").toReal();
        if (top < contentY || top + item->height() > contentY + ancestor->height()) {
            const qreal maximum =
                std::max(0.0, ancestor->property("contentHeight").toReal() - ancestor->height());
            ancestor->setProperty("contentY",
                                  std::clamp(top + item->height() - ancestor->height() + 20, 0.0, maximum));
        }
        return;
    }
}

void Click(QQuickWindow* window, QQuickItem* item) {
    QVERIFY(item != nullptr);
    QTRY_VERIFY(item->isVisible() && item->isEnabled());
    ScrollIntoView(item);
    // A page whose layout is still growing moves its controls: click where the item has come to rest, not
    // where it was a moment ago (another control may stand there by now).
    QPointF centre(-1, -1);
    QTRY_VERIFY([&] {
        const QPointF now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const bool resting = now == centre;
        centre = now;
        return resting;
    }());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TypeInto(QQuickWindow* window, QQuickItem* field, const QString& text) {
    // On a busy machine a closing dialog's overlay or the page's scroll view can take the click; the walk
    // is about the road, so the field then takes the focus as a Tab would give it.
    for (int attempt = 0; attempt < 3 && !field->hasActiveFocus(); ++attempt) {
        Click(window, field);
        QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 1000);
    }
    if (!field->hasActiveFocus())
        field->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

QString SaveScreenshot(QQuickWindow* window, const QString& name) {
    const QDir folder(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return window->grabWindow().save(path) ? path : QString();
}

// How often the web view finds the text among what it shows (hidden sections do not count).
int Matches(QObject* webView, const QString& text) {
    QSignalSpy finished(webView, SIGNAL(findTextFinished(QWebEngineFindTextResult)));
    QMetaObject::invokeMethod(webView, "findText", Q_ARG(QString, text));
    if (!finished.wait(10000))
        return -1;
    const int matches = finished.takeFirst().at(0).value<QWebEngineFindTextResult>().numberOfMatches();
    QMetaObject::invokeMethod(webView, "findText", Q_ARG(QString, QString()));
    return matches;
}

QObject* LoadedWebView(QQuickWindow* window, const QString& expectedText) {
    auto* webView = Find<QObject>(window, QStringLiteral("LegalWebView"));
    if (webView == nullptr)
        return nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            return !webView->property("loading").toBool() &&
                   webView->property("url").toUrl().scheme() == QLatin1String("data") &&
                   Matches(webView, expectedText) == 1;
        },
        30000);
    return shown ? webView : nullptr;
}

// Follows the end link of the section shown, by a click inside the page.
void FollowEndLink(QObject* webView) {
    const QString script = QStringLiteral(
        "Array.from(document.querySelectorAll('a')).find(link => link.offsetParent !== null).click()");
    QMetaObject::invokeMethod(webView, "runJavaScript", Q_ARG(QString, script));
}

// The workflow page's first load lists the packages; the application is not closed in the middle of it.
void WaitForThePackageList(QQuickWindow* window) {
    auto* picker = Find(window, QStringLiteral("FirmwarePicker"));
    QVERIFY(picker != nullptr);
    QTRY_VERIFY(picker->property("count").toInt() > 0);
}

void AcceptAlert(QQuickWindow* window, const QString& screenshot = QString()) {
    QTRY_VERIFY(OpenDialog(window) != nullptr);
    QObject* dialog = OpenDialog(window);
    if (!screenshot.isEmpty())
        SaveScreenshot(window, screenshot);
    auto* accept = dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton"));
    QVERIFY(accept != nullptr);
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Clicked, not Enter: the window tests cover the dialog's keys, and an Enter here could reach the page
    // under the dialog once it has closed.
    Click(window, accept);
    QTRY_VERIFY(OpenDialog(window) == nullptr);
}

} // namespace

class tst_AppFirstRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home_.filePath(QStringLiteral("cache"))));
        App::SetApplicationIdentity();
        QVERIFY2(standIn_.Start(), qPrintable(standIn_.ErrorString()));
        qputenv(Services::BackendAddress::OverrideVariable, standIn_.BaseUrl().toString().toUtf8());
    }

    void init() {
        QSettings().clear();
        SetAppearance(false);
    }

    void pagesInBothAppearancesAndAllLanguages_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Screenshots of the three pages in each language: the legal page opens while nothing is accepted, the
    // registration page once the acceptance is stored.
    void pagesInBothAppearancesAndAllLanguages() {
        QFETCH(bool, dark);
        SetAppearance(dark);
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto app = StartApp();
        QVERIFY(app);
        QQuickWindow* window = app->Window();
        QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));
        QVERIFY(!SaveScreenshot(window, QStringLiteral("MainPage-nothing-picked-") + appearance).isEmpty());

        for (const QString& language : Languages) {
            QSettings().remove(Services::AppPreferences::LegalAcceptedKey);
            Click(window, Find(window, QStringLiteral("LanguageItem_") + language));
            QVERIFY(!SaveScreenshot(window, QStringLiteral("MainPage-%1-%2").arg(language, appearance))
                         .isEmpty());
            Click(window, Find(window, QStringLiteral("ConfirmLanguageButton")));
            QTRY_COMPARE(TopPageName(window), QStringLiteral("LegalPage"));
            QVERIFY(LoadedWebView(window, QStringLiteral("1.0,")));
            QVERIFY(!SaveScreenshot(window, QStringLiteral("LegalPage-%1-%2").arg(language, appearance))
                         .isEmpty());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));

            Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                          Services::AppPreferences::LegalAcceptedMarker);
            Click(window, Find(window, QStringLiteral("ConfirmLanguageButton")));
            QTRY_COMPARE(TopPageName(window), QStringLiteral("RegistrationPage"));
            QVERIFY(
                !SaveScreenshot(window, QStringLiteral("RegistrationPage-%1-%2").arg(language, appearance))
                     .isEmpty());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));
        }
    }

    // A new user goes from the language page through both legal documents and the registration to the
    // workflow page; the next start goes straight there.
    void newUserReachesTheWorkflowPage() {
        if (!qEnvironmentVariableIsSet("TARNWICK_PRIVATE_SECRET_SERVICE"))
            QSKIP("Needs the private Secret Service of scripts/with-secret-service.sh for the token.");
        {
            auto app = StartApp();
            QVERIFY(app);
            QQuickWindow* window = app->Window();
            QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));
            Click(window, Find(window, QStringLiteral("LanguageItem_de")));
            Click(window, Find(window, QStringLiteral("ConfirmLanguageButton")));

            QTRY_COMPARE(TopPageName(window), QStringLiteral("LegalPage"));
            QObject* webView =
                LoadedWebView(window, QStringLiteral("Datenschutzerklärung für Tarnwick Updater"));
            QVERIFY(webView);
            QCOMPARE(Matches(webView, QStringLiteral("Tarnwick Updater privacy policy")), 0);
            QCOMPARE(Matches(webView, QStringLiteral("Polityka prywatności aplikacji")), 0);
            auto* acceptPrivacy = Find(window, QStringLiteral("AcceptPrivacyButton"));
            QVERIFY(!acceptPrivacy->isEnabled());
            FollowEndLink(webView);
            QTRY_VERIFY(acceptPrivacy->isEnabled());
            // The refused navigation left the document in place.
            QCOMPARE(webView->property("url").toUrl().scheme(), QStringLiteral("data"));
            SaveScreenshot(window, QStringLiteral("walk-1-privacy-read"));
            Click(window, acceptPrivacy);

            QVERIFY(LoadedWebView(window, QStringLiteral("Lizenzbedingungen für Tarnwick Updater")));
            auto* acceptLicence = Find(window, QStringLiteral("AcceptEULAButton"));
            QVERIFY(!acceptPrivacy->isVisible());
            QVERIFY(acceptLicence->isVisible() && !acceptLicence->isEnabled());
            FollowEndLink(webView);
            QTRY_VERIFY(acceptLicence->isEnabled());
            SaveScreenshot(window, QStringLiteral("walk-2-licence-read"));
            const QDateTime acceptedAfter = QDateTime::currentDateTimeUtc().addSecs(-1);
            Click(window, acceptLicence);

            QTRY_COMPARE(TopPageName(window), QStringLiteral("RegistrationPage"));
            TypeInto(window, Find(window, QStringLiteral("NameOrCompany")), Name);
            TypeInto(window, Find(window, QStringLiteral("EmailAddress")), Email);
            Click(window, Find(window, QStringLiteral("NewsletterCheckBox")));
            Click(window, Find(window, QStringLiteral("SendActivationCode")));
            AcceptAlert(window, QStringLiteral("walk-3-code-sent"));
            auto* codeEntry = Find(window, QStringLiteral("CodeEntry"));
            QTRY_VERIFY(codeEntry->isVisible());
            QVERIFY(!Find(window, QStringLiteral("SendActivationCode"))->isEnabled());
            const QString code = standIn_.PendingCode(Email);
            QCOMPARE(code.size(), 6);
            TypeInto(window, codeEntry, code);
            SaveScreenshot(window, QStringLiteral("walk-4-code-entered"));
            Click(window, Find(window, QStringLiteral("VerifyCodeButton")));
            AcceptAlert(window, QStringLiteral("walk-5-code-correct"));
            QTRY_COMPARE(TopPageName(window), QStringLiteral("ConnectingPage"));
            WaitForThePackageList(window);
            SaveScreenshot(window, QStringLiteral("walk-6-workflow-page"));

            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::AppLanguageKey, QString()),
                     Services::AppPreferences::GermanLanguageCode);
            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedKey, QString()),
                     Services::AppPreferences::LegalAcceptedMarker);
            QDateTime acceptedAt = QDateTime::fromString(
                Services::AppPreferences::Get(Services::AppPreferences::LegalAcceptedAtKey, QString()),
                Services::AppPreferences::LegalAcceptedAtFormat);
            acceptedAt.setTimeSpec(Qt::UTC);
            QVERIFY(acceptedAt.isValid());
            QVERIFY(acceptedAfter <= acceptedAt && acceptedAt <= QDateTime::currentDateTimeUtc());
            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredNameKey, QString()),
                     Name);
            QCOMPARE(Services::AppPreferences::Get(Services::AppPreferences::RegisteredEmailKey, QString()),
                     Email);

            const std::optional<QString> token = TaskWaiter::Wait(Services::AppSessionStore().GetAsync());
            QVERIFY(token.has_value());
            const QJsonObject tokens = standIn_.Accounts().value(QStringLiteral("tokens")).toObject();
            QCOMPARE(tokens.value(*token).toString(), Email);
            const QJsonObject user =
                standIn_.Accounts().value(QStringLiteral("users")).toObject().value(Email).toObject();
            QCOMPARE(user.value(QStringLiteral("newsletterConsent")).toBool(), true);
            QCOMPARE(user.value(QStringLiteral("selectedCountry")).toString(),
                     Services::AppPreferences::GermanLanguageCode);
        }

        auto app = StartApp();
        QVERIFY(app);
        QQuickWindow* window = app->Window();
        QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));
        Click(window, Find(window, QStringLiteral("LanguageItem_de")));
        Click(window, Find(window, QStringLiteral("ConfirmLanguageButton")));
        QTRY_COMPARE(TopPageName(window), QStringLiteral("ConnectingPage"));
        QCOMPARE(Stack(window)->property("depth").toInt(), 2);
        WaitForThePackageList(window);
    }

    // Tab walks the language page's controls in page order.
    void languagePageKeyboardOrder() {
        auto app = StartApp();
        QVERIFY(app);
        QQuickWindow* window = app->Window();
        QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));
        QStringList order;
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem* focused = window->activeFocusItem();
            order.append(focused == nullptr ? QString() : focused->objectName());
        }
        QCOMPARE(order, (QStringList{"LanguageItem_pl", "LanguageItem_en", "LanguageItem_de",
                                     "ConfirmLanguageButton"}));
        // Space picks the focused entry.
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(Find(window, QStringLiteral("LanguageItem_de"))
                        ->property("modelData")
                        .value<QObject*>()
                        ->property("isSelected")
                        .toBool());
    }

    // Tab walks the registration page's controls in page order.
    void registrationPageKeyboardOrder() {
        Services::AppPreferences::Set(Services::AppPreferences::LegalAcceptedKey,
                                      Services::AppPreferences::LegalAcceptedMarker);
        auto app = StartApp();
        QVERIFY(app);
        QQuickWindow* window = app->Window();
        QTRY_COMPARE(TopPageName(window), QStringLiteral("MainPage"));
        Click(window, Find(window, QStringLiteral("LanguageItem_en")));
        Click(window, Find(window, QStringLiteral("ConfirmLanguageButton")));
        QTRY_COMPARE(TopPageName(window), QStringLiteral("RegistrationPage"));
        QStringList order;
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem* focused = window->activeFocusItem();
            order.append(focused == nullptr ? QString() : focused->objectName());
        }
        QCOMPARE(order, (QStringList{"BackButton", "NameOrCompany", "EmailAddress", "NewsletterCheckBox",
                                     "SendActivationCode"}));
    }

private:
    static void SetAppearance(bool dark) {
        qputenv(Views::SystemAppearance::OverrideVariable.toUtf8(), dark ? "dark" : "light");
        Theme::LiveAppearance::Instance().SetDark(dark);
    }

    std::unique_ptr<App> StartApp() {
        auto app = App::Compose();
        app->CreateWindow();
        app->Window()->requestActivate();
        if (!QTest::qWaitForWindowActive(app->Window()))
            return nullptr;
        return app;
    }

    QTemporaryDir home_;
    BackendStandIn standIn_;
};

TARNWICK_GUI_TEST_MAIN(tst_AppFirstRun)
#include "tst_AppFirstRun.moc"
