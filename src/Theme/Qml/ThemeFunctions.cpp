/*
 * Supplies the script functions behind Theme.pair and Theme.value and the look-ups they call. Each
 * engine gets its own pair of closures, made on first request, that call back into the single C++
 * instance. Look-ups read the appearance when called, so the same closure serves light and dark.
 * Failed look-ups are logged and return an empty result rather than throwing into QML.
 */
#include "ThemeFunctions.h"

#include "LiveAppearance.h"
#include "QmlValues.h"
#include "StyleCatalog.h"

#include "Theme/PageColors.h"
#include "Theme/TypeChain.h"
#include "Theme/VisualStateNames.h"

#include <QJSEngine>
#include <QLoggingCategory>

#include <exception>

namespace Tarnwick::Theme {

namespace {

Q_LOGGING_CATEGORY(themeLog, "tarnwick.theme")

} // namespace

ThemeFunctions& ThemeFunctions::Instance() {
    static ThemeFunctions instance;
    return instance;
}

QJSValue ThemeFunctions::MakeFunction(QJSEngine& engine, const QString& source) {
    if (!functions_.contains(&engine))
        connect(&engine, &QObject::destroyed, this, [this, engine = &engine] { functions_.remove(engine); });
    // newQObject would otherwise let the script engine's garbage collector delete this parentless
    // static instance.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The source evaluates to an outer function; calling it with the wrapped instance returns the
    // inner function, which keeps that instance as theme.
    return engine.evaluate(source).call({engine.newQObject(this)});
}

QJSValue ThemeFunctions::PairFunction(QJSEngine& engine) {
    QJSValue& pair = functions_[&engine].pair;
    // A default QJSValue is undefined, which marks a function not yet made for this engine.
    if (pair.isUndefined())
        pair = MakeFunction(engine, QStringLiteral("(function(theme) { return function(light, dark) {"
                                                   " return theme.pairColor(light, dark); }; })"));
    return pair;
}

QJSValue ThemeFunctions::ValueFunction(QJSEngine& engine) {
    QJSValue& value = functions_[&engine].value;
    if (value.isUndefined())
        value = MakeFunction(
            engine, QStringLiteral("(function(theme) { return function(type, key, property, state) {"
                                   " return theme.styleValue(type, key || '', property, state || ''); };"
                                   " })"));
    return value;
}

QColor ThemeFunctions::paletteColor(const QString& name) const {
    try {
        return StyleCatalog::Shared().PaletteColor(name);
    } catch (const std::exception& error) {
        qCWarning(themeLog) << error.what();
        return {};
    }
}

// Page colours come first, so one hides a palette colour of the same name.
QColor ThemeFunctions::namedColor(const QString& name) const {
    if (const std::optional<ThemeColor> pageColor = PageColors::Find(name))
        return QmlValues::ToColor(ThemeValue(*pageColor)).value_or(QColor());
    return paletteColor(name);
}

// Only the name for the current side is looked up, so a misspelt dark name is not logged until
// dark is on.
QColor ThemeFunctions::pairColor(const QString& lightName, const QString& darkName) const {
    return namedColor(LiveAppearance::Instance().IsDark() ? darkName : lightName);
}

// Asks the resolver directly instead of using a cached look, so it accepts a property name outside
// LookProperty. The element's condition keeps its defaults; the state comes from the argument
// alone.
QVariant ThemeFunctions::styleValue(const QString& typeName, const QString& styleKey,
                                    const QString& propertyName, const QString& stateName) const {
    ThemedElement element;
    element.typeChain = TypeChain::Of(typeName);
    if (!styleKey.isEmpty())
        element.styleKey = styleKey;
    element.currentState = stateName.isEmpty() ? VisualStateNames::BaseState : stateName;
    try {
        const ResolvedValue resolved = StyleCatalog::Shared().Resolver().Resolve(
            element, propertyName, LiveAppearance::Instance().Current());
        // An unset property gives an invalid QVariant without a warning, unlike a failed look-up,
        // which is logged.
        return resolved.value ? QmlValues::ToVariant(*resolved.value) : QVariant();
    } catch (const std::exception& error) {
        qCWarning(themeLog) << error.what();
        return {};
    }
}

} // namespace Tarnwick::Theme
