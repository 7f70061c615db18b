#pragma once

#include "Theme/ResourceDictionary.h"

#include <QStringList>

namespace Tarnwick::Theme {

// The colour palette: twenty-two named colours and thirteen solid brushes made from them, in registration order.
// Each entry has one value for both appearances.
class ThemeColors final : public ResourceDictionary {
public:
    ThemeColors();

    // The twenty-two colour keys and the thirteen brush keys, in registration order.
    static const QStringList& ColorNames();
    static const QStringList& BrushNames();

    // The colour under name; throws ResourceLookupError for a key the palette lacks or that is not a colour.
    ThemeColor Color(const QString& name) const;
};

} // namespace Tarnwick::Theme
