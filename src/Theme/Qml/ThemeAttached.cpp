/*
 * Keeps the style name, element type and condition of one QML object and turns them into a visual
 * state and a shared look. Setters store a change, emit their own signal and call Invalidate;
 * getters go through Look, which resolves first if the result is stale. Until a getter has read
 * the look, changes only mark it stale, so objects that never draw from it cost no resolving.
 * Resolve runs from const getters, which is why the resolved members are mutable.
 */
#include "ThemeAttached.h"

#include "LiveAppearance.h"
#include "QmlValues.h"
#include "StyleCatalog.h"
#include "ThemeFunctions.h"

#include "Theme/TypeChain.h"
#include "Theme/VisualStateNames.h"

#include <QQmlEngine>
#include <QQmlInfo>
#include <QQuickItem>

#include <exception>

namespace Tarnwick::Theme {

// The attachee becomes the QObject parent: it owns this object, and parent() later supplies the
// QML engine and the place named in warnings. An attachee that is not a QQuickItem keeps the
// default enabled condition.
ThemeAttached::ThemeAttached(QObject* attachee)
    : QObject(attachee)
    , state_(VisualStateNames::BaseState) {
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        condition_.enabled = item->isEnabled();
        connect(item, &QQuickItem::enabledChanged, this, [this, item] {
            condition_.enabled = item->isEnabled();
            Invalidate();
        });
    }
    auto& appearance = LiveAppearance::Instance();
    connect(&appearance, &LiveAppearance::darkChanged, this, [this] {
        emit darkChanged();
        Invalidate();
    });
    // The look holds only a font alias, and fontFamily() asks for the family on each read. A new
    // body font therefore leaves look_ unchanged, and the signal has to be sent directly.
    connect(&appearance, &LiveAppearance::bodyFontFamilyChanged, this, [this] {
        if (look_)
            emit lookChanged();
    });
}

void ThemeAttached::setStyle(const QString& style) {
    if (style_ == style)
        return;
    style_ = style;
    // A new name gets a fresh try even if the previous one was rejected. This must come before
    // Invalidate, which may resolve at once.
    styleKeyValid_ = true;
    emit styleChanged();
    Invalidate();
}

void ThemeAttached::setElement(const QString& element) {
    if (element_ == element)
        return;
    element_ = element;
    emit elementChanged();
    Invalidate();
}

// This and the other condition setters share conditionChanged. Returning early on an equal value
// avoids a needless signal and another resolve.
void ThemeAttached::setHovered(bool hovered) {
    if (condition_.hovered == hovered)
        return;
    condition_.hovered = hovered;
    emit conditionChanged();
    Invalidate();
}

void ThemeAttached::setPressed(bool pressed) {
    if (condition_.pressed == pressed)
        return;
    condition_.pressed = pressed;
    emit conditionChanged();
    Invalidate();
}

void ThemeAttached::setSelected(bool selected) {
    if (condition_.selected == selected)
        return;
    condition_.selected = selected;
    emit conditionChanged();
    Invalidate();
}

QVariant ThemeAttached::toggledOn() const {
    return condition_.toggledOn ? QVariant(*condition_.toggledOn) : QVariant();
}

// Three positions: an invalid QVariant, as QML's undefined gives, clears the value to "no toggle",
// while true and false are real positions.
void ThemeAttached::setToggledOn(const QVariant& toggledOn) {
    const std::optional<bool> position =
        toggledOn.isValid() ? std::optional<bool>(toggledOn.toBool()) : std::optional<bool>();
    if (condition_.toggledOn == position)
        return;
    condition_.toggledOn = position;
    emit conditionChanged();
    Invalidate();
}

// Takes effect once, and only on a QQuickItem: a later true creates no second EnterKeyPress, and
// false leaves an existing one in place.
void ThemeAttached::setPressesOnEnter(bool pressesOnEnter) {
    auto* button = qobject_cast<QQuickItem*>(parent());
    if (!pressesOnEnter || enterKeyPress_ || !button)
        return;
    enterKeyPress_ = new EnterKeyPress(button, this);
    connect(enterKeyPress_, &EnterKeyPress::heldChanged, this, &ThemeAttached::heldByKeyChanged);
}

bool ThemeAttached::heldByKey() const {
    return enterKeyPress_ && enterKeyPress_->IsHeld();
}

bool ThemeAttached::dark() const {
    return LiveAppearance::Instance().IsDark();
}

// Changes the appearance for the whole process, not just this object. darkChanged then arrives
// through the connection made in the constructor.
void ThemeAttached::setDark(bool dark) {
    LiveAppearance::Instance().SetDark(dark);
}

// An object without a QML engine gets an undefined value, since the function has to live in an
// engine.
QJSValue ThemeAttached::pair() const {
    QQmlEngine* engine = qmlEngine(parent());
    return engine ? ThemeFunctions::Instance().PairFunction(*engine) : QJSValue();
}

QJSValue ThemeAttached::value() const {
    QQmlEngine* engine = qmlEngine(parent());
    return engine ? ThemeFunctions::Instance().ValueFunction(*engine) : QJSValue();
}

QColor ThemeAttached::color(const QString& name) const {
    return ThemeFunctions::Instance().namedColor(name);
}

QString ThemeAttached::visualState() const {
    // Called for its side effect: resolving a stale look also updates state_.
    Look();
    return state_;
}

ThemedElement ThemeAttached::Element() const {
    ThemedElement element;
    element.typeChain = TypeChain::Of(element_);
    if (!style_.isEmpty() && styleKeyValid_)
        element.styleKey = style_;
    element.condition = condition_;
    element.currentState = state_;
    return element;
}

// Finds the next state from the previous one, then fetches the look for that state. If the first
// attempt throws, the style key is dropped and the state is worked out again without it.
void ThemeAttached::Resolve() const {
    auto& catalog = StyleCatalog::Shared();
    ThemedElement element = Element();
    try {
        state_ = catalog.Resolver().NextState(element, state_);
    } catch (const std::exception& error) {
        // A key the theme lacks, or a style for another type: the control keeps its implicit look.
        qmlWarning(parent()) << error.what();
        // Stays false until setStyle receives a different name, so the same bad key is not tried,
        // or warned about, on every change.
        styleKeyValid_ = false;
        element = Element();
        state_ = catalog.Resolver().NextState(element, state_);
    }
    // The catalog's key contains the current state, so the new state must be in the element before
    // the look is fetched.
    element.currentState = state_;
    look_ = catalog.Look(element, LiveAppearance::Instance().Current());
    stale_ = false;
}

const ResolvedLook& ThemeAttached::Look() const {
    // stale_ starts true, so look_ is set before it is first dereferenced.
    if (stale_)
        Resolve();
    return *look_;
}

void ThemeAttached::Invalidate() {
    stale_ = true;
    if (!look_)
        return; // nothing drawn from the look yet: resolve on first read
    // Resolve overwrites both members, so the old values are kept for the comparison. If hovering
    // leaves the state as it was, the catalog returns the same pointer and no binding is evaluated
    // again.
    const auto previousLook = look_;
    const QString previousState = state_;
    Resolve();
    if (look_ != previousLook || state_ != previousState)
        emit lookChanged();
}

// The fallback covers both a property no style sets and a value that is not a colour. NumberOf
// does the same for numbers.
QColor ThemeAttached::ColorOf(LookProperty property, QColor fallback) const {
    const auto& value = Look().Value(property);
    return value ? QmlValues::ToColor(*value).value_or(fallback) : fallback;
}

qreal ThemeAttached::NumberOf(LookProperty property, qreal fallback) const {
    const auto& value = Look().Value(property);
    return value ? QmlValues::ToNumber(*value).value_or(fallback) : fallback;
}

Thickness ThemeAttached::ThicknessOf(LookProperty property) const {
    const auto& value = Look().Value(property);
    const auto* thickness = value ? value->As<Thickness>() : nullptr;
    return thickness ? *thickness : Thickness();
}

QString ThemeAttached::OptionsOf(LookProperty property) const {
    const auto& value = Look().Value(property);
    return value && value->Holds<LayoutOptions>() ? QmlValues::ToVariant(*value).toString() : QString();
}

qreal ThemeAttached::strokeCornerRadius() const {
    const auto& value = Look().Value(LookProperty::StrokeShape);
    const auto* shape = value ? value->As<ThemeValue::Shape>() : nullptr;
    return shape && *shape ? (*shape)->CornerRadius() : 0.0;
}

// An unset property, or a value that is not a font alias, falls back to the body font.
QString ThemeAttached::fontFamily() const {
    const auto& value = Look().Value(LookProperty::FontFamily);
    const auto* alias = value ? value->As<FontAlias>() : nullptr;
    return LiveAppearance::Instance().FamilyFor(alias ? alias->Alias() : FontAlias::Body().Alias());
}

bool ThemeAttached::bold() const {
    const auto& value = Look().Value(LookProperty::FontAttributes);
    const auto* attributes = value ? value->As<FontAttributes>() : nullptr;
    // The attributes are a bit mask, so bold is found even when combined with other attributes.
    return attributes && (static_cast<int>(*attributes) & static_cast<int>(FontAttributes::Bold)) != 0;
}

// The cast drops the fraction of the size: 14.7 becomes 14 pixels.
QFont ThemeAttached::font() const {
    QFont font;
    font.setFamily(fontFamily());
    // As QML sets the whole-pixel size from a number.
    font.setPixelSize(static_cast<int>(fontSize()));
    font.setBold(bold());
    return font;
}

// Combines one flag per axis: Start and Center give AlignLeft | AlignVCenter, while Start and Fill
// give AlignLeft alone.
int ThemeAttached::layoutAlignment() const {
    const auto& horizontal = Look().Value(LookProperty::HorizontalOptions);
    const auto& vertical = Look().Value(LookProperty::VerticalOptions);
    return (horizontal ? QmlValues::ToHorizontalAlignment(*horizontal) : 0) |
           (vertical ? QmlValues::ToVerticalAlignment(*vertical) : 0);
}

int ThemeAttached::horizontalTextAlignment() const {
    const auto& value = Look().Value(LookProperty::HorizontalTextAlignment);
    return value ? QmlValues::ToHorizontalAlignment(*value) : 0;
}

} // namespace Tarnwick::Theme
