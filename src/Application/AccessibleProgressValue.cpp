#include "Application/AccessibleProgressValue.h"

#include <QQuickItem>

#include <cmath>

namespace Tarnwick {

namespace {

// Whole percent: screen readers speak a progress bar's value as a percentage of its range, and one that
// reads the number itself reads the same figure.
constexpr double Minimum = 0.0;
constexpr double Maximum = 100.0;
constexpr double Step = 1.0;

} // namespace

bool AccessibleProgressValue::IsProgressBar(const QQuickItem& item) {
    return item.inherits("QQuickProgressBar");
}

AccessibleProgressValue::AccessibleProgressValue(QQuickItem* progressBar)
    : progressBar_(progressBar) {}

// The bar's position is its value's share of its range, 0 to 1; a bar already gone reads 0, as the bridge
// needs a number.
QVariant AccessibleProgressValue::currentValue() const {
    const double position = progressBar_ == nullptr ? 0.0 : progressBar_->property("position").toDouble();
    return std::round(position * Maximum);
}

// The bar follows the work: a value a screen reader sets is not taken.
void AccessibleProgressValue::setCurrentValue(const QVariant&) {}

QVariant AccessibleProgressValue::maximumValue() const {
    return Maximum;
}

QVariant AccessibleProgressValue::minimumValue() const {
    return Minimum;
}

QVariant AccessibleProgressValue::minimumStepSize() const {
    return Step;
}

} // namespace Tarnwick
