// The real window read and reached as a user does, in both appearances: every text on the pages and in the
// dialogs (Qt Quick's own file dialogs included) reads against what is painted behind it, by its colour and
// as the window renders it; the control that Tab reaches shows its focus mark, and Enter or Return press
// the focused button. Screenshots of the file dialogs, the grey buttons and the focus marks go to
// build/screenshots.

#include "Application/App.h"
#include "Application/AppShell.h"
#include "Services/Hosting/IUiServices.h"
#include "Support/ContrastRatio.h"
#include "Support/GuiDriver.h"
#include "Support/QmlPageHarness.h"
#include "Views/ConnectingPage.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <optional>

using Tarnwick::App;
using Tarnwick::Services::PageKind;
using Tarnwick::Tests::ContrastRatio;
using Tarnwick::Tests::GuiDriver;
using Tarnwick::Tests::RequiredContrast;
using Tarnwick::Tests::Rgb;

namespace {

// The opaque colour painted under an item: the first opaque background of a control or opaque rectangle
// among the item and its ancestors, else the window's own colour.
QColor PaintedBehind(QQuickItem* item, QQuickWindow* window) {
    const auto opaque = [](QQuickItem* candidate) -> std::optional<QColor> {
        if (candidate == nullptr || !candidate->isVisible() || !candidate->inherits("QQuickRectangle"))
            return std::nullopt;
        const QColor colour = candidate->property("color").value<QColor>();
        return colour.alpha() == 255 ? std::optional<QColor>(colour) : std::nullopt;
    };
    for (QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (at != item) {
            if (auto colour = opaque(at))
                return *colour;
        }
        if (auto colour = opaque(at->property("background").value<QQuickItem*>()))
            return *colour;
    }
    return window->color();
}

bool IsTextItem(const QQuickItem* item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

Rgb ToRgb(const QColor& colour) {
    return {colour.redF(), colour.greenF(), colour.blueF()};
}

// Calls visit with every text item under root that shows a text, skipping what is hidden.
template <typename Visit>
void ForEachVisibleText(QQuickItem* root, Visit visit) {
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible() || item->opacity() == 0.0)
            continue;
        pending.append(item->childItems());
        const QString text = item->property("text").toString();
        if (IsTextItem(item) && !text.trimmed().isEmpty())
            visit(item, text);
    }
}

// The contrast the item's text needs for its size and weight.
double RequiredContrastOf(const QQuickItem* item) {
    const QFont font = item->property("font").value<QFont>();
    const double pixelSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return RequiredContrast(pixelSize, font.weight() >= QFont::DemiBold);
}

// Every visible text under root that reads below what it needs, one line each.
QStringList UnreadableTexts(QQuickItem* root, QQuickWindow* window) {
    QStringList faults;
    ForEachVisibleText(root, [&](QQuickItem* item, const QString& text) {
        const QColor colour = item->property("color").value<QColor>();
        const QColor behind = PaintedBehind(item, window);
        const double ratio = ContrastRatio(ToRgb(colour), ToRgb(behind));
        const double required = RequiredContrastOf(item);
        if (ratio < required)
            faults.append(QStringLiteral("\"%1\" %2 on %3: %4:1, needs %5:1")
                              .arg(text.left(40), colour.name(), behind.name())
                              .arg(ratio, 0, 'f', 2)
                              .arg(required));
    });
    return faults;
}

// The contrast a text reaches as drawn in shot within box: the mean over the strongest tenth of its inked
// pixels against the colour that fills most of the box. Anti-aliasing thins light strokes, so a text can read
// below the contrast of its own colour. Empty when the box holds too few inked pixels to judge.
std::optional<double> RenderedContrast(const QImage& shot, const QRect& box) {
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[shot.pixel(x, y)];
    if (counts.isEmpty())
        return std::nullopt;
    const QRgb behind = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                            return a.second < b.second;
                        })->first;
    QList<double> inked;
    for (auto [pixel, count] : counts.asKeyValueRange()) {
        const double ratio = ContrastRatio(ToRgb(QColor(pixel)), ToRgb(QColor(behind)));
        if (ratio > 1.1)
            inked.append(QList<double>(count, ratio));
    }
    constexpr qsizetype FewestInkedPixels = 20;
    if (inked.size() < FewestInkedPixels)
        return std::nullopt;
    std::sort(inked.begin(), inked.end(), std::greater<>());
    const qsizetype strongest = std::max<qsizetype>(1, inked.size() / 10);
    return std::accumulate(inked.begin(), inked.begin() + strongest, 0.0) / double(strongest);
}

// The text's box in the window, when the whole of it is in view: inside the window and inside every clipping
// item above it (a scrolled page's viewport).
std::optional<QRect> BoxInView(QQuickItem* text, QQuickWindow* window) {
    const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    QRectF view(QPointF(0, 0), window->size());
    for (QQuickItem* at = text->parentItem(); at != nullptr; at = at->parentItem())
        if (at->clip())
            view &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    if (box.isEmpty() || !view.contains(box))
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect() &
           QRect(QPoint(0, 0), window->size() * ratio);
}

// Every visible text under root that reads below what it needs as rendered in shot, keyed by its text.
QMap<QString, QString> TextsUnreadableAsRendered(QQuickItem* root, QQuickWindow* window, const QImage& shot) {
    QMap<QString, QString> faults;
    ForEachVisibleText(root, [&](QQuickItem* item, const QString& text) {
        const std::optional<QRect> box = BoxInView(item, window);
        const std::optional<double> ratio = box ? RenderedContrast(shot, *box) : std::nullopt;
        if (!ratio)
            return;
        const double required = RequiredContrastOf(item);
        if (*ratio < required)
            faults.insert(text.left(40),
                          QStringLiteral("\"%1\" drawn in %2 reads %3:1 as rendered, needs %4:1")
                              .arg(text.left(40), item->property("color").value<QColor>().name())
                              .arg(*ratio, 0, 'f', 2)
                              .arg(required));
    });
    return faults;
}

// The popup item of the open file dialog: the dialog's whole visual tree, header and footer included.
QQuickItem* FileDialogItem(QQuickWindow* window) {
    for (QObject* candidate : window->findChildren<QObject*>())
        if (candidate->inherits("QQuickFileDialogImpl") && candidate->property("opened").toBool())
            if (auto* content = candidate->property("contentItem").value<QQuickItem*>())
                return content->parentItem();
    return nullptr;
}

QCoro::Task<void> Forget(QCoro::Task<void> task) {
    co_await std::move(task);
}

template <typename T>
QCoro::Task<void> Forget(QCoro::Task<T> task) {
    co_await std::move(task);
}

} // namespace

class tst_AppReadability : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pageTextsRead_data();
    void pageTextsRead();
    void pageTextsReadAsRendered_data();
    void pageTextsReadAsRendered();
    void fileDialogsRead_data();
    void fileDialogsRead();
    void tabShowsTheFocusMark_data();
    void tabShowsTheFocusMark();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOnADialogButtonPressesThatButton();

private:
    // Starts the application in that appearance with the page on top; false after failing the test.
    bool StartOn(const QByteArray& appearance, PageKind page);
    // Presses Tab until the control has the keyboard focus; false when it is never reached.
    bool TabTo(QQuickItem* control);

    QTemporaryDir home_;
    GuiDriver gui_;
};

void tst_AppReadability::initTestCase() {
    QVERIFY(home_.isValid());
    GuiDriver::IsolateHome(home_.path());
    App::SetApplicationIdentity();
}

void tst_AppReadability::init() {
    QSettings().clear();
}

bool tst_AppReadability::StartOn(const QByteArray& appearance, PageKind page) {
    qputenv("TARNWICK_APPEARANCE", appearance);
    if (!gui_.Start())
        return false;
    if (page != PageKind::Main)
        gui_.Application().Shell().PushPage(page);
    const int depth = page == PageKind::Main ? 1 : 2;
    if (!QTest::qWaitFor([&] { return gui_.Depth() == depth && !gui_.TopPageName().isEmpty(); },
                         GuiDriver::StepTimeout)) {
        QTest::qFail("The page never came up.", __FILE__, __LINE__);
        return false;
    }
    return gui_.WaitUntilAtRest(gui_.TopPage());
}

bool tst_AppReadability::TabTo(QQuickItem* control) {
    if (control == nullptr || !gui_.WaitUntilAtRest(control))
        return false;
    for (int press = 0; press < 40 && !control->hasActiveFocus(); ++press) {
        QTest::keyClick(gui_.Window(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    return control->hasActiveFocus();
}

void tst_AppReadability::pageTextsRead_data() {
    QTest::addColumn<QByteArray>("appearance");
    QTest::addColumn<int>("page");
    for (const QByteArray& appearance : {QByteArray("light"), QByteArray("dark")}) {
        QTest::addRow("language page %s", appearance.constData()) << appearance << int(PageKind::Main);
        QTest::addRow("registration page %s", appearance.constData())
            << appearance << int(PageKind::Registration);
        QTest::addRow("workflow page %s", appearance.constData()) << appearance << int(PageKind::Connecting);
        QTest::addRow("legal page %s", appearance.constData()) << appearance << int(PageKind::Legal);
    }
}

// Every text of the page, its grey buttons' texts and its muted entries included, reads on what lies
// behind it.
void tst_AppReadability::pageTextsRead() {
    QFETCH(QByteArray, appearance);
    QFETCH(int, page);
    QVERIFY(StartOn(appearance, PageKind(page)));
    QQuickWindow* window = gui_.Window();
    const QStringList faults = UnreadableTexts(window->contentItem(), window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (page != int(PageKind::Connecting))
        return;
    // The package buttons and the grey write button below them, in view for the screenshot.
    auto* remove = gui_.Find(QStringLiteral("DeleteButton"));
    auto* scroll = gui_.Find(QStringLiteral("ConnectingPageScroll"));
    QVERIFY(remove && scroll);
    QVERIFY(!gui_.Find(QStringLiteral("UploadButton"))->isEnabled());
    auto* flickable = scroll->property("contentItem").value<QQuickItem*>();
    auto* content = flickable->property("contentItem").value<QQuickItem*>();
    flickable->setProperty("contentY",
                           remove->mapToItem(content, QPointF(0, 0)).y() - flickable->height() / 2);
    QVERIFY(gui_.WaitUntilAtRest(remove));
    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("disabled-buttons-") + QString::fromLatin1(appearance))
                 .isEmpty());
}

void tst_AppReadability::pageTextsReadAsRendered_data() {
    pageTextsRead_data();
}

// Every text of the page reads as the window draws it, greyed buttons and placeholders included: the page is
// scrolled through and each text judged where it is wholly in view.
void tst_AppReadability::pageTextsReadAsRendered() {
    QFETCH(QByteArray, appearance);
    QFETCH(int, page);
    QVERIFY(StartOn(appearance, PageKind(page)));
    QQuickWindow* window = gui_.Window();
    QQuickItem* top = gui_.TopPage();
    QList<QQuickItem*> flickables;
    for (QQuickItem* item : top->findChildren<QQuickItem*>())
        if (item->inherits("QQuickFlickable") && item->isVisible())
            flickables.append(item);

    QMap<QString, QString> faults;
    const auto judge = [&] {
        if (!gui_.WaitUntilAtRest(top))
            return false;
        faults.insert(TextsUnreadableAsRendered(window->contentItem(), window, window->grabWindow()));
        return true;
    };
    QVERIFY(judge());
    for (QQuickItem* flickable : flickables) {
        const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
        for (qreal y = flickable->height() / 2; y < end + flickable->height() / 2;
             y += flickable->height() / 2) {
            flickable->setProperty("contentY", std::min(y, std::max<qreal>(end, 0)));
            QVERIFY(judge());
        }
        flickable->setProperty("contentY", 0);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.values().join(QLatin1Char('\n'))));
}

void tst_AppReadability::fileDialogsRead_data() {
    QTest::addColumn<QByteArray>("appearance");
    QTest::addColumn<bool>("save");
    for (const QByteArray& appearance : {QByteArray("light"), QByteArray("dark")}) {
        QTest::addRow("import %s", appearance.constData()) << appearance << false;
        QTest::addRow("save a copy %s", appearance.constData()) << appearance << true;
    }
}

// The import dialog and the save-a-copy dialog are Qt Quick's own file dialog drawn with the style and the
// window's palette: its title, folder bar, list rows, file name, filter and buttons read in both appearances.
void tst_AppReadability::fileDialogsRead() {
    QFETCH(QByteArray, appearance);
    QFETCH(bool, save);
    const QString folder = home_.filePath(QStringLiteral("firmware"));
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("older"))));
    for (const char* name : {"thermometer-2.1.bin", "thermometer-2.0.bin", "backup.bin"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("image");
    }
    QVERIFY(StartOn(appearance, PageKind::Main));
    QQuickWindow* window = gui_.Window();
    Tarnwick::AppShell& shell = gui_.Application().Shell();

    std::optional<QCoro::Task<void>> running;
    if (save) {
        running = Forget(shell.ShareFileAsync(QStringLiteral("Backup"),
                                              QDir(folder).filePath(QStringLiteral("backup.bin"))));
        QTRY_VERIFY(gui_.OpenDialog(QStringLiteral("ShareDialog")));
        QVERIFY(gui_.Click(QStringLiteral("ShareSaveCopyButton")));
    } else {
        running = Forget(shell.PickFileAsync(QStringLiteral("Import firmware"),
                                             Tarnwick::Views::ConnectingPage::ImportFileTypes));
    }
    QQuickItem* dialog = nullptr;
    QTRY_VERIFY((dialog = FileDialogItem(window)) != nullptr);
    QObject* fileDialog = nullptr;
    for (QObject* candidate : window->findChildren<QObject*>())
        if (candidate->inherits("QQuickFileDialogImpl") && candidate->property("opened").toBool())
            fileDialog = candidate;
    QVERIFY(fileDialog);
    fileDialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    // The list shows the folder's entries with one of them current, as after a click or an arrow key.
    auto* list = fileDialog->findChild<QQuickItem*>(QStringLiteral("fileDialogListView"));
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() >= 3);
    list->setProperty("currentIndex", 2);
    if (save) {
        auto* name = fileDialog->findChild<QQuickItem*>(QStringLiteral("fileNameTextField"));
        QVERIFY(name && name->isVisible());
        name->setProperty("text", QStringLiteral("thermometer-copy.bin"));
    }
    QVERIFY(gui_.WaitUntilAtRest(list));

    QVERIFY(!gui_.SaveScreenshot(QStringLiteral("file-dialog-%1-%2")
                                     .arg(save ? QStringLiteral("save") : QStringLiteral("import"),
                                          QString::fromLatin1(appearance)))
                 .isEmpty());
    const QStringList faults = UnreadableTexts(dialog, window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(FileDialogItem(window) == nullptr);
    if (save) {
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!gui_.OpenDialog(QStringLiteral("ShareDialog")));
    }
}

void tst_AppReadability::tabShowsTheFocusMark_data() {
    QTest::addColumn<QByteArray>("appearance");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    for (const QByteArray& appearance : {QByteArray("light"), QByteArray("dark")}) {
        const char* suffix = appearance.constData();
        QTest::addRow("language entry %s", suffix) << appearance << int(PageKind::Main) << "LanguageItem_pl";
        QTest::addRow("button %s", suffix) << appearance << int(PageKind::Main) << "ConfirmLanguageButton";
        QTest::addRow("text field %s", suffix)
            << appearance << int(PageKind::Registration) << "NameOrCompany";
        QTest::addRow("check box %s", suffix)
            << appearance << int(PageKind::Registration) << "NewsletterCheckBox";
        QTest::addRow("picker %s", suffix) << appearance << int(PageKind::Connecting) << "FirmwarePicker";
        QTest::addRow("button with its own colours %s", suffix)
            << appearance << int(PageKind::Connecting) << "RetryScanButton";
    }
}

// The control Tab reaches draws its focus mark: the mark is shown, stands out from the page at 3:1 or more,
// and the window's pixels where it lies change from the page's colour to the mark's.
void tst_AppReadability::tabShowsTheFocusMark() {
    QFETCH(QByteArray, appearance);
    QFETCH(int, page);
    QFETCH(QString, control);
    QVERIFY(StartOn(appearance, PageKind(page)));
    QQuickWindow* window = gui_.Window();
    QQuickItem* target = nullptr;
    QTRY_VERIFY((target = gui_.Find(control)) != nullptr && target->isEnabled() && target->isVisible());
    // The mark is made when first needed: before the focus there is none, or none shown.
    const auto* unfocusedMark = target->findChild<QQuickItem*>(QStringLiteral("FocusRing"));
    QVERIFY(unfocusedMark == nullptr || !unfocusedMark->isVisible());

    QVERIFY(TabTo(target));
    QVERIFY(gui_.WaitUntilAtRest(target));
    QQuickItem* mark = nullptr;
    QTRY_VERIFY2((mark = target->findChild<QQuickItem*>(QStringLiteral("FocusRing"))) != nullptr,
                 "the control has no focus mark");
    QTRY_VERIFY(mark->isVisible());
    const auto markPixel = [&] {
        const QImage shot = window->grabWindow();
        const QPointF atTop = mark->mapToScene(QPointF(mark->width() / 2, 1)) * window->devicePixelRatio();
        return shot.pixelColor(atTop.toPoint());
    };
    const QColor markColour = mark->property("border").value<QObject*>()->property("color").value<QColor>();
    QVERIFY2(ContrastRatio(ToRgb(markColour), ToRgb(window->color())) >= 3.0,
             qPrintable(markColour.name() + QStringLiteral(" on ") + window->color().name()));
    QTRY_VERIFY2(markPixel() == markColour,
                 qPrintable(QStringLiteral("%1 where the mark should be").arg(markPixel().name())));
    QVERIFY(
        !gui_.SaveScreenshot(QStringLiteral("focus-mark-%1-%2").arg(control, QString::fromLatin1(appearance)))
             .isEmpty());

    // Focus taken away by the mouse: the mark goes, and the page's colour is back where it was.
    target->setFocus(false);
    window->contentItem()->forceActiveFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!mark->isVisible());
    QVERIFY(markPixel() != markColour);
}

void tst_AppReadability::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const auto& [name, key] : keys) {
        QTest::addRow("%s on a button", name) << int(key) << int(PageKind::Main) << "ConfirmLanguageButton";
        QTest::addRow("%s on the bar's back button", name)
            << int(key) << int(PageKind::Registration) << "BackButton";
    }
}

// Enter, Return and Space each press the focused button once: down while held, clicked when let go, and
// not again for the key's repeats.
void tst_AppReadability::enterPressesTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, page);
    QFETCH(QString, control);
    QVERIFY(StartOn("light", PageKind(page)));
    QQuickWindow* window = gui_.Window();
    QQuickItem* button = gui_.Find(control);
    QVERIFY(button);
    QVERIFY(TabTo(button));
    QSignalSpy clicked(button, SIGNAL(clicked()));

    QTest::keyPress(window, Qt::Key(key));
    QVERIFY(button->property("down").toBool());
    for (int repeat = 0; repeat < 3; ++repeat)
        QTest::simulateEvent(window, true, key, Qt::NoModifier, QString(), true);
    QCOMPARE(clicked.size(), 0);
    QTest::keyRelease(window, Qt::Key(key));
    QCOMPARE(clicked.size(), 1);
    QVERIFY(!button->property("down").toBool());
}

// In a dialog the focused button answers Enter, not the dialog's own Enter: Tab to Keep, Return keeps.
void tst_AppReadability::enterOnADialogButtonPressesThatButton() {
    QVERIFY(StartOn("light", PageKind::Main));
    std::optional<bool> answer;
    const auto ask = [&]() -> QCoro::Task<void> {
        answer = co_await gui_.Application().Shell().ShowConfirmationAsync(
            QStringLiteral("Delete the backup?"), QStringLiteral("The file cannot be restored."),
            QStringLiteral("Delete"), QStringLiteral("Keep"));
    };
    auto asking = ask();
    QTRY_VERIFY(gui_.OpenDialog());
    QVERIFY(TabTo(gui_.OpenDialog()->findChild<QQuickItem*>(QStringLiteral("MessageDialogCancelButton"))));
    QTest::keyClick(gui_.Window(), Qt::Key_Return);
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, false);
}

TARNWICK_GUI_TEST_MAIN(tst_AppReadability)
#include "tst_AppReadability.moc"
