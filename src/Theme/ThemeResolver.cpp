/*
 * Works out what an element looks like from its own values, its styles and its visual state. Each
 * question first gathers the element's sources: the keyed style, the implicit styles and one set
 * of state groups. The element's condition then becomes a list of state requests, which are played
 * against the first group to find the state. Resolve tries the sources in order of precedence and
 * returns the first that sets the property. Nothing is cached, so each call sees the resources as
 * they are then.
 */
#include "Theme/ThemeResolver.h"

#include "Theme/ResourceLookupError.h"
#include "Theme/VisualStateNames.h"

#include <stdexcept>

namespace Tarnwick::Theme {

namespace {

// The setter must hold a value. A StateGroups setter holds none, which is why the style branches
// of Resolve check for it first.
ResolvedValue FromSetter(const Setter& setter, PrecedenceRank rank, Appearance appearance) {
    return ResolvedValue{setter.Value()->For(appearance), setter.Value(), rank};
}

// The requests the toolkit makes of an element's groups, in order, for its condition.
QStringList StateRequests(const ElementCondition& condition) {
    // Order matters, because the last request the group knows wins. An enabled toggle that is
    // hovered, selected and on yields HoverState, SelectedState, OnState.
    QStringList requests;
    if (!condition.enabled)
        requests.append(VisualStateNames::DisabledState);
    else if (condition.pressed)
        requests.append(VisualStateNames::PressedState);
    else if (condition.hovered)
        requests.append(VisualStateNames::HoverState);
    else
        requests.append(VisualStateNames::BaseState);
    if (condition.selected)
        requests.append(VisualStateNames::SelectedState);
    // A disabled toggle makes no such request; OnState or OffState would otherwise replace
    // DisabledState.
    if (condition.enabled && condition.toggledOn.has_value())
        requests.append(*condition.toggledOn ? VisualStateNames::OnState : VisualStateNames::OffState);
    return requests;
}

} // namespace

ThemeResolver::ThemeResolver(const ResourceDictionary& applicationResources)
    : resources_(applicationResources) {}

QList<std::shared_ptr<const Style>> ThemeResolver::ImplicitStyles(const ThemedElement& element) const {
    QList<std::shared_ptr<const Style>> styles;
    // The chain runs from the element's own type to its bases, and prepending reverses it. With an
    // own type that has no style, then Shell and Page whose styles reach derived types, the list
    // grows from [Shell] to [Page, Shell].
    for (qsizetype depth = 0; depth < element.typeChain.size(); ++depth) {
        const QString& typeName = element.typeChain.at(depth);
        const ResourceValue* entry = resources_.Find(typeName);
        const auto* style = entry ? std::get_if<std::shared_ptr<const Style>>(entry) : nullptr;
        // An entry under a type's name may still be a colour, a brush, a keyed style or a style
        // for another type; none of these counts as implicit.
        if (!style || !(*style)->IsImplicit() || (*style)->TargetType() != typeName)
            continue;
        if (depth == 0 || (*style)->ApplyToDerivedTypes())
            styles.prepend(*style);
    }
    return styles;
}

std::shared_ptr<const Style> ThemeResolver::KeyedStyle(const ThemedElement& element) const {
    if (!element.styleKey)
        return nullptr;
    const auto* style = std::get_if<std::shared_ptr<const Style>>(&resources_.Lookup(*element.styleKey));
    if (!style)
        throw ResourceLookupError(*element.styleKey);
    // A keyed style may target any type in the chain, whether or not it applies to derived types.
    if (!element.typeChain.contains((*style)->TargetType()))
        throw std::invalid_argument(
            QStringLiteral("The style %1 targets %2, which %3 does not derive from")
                .arg(*element.styleKey, (*style)->TargetType(), element.typeChain.value(0))
                .toStdString());
    return *style;
}

ThemeResolver::Sources ThemeResolver::SourcesOf(const ThemedElement& element) const {
    // Groups are taken whole from the first source that has them (element, keyed style, implicit
    // styles) and are not combined. The flag starts true and is cleared once the search reaches
    // the implicit styles.
    Sources sources{KeyedStyle(element), ImplicitStyles(element), element.localStateGroups, true};
    if (!sources.groups && sources.keyed)
        sources.groups = sources.keyed->StateGroups();
    if (sources.groups)
        return sources;
    sources.groupsOutrankElementValues = false;
    // Backwards, so the style nearest the element's own type supplies the groups.
    for (auto style = sources.implicitStyles.crbegin(); style != sources.implicitStyles.crend(); ++style) {
        if ((sources.groups = (*style)->StateGroups()))
            break;
    }
    return sources;
}

QString ThemeResolver::StateAfter(const Sources& sources, const ElementCondition& condition,
                                  const QString& fromState) {
    if (!sources.groups || sources.groups->Groups().isEmpty())
        return fromState;
    // Just the first group takes part; states in further groups have no effect here.
    const VisualStateGroup& group = sources.groups->Groups().constFirst();
    QString state = fromState;
    for (const QString& request : StateRequests(condition)) {
        // An unknown request changes nothing. With a group of BaseState and DisabledState, an
        // element that becomes enabled under the pointer requests HoverState and so stays in
        // DisabledState.
        if (group.Find(request))
            state = request;
    }
    return state;
}

QString ThemeResolver::NextState(const ThemedElement& element, const QString& fromState) const {
    return StateAfter(SourcesOf(element), element.condition, fromState);
}

QString ThemeResolver::CurrentState(const ThemedElement& element) const {
    if (!element.currentState.isEmpty())
        return element.currentState;
    return NextState(element, VisualStateNames::BaseState);
}

ResolvedValue ThemeResolver::Resolve(const ThemedElement& element, const QString& property,
                                     Appearance appearance) const {
    // This throws for a bad style key even when the element has a local value for the property.
    const Sources sources = SourcesOf(element);
    const Setter* stateSetter = nullptr;
    if (sources.groups && !sources.groups->Groups().isEmpty()) {
        // The same rule as CurrentState, applied to the sources already gathered; the two must
        // stay in step.
        const QString stateName = element.currentState.isEmpty()
                                      ? StateAfter(sources, element.condition, VisualStateNames::BaseState)
                                      : element.currentState;
        if (const VisualState* state = sources.groups->Groups().constFirst().Find(stateName))
            stateSetter = state->Find(property);
    }

    // A hovered button with a local BackgroundColor shows HighlightButtonStyle's hover colour, as
    // those groups come from its keyed style. With the implicit button style alone, the local
    // value wins.
    if (stateSetter && sources.groupsOutrankElementValues)
        return FromSetter(*stateSetter, PrecedenceRank::ElementState, appearance);
    if (const auto local = element.localValues.constFind(property); local != element.localValues.constEnd())
        return ResolvedValue{local->For(appearance), *local, PrecedenceRank::ElementValue};
    if (const Setter* setter = sources.keyed ? sources.keyed->Find(property) : nullptr;
        setter && setter->Value())
        return FromSetter(*setter, PrecedenceRank::KeyedStyle, appearance);
    // Implicit states rank below the keyed style: a disabled label with TitleLabelStyle keeps that
    // style's TextColor despite the implicit label's DisabledState.
    if (stateSetter)
        return FromSetter(*stateSetter, PrecedenceRank::ImplicitState, appearance);
    // Nearest type first, falling through to the bases: an element reached by the Shell and Page
    // styles gets its Padding from Page, because Shell sets none.
    for (auto style = sources.implicitStyles.crbegin(); style != sources.implicitStyles.crend(); ++style) {
        if (const Setter* setter = (*style)->Find(property); setter && setter->Value())
            return FromSetter(*setter, PrecedenceRank::ImplicitStyle, appearance);
    }
    return ResolvedValue{};
}

} // namespace Tarnwick::Theme
