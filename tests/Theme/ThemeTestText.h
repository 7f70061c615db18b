#pragma once

#include "Theme/Setter.h"
#include "Theme/ThemeColors.h"
#include "Theme/VisualState.h"

#include <QString>
#include <QStringList>

namespace Tarnwick::Theme::Testing {

// Expected values are written as the tables write them: a palette name, "brush <name>", or the text form
// of a constant (ThemeValue::ToString). This turns names into the text of the colours they stand for.
inline QString ExpectedText(const ThemeColors& palette, const QString& written) {
    static const QString brushPrefix = QStringLiteral("brush ");
    if (ThemeColors::ColorNames().contains(written))
        return palette.Color(written).ToString();
    if (written.startsWith(brushPrefix) &&
        ThemeColors::ColorNames().contains(written.mid(brushPrefix.size())))
        return brushPrefix + palette.Color(written.mid(brushPrefix.size())).ToString();
    return written;
}

inline QString KindText(SetterKind kind) {
    switch (kind) {
    case SetterKind::PaletteColor:
        return QStringLiteral("palette");
    case SetterKind::Pair:
        return QStringLiteral("pair");
    case SetterKind::Constant:
        return QStringLiteral("constant");
    case SetterKind::FontAlias:
        return QStringLiteral("font");
    case SetterKind::StateGroups:
        return QStringLiteral("states");
    }
    return {};
}

// "Property|kind|value" or "Property|pair|light|dark" for a setter as built.
inline QString SetterText(const Setter& setter) {
    QStringList parts{setter.Property(), KindText(setter.Kind())};
    if (const auto& value = setter.Value()) {
        if (const ThemePair* pair = value->Pair())
            parts << pair->Light().ToString() << pair->Dark().ToString();
        else
            parts << value->For(Appearance::Light).ToString();
    }
    return parts.join(QLatin1Char('|'));
}

// The same form for a setter as a table writes it, palette names turned into colours.
inline QString ExpectedSetterText(const ThemeColors& palette, const QString& written) {
    QStringList parts = written.split(QLatin1Char('|'));
    for (qsizetype index = 2; index < parts.size(); ++index)
        parts[index] = ExpectedText(palette, parts[index]);
    return parts.join(QLatin1Char('|'));
}

} // namespace Tarnwick::Theme::Testing
