#pragma once

#include "ThemeAttached.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace Tarnwick::Theme {

// The QML type `Theme` of the module Tarnwick.Theme: attached properties only (see ThemeAttached). One
// attached type serves pages and controls alike, since a QML singleton cannot carry attached properties.
class QmlTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_UNCREATABLE("Theme is used through its attached properties, e.g. Theme.style or Theme.color(name).")
    QML_ATTACHED(ThemeAttached)

public:
    static ThemeAttached* qmlAttachedProperties(QObject* object) { return new ThemeAttached(object); }
};

} // namespace Tarnwick::Theme
