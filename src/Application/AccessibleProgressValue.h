#pragma once

#include <QAccessibleValueInterface>
#include <QPointer>

class QQuickItem;

namespace Tarnwick {

// Qt Quick 6.4 offers assistive technologies a value for sliders, spin boxes, dials and scroll bars, not for
// a progress bar: a screen reader hears no progress, and Qt's bridge drops each of the bar's value changes
// with a warning. This is a progress bar's value: how far it is, in whole percent from 0 to 100 whatever
// range the bar counts in, as the bar shows it. A screen reader reads it and cannot set it: the bar follows
// the work, not the user.
class AccessibleProgressValue final : public QAccessibleValueInterface {
public:
    // Whether the item is a progress bar, whose interface needs this value.
    static bool IsProgressBar(const QQuickItem& item);

    explicit AccessibleProgressValue(QQuickItem* progressBar);

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QPointer<QQuickItem> progressBar_;
};

} // namespace Tarnwick
