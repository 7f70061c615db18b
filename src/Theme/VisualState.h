#pragma once

#include "Theme/Setter.h"

#include <QList>
#include <QString>

namespace Tarnwick::Theme {

// A named state of a state group with the setters that hold while the element is in it.
class VisualState {
public:
    VisualState(QString name, QList<Setter> setters);

    const QString& Name() const { return name_; }
    const QList<Setter>& Setters() const { return setters_; }
    // The setter of this property, or nullptr.
    const Setter* Find(const QString& property) const;

private:
    QString name_;
    QList<Setter> setters_;
};

} // namespace Tarnwick::Theme
