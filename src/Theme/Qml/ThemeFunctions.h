#pragma once

#include <QColor>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>

class QJSEngine;

namespace Tarnwick::Theme {

// The theme's functions as QML calls them. Theme.pair and Theme.value are properties whose value is a
// function, so that a binding that calls them reads a property and is evaluated again when the appearance
// changes (a plain method call would leave the binding on the old appearance).
class ThemeFunctions : public QObject {
    Q_OBJECT

public:
    static ThemeFunctions& Instance();

    // function(light, dark): the palette or page colour (PageColors) of the current appearance's side.
    QJSValue PairFunction(QJSEngine& engine);
    // function(typeName, styleKey, propertyName[, stateName]): the style value of a property for an element
    // of that type naming that keyed style ("" for none), in that visual state (BaseState when left out),
    // for the current appearance; undefined when no style sets it.
    QJSValue ValueFunction(QJSEngine& engine);

    Q_INVOKABLE QColor paletteColor(const QString& name) const;
    // A page colour (PageColors) under name, else the palette colour.
    QColor namedColor(const QString& name) const;
    Q_INVOKABLE QColor pairColor(const QString& lightName, const QString& darkName) const;
    Q_INVOKABLE QVariant styleValue(const QString& typeName, const QString& styleKey,
                                    const QString& propertyName, const QString& stateName) const;

private:
    ThemeFunctions() = default;
    QJSValue MakeFunction(QJSEngine& engine, const QString& source);

    struct EngineFunctions {
        QJSValue pair;
        QJSValue value;
    };
    QHash<QJSEngine*, EngineFunctions> functions_;
};

} // namespace Tarnwick::Theme
