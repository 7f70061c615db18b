#include "Application/AccessibleEnabledState.h"

#include "Application/DialogModality.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QSet>

#include <mutex>

namespace Tarnwick {

namespace {

// The item whose Qt interface is being made: the factory stands aside for it, so Qt Quick's answers.
QObject* itemInTheMaking = nullptr;

// Every wrapper that lives: the ones whose item outlives the event loop (items of a closed dialog waiting for
// a deferred delete) are still there when the application ends.
QSet<AccessibleEnabledState*>& LiveWrappers() {
    static QSet<AccessibleEnabledState*> wrappers;
    return wrappers;
}

// Qt deletes what is left in its interface cache, wrapped and wrapper alike in no set order, in a post
// routine that it registers when it makes the cache. Post routines run last registered first: this one,
// registered once the cache holds a wrapped interface, deletes every wrapper before Qt deletes the interface
// it wraps.
bool cleanupRegistered = false;

void DeleteLiveWrappers() {
    while (!LiveWrappers().isEmpty())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(*LiveWrappers().cbegin()));
    cleanupRegistered = false;
}

void AnnounceEnabledChange(QQuickItem* item) {
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void AccessibleEnabledState::Install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&AccessibleEnabledState::Create); });
}

// Asked once per class of the object's hierarchy, most derived first: it answers at the first.
QAccessibleInterface* AccessibleEnabledState::Create(const QString& className, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || object == itemInTheMaking ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    itemInTheMaking = object;
    QAccessibleInterface* qtInterface = QAccessible::queryAccessibleInterface(object);
    itemInTheMaking = nullptr;
    return qtInterface == nullptr ? nullptr : new AccessibleEnabledState(item, qtInterface);
}

// Qt's interface stays registered under an id of its own; the cache maps the item to this one.
AccessibleEnabledState::AccessibleEnabledState(QQuickItem* item, QAccessibleInterface* qtInterface)
    : item_(item)
    , qtInterface_(qtInterface)
    , qtInterfaceId_(QAccessible::uniqueId(qtInterface))
    , enabledWatch_(
          QObject::connect(item, &QQuickItem::enabledChanged, item, [item] { AnnounceEnabledChange(item); }))
    , progressValue_(AccessibleProgressValue::IsProgressBar(*item)
                         ? std::make_unique<AccessibleProgressValue>(item)
                         : nullptr) {
    if (!cleanupRegistered) {
        qAddPostRoutine(&DeleteLiveWrappers);
        cleanupRegistered = true;
    }
    LiveWrappers().insert(this);
}

// When the item goes, Qt may delete its own interface first: that id then names nothing, or something else.
AccessibleEnabledState::~AccessibleEnabledState() {
    LiveWrappers().remove(this);
    QObject::disconnect(enabledWatch_);
    if (QAccessible::accessibleInterface(qtInterfaceId_) == qtInterface_)
        QAccessible::deleteAccessibleInterface(qtInterfaceId_);
}

bool AccessibleEnabledState::IsDisabled() const {
    return item_ != nullptr && !item_->isEnabled();
}

// Out of the user's reach, as for the mouse and the keyboard: disabled, or under an open modal dialog.
bool AccessibleEnabledState::IsOutOfReach() const {
    return IsDisabled() || (item_ != nullptr && DialogModality::LiesUnderModalDialog(*item_));
}

bool AccessibleEnabledState::IsPlainButton() const {
    return item_ != nullptr && item_->inherits("QQuickAbstractButton") &&
           !item_->property("checkable").toBool();
}

QAccessibleActionInterface* AccessibleEnabledState::QtActions() const {
    return qtInterface_->actionInterface();
}

bool AccessibleEnabledState::isValid() const {
    return item_ != nullptr && qtInterface_->isValid();
}

QObject* AccessibleEnabledState::object() const {
    return qtInterface_->object();
}

QWindow* AccessibleEnabledState::window() const {
    return qtInterface_->window();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
AccessibleEnabledState::relations(QAccessible::Relation match) const {
    return qtInterface_->relations(match);
}

QAccessibleInterface* AccessibleEnabledState::focusChild() const {
    return qtInterface_->focusChild();
}

QAccessibleInterface* AccessibleEnabledState::childAt(int x, int y) const {
    return qtInterface_->childAt(x, y);
}

QAccessibleInterface* AccessibleEnabledState::parent() const {
    return qtInterface_->parent();
}

QAccessibleInterface* AccessibleEnabledState::child(int index) const {
    return qtInterface_->child(index);
}

int AccessibleEnabledState::childCount() const {
    return qtInterface_->childCount();
}

int AccessibleEnabledState::indexOfChild(const QAccessibleInterface* child) const {
    return qtInterface_->indexOfChild(child);
}

QString AccessibleEnabledState::text(QAccessible::Text type) const {
    return qtInterface_->text(type);
}

void AccessibleEnabledState::setText(QAccessible::Text type, const QString& text) {
    if (IsOutOfReach())
        return;
    qtInterface_->setText(type, text);
}

QRect AccessibleEnabledState::rect() const {
    return qtInterface_->rect();
}

QAccessible::Role AccessibleEnabledState::role() const {
    return qtInterface_->role();
}

QAccessible::State AccessibleEnabledState::state() const {
    QAccessible::State state = qtInterface_->state();
    if (IsDisabled())
        state.disabled = true;
    return state;
}

QColor AccessibleEnabledState::foregroundColor() const {
    return qtInterface_->foregroundColor();
}

QColor AccessibleEnabledState::backgroundColor() const {
    return qtInterface_->backgroundColor();
}

void* AccessibleEnabledState::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return QtActions() == nullptr ? nullptr : static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::ValueInterface && progressValue_ != nullptr)
        return static_cast<QAccessibleValueInterface*>(progressValue_.get());
    return qtInterface_->interface_cast(type);
}

QStringList AccessibleEnabledState::actionNames() const {
    return IsDisabled() ? QStringList() : QtActions()->actionNames();
}

// Qt Quick 6.4's press action does not reach the clicked signal of every button (the buttons of its own file
// dialogs ignore it): a plain button pressed by a screen reader is clicked, as by the mouse.
void AccessibleEnabledState::doAction(const QString& actionName) {
    if (IsOutOfReach())
        return;
    if (actionName == QAccessibleActionInterface::pressAction() && IsPlainButton())
        QMetaObject::invokeMethod(item_, "clicked");
    else
        QtActions()->doAction(actionName);
}

QStringList AccessibleEnabledState::keyBindingsForAction(const QString& actionName) const {
    return QtActions()->keyBindingsForAction(actionName);
}

} // namespace Tarnwick
