/*
 * Resolves looks and caches them by a key built from the element and the appearance. A hit returns
 * the stored look; a miss asks the resolver for every LookProperty first.
 */
#include "StyleCatalog.h"

#include "QmlValues.h"

namespace Tarnwick::Theme {

namespace {

// Types A and B, style K and state S in dark give "A/B|K|S|d"; without a style, "A/B||S|d". The
// condition is left out, so elements differing only there share a look.
QString LookKey(const ThemedElement& element, Appearance appearance) {
    return element.typeChain.join(QLatin1Char('/')) + QLatin1Char('|') +
           element.styleKey.value_or(QString()) + QLatin1Char('|') + element.currentState +
           (appearance == Appearance::Dark ? QLatin1String("|d") : QLatin1String("|l"));
}

} // namespace

// resources_ must stay declared before resolver_, which is built from it.
StyleCatalog::StyleCatalog()
    : resolver_(resources_.Resources()) {}

StyleCatalog& StyleCatalog::Shared() {
    static StyleCatalog catalog;
    return catalog;
}

QColor StyleCatalog::PaletteColor(const QString& name) const {
    return QmlValues::ToColor(ThemeValue(resources_.Colors().Color(name))).value_or(QColor());
}

std::shared_ptr<const ResolvedLook> StyleCatalog::Look(const ThemedElement& element, Appearance appearance) {
    const QString key = LookKey(element, appearance);
    if (const auto cached = looks_.constFind(key); cached != looks_.constEnd())
        return *cached;
    ResolvedLook::Values values;
    for (std::size_t index = 0; index < LookPropertyCount; ++index)
        values.at(index) =
            resolver_.Resolve(element, LookPropertyName(static_cast<LookProperty>(index)), appearance).value;
    auto look = std::make_shared<const ResolvedLook>(std::move(values));
    // Entries are never removed, so an equal key gives the same pointer, which
    // ThemeAttached::Invalidate compares.
    looks_.insert(key, look);
    return look;
}

} // namespace Tarnwick::Theme
