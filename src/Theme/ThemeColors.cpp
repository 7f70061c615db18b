/*
 * Fills a resource dictionary with a fixed palette. One table supplies both the colour entries and
 * the list of colour names, so the two cannot drift apart. The brushes come from a separate list
 * of names, and each finds its colour by cutting the suffix off its own name. The constructor
 * therefore has to register the colours before the brushes.
 */
#include "Theme/ThemeColors.h"

#include "Theme/ResourceLookupError.h"

#include <array>

namespace Tarnwick::Theme {

namespace {

struct NamedColor {
    const char* name;
    ThemeColor color;
};

// A new row needs the size 22 raised both here and on the table. A size larger than the number of
// rows still compiles and leaves entries with a null name.
const std::array<NamedColor, 22>& PaletteTable() {
    static const std::array<NamedColor, 22> table{{
        {"BrandNavy", ThemeColor::FromRgb(5, 53, 125)},
        {"BrandBlue", ThemeColor::FromRgb(7, 69, 163)},
        {"Charcoal", ThemeColor::FromRgb(36, 36, 36)},
        {"LavenderMist", ThemeColor::FromRgb(223, 216, 247)},
        {"Lavender", ThemeColor::FromRgb(152, 128, 229)},
        {"Indigo", ThemeColor::FromRgb(43, 11, 152)},
        {"Amber", ThemeColor::FromRgb(204, 143, 38)},
        {"PureWhite", ThemeColor::White()},
        {"PureBlack", ThemeColor::Black()},
        {"Fuchsia", ThemeColor::FromRgb(214, 0, 170)},
        {"NightIndigo", ThemeColor::FromRgb(25, 6, 73)},
        {"NearBlack", ThemeColor::FromRgb(31, 31, 31)},
        {"Grey225", ThemeColor::FromRgb(225, 225, 225)},
        {"Grey200", ThemeColor::FromRgb(200, 200, 200)},
        {"Grey172", ThemeColor::FromRgb(172, 172, 172)},
        {"Grey145", ThemeColor::FromRgb(145, 145, 145)},
        {"Grey110", ThemeColor::FromRgb(110, 110, 110)},
        {"Grey64", ThemeColor::FromRgb(64, 64, 64)},
        {"Grey33", ThemeColor::FromRgb(33, 33, 33)},
        {"Grey20", ThemeColor::FromRgb(20, 20, 20)},
        // The greys of secondary and greyed text: anti-aliasing thins light glyph strokes, so these are
        // chosen to read at 4.5:1 as rendered on the page (Grey96 on PureWhite, Grey155 on NearBlack).
        {"Grey96", ThemeColor::FromRgb(96, 96, 96)},
        {"Grey155", ThemeColor::FromRgb(155, 155, 155)},
    }};
    return table;
}

const QString BrushSuffix = QStringLiteral("Brush");

} // namespace

ThemeColors::ThemeColors() {
    // Colours go first because the brush loop reads them back through Color. For example,
    // "BrandNavyBrush" loses its last five characters and looks up "BrandNavy". A brush name
    // without a matching colour throws ResourceLookupError out of the constructor.
    for (const NamedColor& entry : PaletteTable())
        Add(QString::fromLatin1(entry.name), entry.color);
    // Each brush takes the very colour registered under its colour's name.
    for (const QString& brushName : BrushNames())
        Add(brushName, SolidColorBrush(Color(brushName.chopped(BrushSuffix.size()))));
}

const QStringList& ThemeColors::ColorNames() {
    static const QStringList names = [] {
        QStringList result;
        for (const NamedColor& entry : PaletteTable())
            result.append(QString::fromLatin1(entry.name));
        return result;
    }();
    return names;
}

const QStringList& ThemeColors::BrushNames() {
    // Each name must be a colour name from the table followed by BrushSuffix. Not every colour has
    // a brush: Amber and Grey96, for instance, have none.
    static const QStringList names{
        QStringLiteral("BrandNavyBrush"), QStringLiteral("LavenderMistBrush"), QStringLiteral("IndigoBrush"),
        QStringLiteral("PureWhiteBrush"), QStringLiteral("PureBlackBrush"),    QStringLiteral("Grey225Brush"),
        QStringLiteral("Grey200Brush"),   QStringLiteral("Grey172Brush"),      QStringLiteral("Grey145Brush"),
        QStringLiteral("Grey110Brush"),   QStringLiteral("Grey64Brush"),       QStringLiteral("Grey33Brush"),
        QStringLiteral("Grey20Brush"),
    };
    return names;
}

// Lookup itself throws for a missing key. The throw below covers a key that exists but holds
// another type, such as "IndigoBrush".
ThemeColor ThemeColors::Color(const QString& name) const {
    if (const auto* color = std::get_if<ThemeColor>(&Lookup(name)))
        return *color;
    throw ResourceLookupError(name);
}

} // namespace Tarnwick::Theme
