#pragma once

#include "Application/AccessibleProgressValue.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMetaObject>
#include <QPointer>

#include <memory>

class QQuickItem;

namespace Tarnwick {

// Qt Quick 6.4 reports every item as enabled over the accessibility bus, and an item's press action reaches
// its handlers while it is disabled or under a modal dialog. This interface stands in front of Qt's own one
// for each Qt Quick item: it answers everything as Qt's does, but a disabled item reports itself disabled,
// offers no actions and ignores any it is asked to do; an item under an open modal dialog ignores actions and
// text as well; a plain button's press is a click; a progress bar offers its progress as a value. A change of
// an item's enabled state is announced on the bus.
class AccessibleEnabledState final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Once per process, before the first QML engine loads Qt Quick: the factories are asked in the order
    // they were installed, and Qt Quick's answers for every item.
    static void Install();

    ~AccessibleEnabledState() override;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    AccessibleEnabledState(QQuickItem* item, QAccessibleInterface* qtInterface);
    static QAccessibleInterface* Create(const QString& className, QObject* object);
    bool IsDisabled() const;
    bool IsOutOfReach() const;
    // A button that a click does not check or uncheck.
    bool IsPlainButton() const;
    QAccessibleActionInterface* QtActions() const;

    QPointer<QQuickItem> item_;
    QAccessibleInterface* qtInterface_;
    QAccessible::Id qtInterfaceId_;
    QMetaObject::Connection enabledWatch_;
    // Only for a progress bar.
    std::unique_ptr<AccessibleProgressValue> progressValue_;
};

} // namespace Tarnwick
