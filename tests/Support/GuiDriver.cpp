#include "GuiDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <optional>

namespace Tarnwick::Tests {

namespace {

// The longest a single frame may take on a loaded machine before the wait looks again.
constexpr int FrameTimeout = 1000;

QRectF SceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QPointF SceneCentre(const QQuickItem* item) {
    return SceneRect(item).center();
}

QString NameOf(const QObject* object) {
    if (object == nullptr)
        return QStringLiteral("(nothing)");
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// The item of that objectName along the visual tree below root.
QQuickItem* FindItem(QQuickItem* root, const QString& objectName) {
    if (root == nullptr || root->objectName() == objectName)
        return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = FindItem(child, objectName))
            return found;
    return nullptr;
}

// The child of the window's overlay (the item a popup shows itself in) that holds the item, or nullptr when
// the item is not in a popup.
const QQuickItem* OverlayChild(const QQuickItem* item) {
    while (item != nullptr && item->parentItem() != nullptr && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item == nullptr || item->parentItem() == nullptr ? nullptr : item;
}

const QQuickItem* PopupItem(const QObject* popup) {
    return OverlayChild(popup->property("contentItem").value<QQuickItem*>());
}

// Whether one child of the overlay is stacked above another: by z, then by the order they were added in.
bool StackedAbove(const QQuickItem* upper, const QQuickItem* lower) {
    if (upper->z() != lower->z())
        return upper->z() > lower->z();
    const QList<QQuickItem*> siblings = upper->parentItem()->childItems();
    return siblings.indexOf(upper) > siblings.indexOf(lower);
}

// Scrolls the nearest flickable ancestor so that the item is in view, as a user would before pressing it.
void ScrollIntoView(QQuickItem* item) {
    for (QQuickItem* ancestor = item->parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
        if (ancestor->metaObject()->indexOfProperty("contentY") < 0)
            continue;
        auto* content = ancestor->property("contentItem").value<QQuickItem*>();
        if (content == nullptr)
            return;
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

// Whether the item and the items that place it (its ancestors: layouts, views) have run their polish.
bool PlacementPolished(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem())
        if (QQuickTest::qIsPolishScheduled(item))
            return false;
    return true;
}

// The ancestor (or the window) whose visible part leaves out that scene point, or an empty name.
QString HiddenBy(const QQuickItem* item, QPointF point) {
    for (const QQuickItem* ancestor = item->parentItem(); ancestor != nullptr;
         ancestor = ancestor->parentItem())
        if (ancestor->clip() && !SceneRect(ancestor).contains(point))
            return NameOf(ancestor);
    const QQuickWindow* window = item->window();
    if (window != nullptr && !QRectF(0, 0, window->width(), window->height()).contains(point))
        return QStringLiteral("the window");
    return {};
}

} // namespace

GuiDriver::GuiDriver(QQuickWindow* window)
    : window_(window) {
    FailOnQmlWarnings();
}

void GuiDriver::FailOnQmlWarnings() {
    // Every warning of the QML engine names the QML file and line it comes from.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
}

GuiDriver::~GuiDriver() {
    Stop();
}

QString GuiDriver::ToolInSlot() {
    const QString toolFolder = QStringLiteral(TARNWICK_RESOURCE_DIR "/tools/esptool/linux");
    const QStringList tools = QDir(toolFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return tools.isEmpty() ? QString() : toolFolder + u'/' + tools.front() + QStringLiteral("/esptool");
}

bool GuiDriver::RunToolInSlot(const QStringList& arguments) {
    QProcess tool;
    tool.start(ToolInSlot(), arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

void GuiDriver::IsolateHome(const QString& folder) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(folder).filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(folder).filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir(folder).filePath(QStringLiteral("cache"))));
}

bool GuiDriver::Start() {
    Stop();
    FailOnQmlWarnings();
    app_ = App::Compose();
    app_->CreateWindow();
    window_ = app_->Window();
    window_->requestActivate();
    if (!QTest::qWaitForWindowActive(window_, StepTimeout))
        return Fail(QStringLiteral("The application's window never became active."));
    return true;
}

bool GuiDriver::StartAndPickLanguage(const QString& languageCode) {
    if (!Start())
        return false;
    if (!QTest::qWaitFor([this] { return TopPageName() == QLatin1String("MainPage"); }, StepTimeout))
        return Fail(QStringLiteral("The language page never came up; on top: \"%1\".").arg(TopPageName()));
    return Click(QStringLiteral("LanguageItem_") + languageCode) &&
           Click(QStringLiteral("ConfirmLanguageButton"));
}

void GuiDriver::Stop() {
    if (app_ != nullptr)
        window_ = nullptr;
    app_.reset();
}

QObject* GuiDriver::PageStack() const {
    return window_ == nullptr ? nullptr : window_->findChild<QObject*>(QStringLiteral("PageStack"));
}

QQuickItem* GuiDriver::TopPage() const {
    QObject* stack = PageStack();
    return stack == nullptr ? nullptr : stack->property("currentItem").value<QQuickItem*>();
}

QString GuiDriver::TopPageName() const {
    QQuickItem* page = TopPage();
    if (page == nullptr || PageStack()->property("busy").toBool())
        return {};
    return page->objectName();
}

int GuiDriver::Depth() const {
    QObject* stack = PageStack();
    return stack == nullptr ? 0 : stack->property("depth").toInt();
}

QObject* GuiDriver::FindObject(const QString& objectName) const {
    if (QQuickItem* page = TopPage()) {
        if (QObject* child = page->findChild<QObject*>(objectName))
            return child;
        if (QQuickItem* item = FindItem(page, objectName))
            return item;
    }
    return window_ == nullptr ? nullptr : window_->findChild<QObject*>(objectName);
}

QObject* GuiDriver::OpenDialog(const QString& objectName) const {
    if (window_ == nullptr)
        return nullptr;
    const QList<QObject*> dialogs = window_->findChildren<QObject*>(objectName);
    for (QObject* dialog : dialogs) {
        // Dialogs that take keys only once drawn say so; until then the user has not seen them.
        const QVariant onScreen = dialog->property("onScreen");
        if (dialog->property("opened").toBool() && (!onScreen.isValid() || onScreen.toBool()))
            return dialog;
    }
    return nullptr;
}

QObject* GuiDriver::ModalDialogOver(const QQuickItem* item) const {
    const QQuickItem* ownPopup = OverlayChild(item);
    const QList<QObject*> objects = window_->findChildren<QObject*>();
    for (QObject* popup : objects) {
        if (!popup->inherits("QQuickPopup") || !popup->property("modal").toBool())
            continue;
        const QQuickItem* shown = PopupItem(popup);
        if (shown == nullptr || !shown->isVisible() || shown == ownPopup)
            continue;
        if (ownPopup == nullptr || StackedAbove(shown, ownPopup))
            return popup;
    }
    return nullptr;
}

bool GuiDriver::RenderFrame() const {
    // The window animates, then polishes, in one go on this thread: once afterAnimating has come back to the
    // event loop, that frame's layout has run.
    QSignalSpy animated(window_, &QQuickWindow::afterAnimating);
    window_->update();
    return animated.wait(FrameTimeout);
}

bool GuiDriver::WaitUntilAtRest(QQuickItem* item, int timeout) const {
    const QDeadlineTimer deadline(timeout);
    std::optional<QRectF> previous;
    while (!deadline.hasExpired()) {
        if (!QTest::qWaitFor([item] { return PlacementPolished(item); },
                             int(std::max<qint64>(deadline.remainingTime(), 1))))
            return false;
        const QRectF now = SceneRect(item);
        if (previous == now)
            return true;
        previous = now;
        RenderFrame();
    }
    return false;
}

bool GuiDriver::Reach(QQuickItem* item, const QString& name) {
    if (window_ == nullptr)
        return Fail(QStringLiteral("No window to click %1 in.").arg(name));
    if (item == nullptr)
        return Fail(QStringLiteral("%1 is not in the window.").arg(name));
    QPointer<QQuickItem> target(item);
    QString obstacle;
    const bool reachable = QTest::qWaitFor(
        [&] {
            if (target.isNull())
                obstacle = QStringLiteral("was destroyed");
            else if (!target->isVisible())
                obstacle = QStringLiteral("stays hidden");
            else if (!target->isEnabled())
                obstacle = QStringLiteral("stays disabled");
            else if (QObject* dialog = ModalDialogOver(target))
                obstacle = QStringLiteral("lies under the open dialog %1").arg(NameOf(dialog));
            else {
                ScrollIntoView(target);
                if (!WaitUntilAtRest(target, FrameTimeout * 4))
                    obstacle = QStringLiteral("never comes to rest");
                else if (const QString hider = HiddenBy(target, SceneCentre(target)); !hider.isEmpty())
                    obstacle = QStringLiteral("lies outside the visible part of %1").arg(hider);
                else
                    obstacle.clear();
            }
            return obstacle.isEmpty();
        },
        StepTimeout);
    if (!reachable)
        return Fail(QStringLiteral("Cannot click %1: it %2.").arg(name, obstacle));
    return true;
}

bool GuiDriver::Click(QQuickItem* item, const QString& name) {
    if (!Reach(item, name))
        return false;
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, SceneCentre(item).toPoint());
    return true;
}

bool GuiDriver::Click(const QString& objectName) {
    return Click(Find(objectName), objectName);
}

bool GuiDriver::DoubleClick(const QString& objectName, std::chrono::milliseconds apart) {
    QQuickItem* item = Find(objectName);
    if (!Reach(item, objectName))
        return false;
    const QPoint point = SceneCentre(item).toPoint();
    const QPointF global = window_->mapToGlobal(QPointF(point));
    // Time stamps of our own, as the window system gives them: QTest spaces its clicks apart so that they
    // never make a double click.
    const int first = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    const auto click = [&](int timestamp) {
        qt_handleMouseEvent(window_, point, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, timestamp);
        qt_handleMouseEvent(window_, point, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, timestamp + 1);
    };
    click(first);
    // What the first click set moving (a scroll, a dialog) has come to rest under the pointer when the
    // second one lands: the events' own time stamps make them one double click.
    QTest::qWait(int(apart.count()));
    WaitUntilAtRest(item, FrameTimeout * 4);
    click(first + int(apart.count()));
    QTest::lastMouseTimestamp = first + int(apart.count()) + QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
    return true;
}

bool GuiDriver::TypeInto(const QString& objectName, const QString& text) {
    QQuickItem* field = Find(objectName);
    if (!Click(field, objectName))
        return false;
    if (!QTest::qWaitFor([field] { return field->hasActiveFocus(); }, StepTimeout))
        return Fail(QStringLiteral("%1 did not take the keyboard focus from a click; the focus is on %2.")
                        .arg(objectName, NameOf(window_->activeFocusItem())));
    for (const QChar character : text)
        QTest::keyClick(window_, character.toLatin1());
    if (!QTest::qWaitFor([&] { return field->property("text").toString().endsWith(text); }, StepTimeout))
        return Fail(QStringLiteral("%1 shows \"%2\" after typing \"%3\".")
                        .arg(objectName, field->property("text").toString(), text));
    return true;
}

bool GuiDriver::AcceptAlert(const QString& screenshot) {
    if (!QTest::qWaitFor([this] { return OpenDialog() != nullptr; }, StepTimeout))
        return Fail(QStringLiteral("No alert opened."));
    QPointer<QObject> dialog = OpenDialog();
    if (!screenshot.isEmpty())
        SaveScreenshot(screenshot);
    // Clicked, not Enter: the window's own tests cover the dialog's keys, and an Enter here could reach the
    // page under the dialog once it has closed.
    if (!Click(dialog->findChild<QQuickItem*>(QStringLiteral("MessageDialogAcceptButton")),
               QStringLiteral("MessageDialogAcceptButton")))
        return false;
    const bool gone = QTest::qWaitFor(
        [&] { return dialog.isNull() || !PopupItem(dialog) || !PopupItem(dialog)->isVisible(); },
        StepTimeout);
    if (!gone)
        return Fail(QStringLiteral("The alert stayed on screen after its accept button was clicked."));
    return true;
}

QString GuiDriver::SaveScreenshot(const QString& name) const {
    const QDir folder(QStringLiteral(TARNWICK_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return window_ != nullptr && window_->grabWindow().save(path) ? path : QString();
}

bool GuiDriver::Fail(const QString& message) const {
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    return false;
}

} // namespace Tarnwick::Tests
