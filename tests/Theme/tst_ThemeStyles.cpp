/*
 * Compares the application's style dictionary with hand-written tables. Each table row holds one
 * style as text; SetterText and StateTexts bring the real style into the same notation, while
 * Expected translates the row with the palette, and the two lists must agree in content and order.
 * Further tests count setters and palette lookups, check under which key a style is registered,
 * and build ThemeStyles from a palette with a colour left out. The tables and the totals describe
 * the same styles, so adding or removing a setter usually means changing several of them together.
 */
#include "Theme/ApplicationResources.h"
#include "Theme/ResourceLookupError.h"
#include "Theme/ThemeStyles.h"
#include "Theme/VisualStateGroupList.h"
#include "ThemeTestText.h"

#include <QTest>

using namespace Tarnwick::Theme;
using namespace Tarnwick::Theme::Testing;

namespace {

const QString Transparent = QStringLiteral("#00000000");

// Writes each state as its name, ">" and its setters joined by ";", so a state without setters
// becomes "BaseState>". States of all groups end up in one flat list without the group names,
// which is why the group is checked separately in stylesAsTheTablesGiveThem.
QStringList StateTexts(const Style& style) {
    QStringList texts;
    const auto groups = style.StateGroups();
    // A style without state groups gives an empty list, which matches the empty states column of
    // its row.
    if (!groups)
        return texts;
    for (const VisualStateGroup& group : groups->Groups()) {
        for (const VisualState& state : group.States()) {
            QStringList setters;
            for (const Setter& setter : state.Setters())
                setters.append(SetterText(setter));
            texts.append(state.Name() + QLatin1Char('>') + setters.join(QLatin1Char(';')));
        }
    }
    return texts;
}

// Translates table text into the notation the real styles are printed in. The separator tells
// which kind of entry it gets: with "|" an entry is one setter, with ">" it is a state name
// followed by setters. Order is kept, since the callers compare whole lists.
QStringList Expected(const ThemeColors& palette, const QStringList& written, QChar separator) {
    QStringList result;
    for (const QString& entry : written) {
        const qsizetype cut = entry.indexOf(separator);
        if (separator == QLatin1Char('>')) {
            // Splits off the name first: in "HoverState>BackgroundColor|palette|BrandBlue" the cut
            // is at 10, so the setters start at 11. Skipping empty parts matters for "BaseState>",
            // whose remainder would otherwise count as one empty setter and be passed on for
            // translation.
            QStringList setters = entry.mid(cut + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (QString& setter : setters)
                setter = ExpectedSetterText(palette, setter);
            // left(cut + 1) keeps the ">" with the name, so the text lines up with what StateTexts
            // produces.
            result.append(entry.left(cut + 1) + setters.join(QLatin1Char(';')));
        } else {
            result.append(ExpectedSetterText(palette, entry));
        }
    }
    return result;
}

// Builds a palette holding every colour but one, as application resources would hold it.
std::shared_ptr<ResourceDictionary> ResourcesWithout(const QString& missingKey) {
    auto palette = std::make_shared<ResourceDictionary>();
    const ThemeColors full;
    for (const QString& key : full.Keys()) {
        // A key the palette does not have removes nothing, so the result then holds the full
        // palette.
        if (key != missingKey)
            palette->Add(key, *full.FindOwn(key));
    }
    // The palette is merged into an outer dictionary instead of being filled in directly, so a
    // lookup has to reach through a merged dictionary to find a colour.
    auto resources = std::make_shared<ResourceDictionary>();
    resources->Merge(palette);
    return resources;
}

} // namespace

// Tests with a _data slot run once per row, and every row builds the resources anew, so a failing
// style does not keep the others from being checked.
class tst_ThemeStyles : public QObject {
    Q_OBJECT

private slots:
    void stylesAsTheTablesGiveThem_data();
    void stylesAsTheTablesGiveThem();
    void totalsOfTheDictionary();
    void registersImplicitStylesByTypeAndKeyedStylesByKey();
    void paletteLookupsPerColour_data();
    void paletteLookupsPerColour();
    void missingPaletteKeyStopsConstruction_data();
    void missingPaletteKeyStopsConstruction();
    void borderShapeIsOneSquareRectangle();
    void paletteAndStyleKeysAreDistinct();
};

// Position counts from 1 in the order in which ThemeStyles lists its styles. An empty key marks an
// implicit style. The setter and state lists are compared in order, so a style whose setters are
// rearranged fails even if its values are unchanged.
void tst_ThemeStyles::stylesAsTheTablesGiveThem_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("targetType");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("applyToDerivedTypes");
    QTest::addColumn<QStringList>("setters");
    QTest::addColumn<QStringList>("states");

    // A setter is written as property, kind and value. Kind "palette" takes one colour for both
    // appearances, "pair" a light and a dark one, "constant" a fixed value. The type in brackets
    // is part of the comparison, so 8 (int) for a button's corner radius and 16 (float) for a
    // frame's are not interchangeable.
    const QString body = QStringLiteral("FontFamily|font|font BodyFont");
    const QString size14 = QStringLiteral("FontSize|constant|14 (double)");
    const QString minHeight = QStringLiteral("MinimumHeightRequest|constant|44 (double)");
    const QString minWidth = QStringLiteral("MinimumWidthRequest|constant|44 (double)");
    const QString transparentBackground = QStringLiteral("BackgroundColor|constant|") + Transparent;
    // The setter that carries the state groups appears here without a value; the states themselves
    // stand in the last column. It has to be the final setter in each list.
    const QString groups = QStringLiteral("VisualStateManager.VisualStateGroups|states");
    const QString base = QStringLiteral("BaseState>");
    // Covers styles whose disabled look changes nothing but the text: "Grey96" and "Grey155" give
    // "DisabledState>TextColor|pair|Grey96|Grey155".
    const auto disabledText = [](const char* light, const char* dark) {
        return QStringLiteral("DisabledState>TextColor|pair|%1|%2")
            .arg(QLatin1String(light), QLatin1String(dark));
    };
    // Builds the list shared by controls that show text. The extras come after the font size and
    // before the minimum sizes, and this order counts. Entry has 4 common setters, 1 extra, 2
    // minimum sizes and the groups, 8 in all; Label has no extras or minimum sizes and gets 5.
    const auto textControl = [&](const char* light, const char* dark, QStringList extra, bool minimumSize) {
        QStringList setters{
            QStringLiteral("TextColor|pair|%1|%2").arg(QLatin1String(light), QLatin1String(dark)),
            transparentBackground, body, size14};
        setters += extra;
        if (minimumSize)
            setters << minHeight << minWidth;
        setters << groups;
        return setters;
    };

    QTest::addRow("ActivityIndicator")
        << 1 << "ActivityIndicator"
        << "" << false << QStringList{"Color|pair|BrandNavy|PureWhite"} << QStringList{};
    QTest::addRow("IndicatorView") << 2 << "IndicatorView"
                                   << "" << false
                                   << QStringList{"IndicatorColor|pair|Grey200|Grey110",
                                                  "SelectedIndicatorColor|pair|Grey20|Grey225"}
                                   << QStringList{};
    // Stroke takes brushes, not bare colours, so its texts carry the word "brush".
    // paletteLookupsPerColour still counts them under the colour they are made of.
    QTest::addRow("Border") << 3 << "Border"
                            << "" << false
                            << QStringList{"Stroke|pair|brush Grey200|brush Grey110",
                                           "StrokeShape|constant|rectangle radius 0",
                                           "StrokeThickness|constant|1 (double)"}
                            << QStringList{};
    QTest::addRow("BoxView") << 4 << "BoxView"
                             << "" << false << QStringList{"BackgroundColor|pair|Grey20|Grey200"}
                             << QStringList{};
    // The three button styles differ at rest only in these two colours. Both are single palette
    // colours, so a button at rest looks the same in light and dark.
    const auto button = [&](const char* textColor, const char* backgroundColor) {
        return QStringList{QStringLiteral("TextColor|palette|") + QLatin1String(textColor),
                           QStringLiteral("BackgroundColor|palette|") + QLatin1String(backgroundColor),
                           body,
                           size14,
                           "CornerRadius|constant|8 (int)",
                           "Padding|constant|14,10,14,10",
                           minHeight,
                           minWidth,
                           groups};
    };
    // Disabled buttons are hollow, with greys that read at 4.5:1 on the surface.
    const QString hollowDisabled = QStringLiteral(
        "DisabledState>TextColor|pair|Grey96|Grey155;BackgroundColor|pair|PureWhite|NearBlack");
    QTest::addRow("Button") << 5 << "Button"
                            << "" << false << button("PureWhite", "BrandNavy")
                            << QStringList{base, hollowDisabled,
                                           "HoverState>BackgroundColor|palette|BrandBlue",
                                           "PressedState>BackgroundColor|palette|BrandBlue"};
    // Rest and hover swap the two blues of the implicit button. The disabled colours are single
    // palette entries here, so unlike the other two button styles this one does not become hollow
    // or follow the appearance when disabled. The last two literals join into one PressedState
    // text with three setters.
    QTest::addRow("HighlightButtonStyle")
        << 6 << "Button"
        << "HighlightButtonStyle" << false << button("PureWhite", "BrandBlue")
        << QStringList{base, "DisabledState>TextColor|palette|Grey110;BackgroundColor|palette|Grey172",
                       "HoverState>BackgroundColor|palette|BrandNavy",
                       "PressedState>BackgroundColor|palette|Amber;TextColor|palette|PureWhite;"
                       "FontAttributes|constant|font attributes 1"};
    // Hover and pressed have different backgrounds here, Grey172 and Grey145, which lets the
    // resolver tests tell the two states apart.
    QTest::addRow("NeutralButtonStyle")
        << 7 << "Button"
        << "NeutralButtonStyle" << false << button("Grey64", "Grey200")
        << QStringList{base, hollowDisabled, "HoverState>BackgroundColor|palette|Grey172",
                       "PressedState>BackgroundColor|palette|Grey145;TextColor|palette|PureBlack"};
    QTest::addRow("CheckBox") << 8 << "CheckBox"
                              << "" << false
                              << QStringList{"Color|pair|BrandNavy|PureWhite", minHeight, minWidth, groups}
                              << QStringList{base, "DisabledState>Color|pair|Grey172|Grey64"};
    // The two pickers share all their setters and differ only in the disabled greys. Their
    // positions, 9 and 31, lie far apart because they follow the order of the dictionary and not
    // the order of these rows.
    for (const auto& [position, type, disabledLight, disabledDark] :
         {std::tuple{9, "DatePicker", "Grey200", "Grey110"},
          std::tuple{31, "TimePicker", "Grey172", "Grey64"}}) {
        QTest::addRow("%s", type) << position << type << "" << false
                                  << textControl("Grey33", "PureWhite", {}, true)
                                  << QStringList{base, disabledText(disabledLight, disabledDark)};
    }
    // Editor and Entry must stay identical in all but type and position, so one loop body writes
    // both rows.
    for (const auto& [position, type] : {std::pair{10, "Editor"}, std::pair{11, "Entry"}}) {
        QTest::addRow("%s", type) << position << type << "" << false
                                  << textControl("PureBlack", "PureWhite",
                                                 {"PlaceholderColor|pair|Grey96|Grey155"}, true)
                                  << QStringList{base, disabledText("Grey96", "Grey155")};
    }
    // Frame has no state groups, so disabling or hovering a plain frame changes nothing.
    QTest::addRow("Frame")
        << 12 << "Frame"
        << "" << false
        << QStringList{"HasShadow|constant|false",         "BorderColor|pair|Grey200|Grey20",
                       "CornerRadius|constant|16 (float)", "BackgroundColor|pair|Grey225|PureBlack",
                       "Padding|constant|0,0,0,0",         "HeightRequest|constant|400 (double)",
                       "HorizontalOptions|constant|Fill",  "VerticalOptions|constant|Fill"}
        << QStringList{};
    // The empty HoverState is needed: it gives an enabled button under the pointer a state to
    // enter, which ends the half opacity of DisabledState. Without it the button would stay faded
    // until the pointer left, as the Entry rows of the resolver tests show for a control that
    // lacks the state.
    QTest::addRow("ImageButton") << 13 << "ImageButton"
                                 << "" << false
                                 << QStringList{"Opacity|constant|1 (double)",
                                                "BorderColor|constant|" + Transparent,
                                                "BorderWidth|constant|0 (double)",
                                                "CornerRadius|constant|0 (int)",
                                                minHeight,
                                                minWidth,
                                                groups}
                                 << QStringList{base, "DisabledState>Opacity|constant|0.5 (double)",
                                                "HoverState>"};
    QTest::addRow("Label") << 14 << "Label"
                           << "" << false << textControl("PureBlack", "PureWhite", {}, false)
                           << QStringList{base, disabledText("Grey96", "Grey155")};
    // Sets neither font nor size nor state groups; a muted label takes all three from the implicit
    // Label style, so a change there shows here as well.
    QTest::addRow("MutedLabelStyle") << 15 << "Label"
                                     << "MutedLabelStyle" << false
                                     << QStringList{"TextColor|pair|Grey96|Grey155",
                                                    "HorizontalOptions|constant|Center",
                                                    "VerticalOptions|constant|Center", transparentBackground}
                                     << QStringList{};
    // HoverState and SelectedState repeat the resting background, yet they are not superfluous:
    // states of a keyed style outrank a background set on the element, so a coloured item turns
    // back to the surface colour while hovered or selected.
    QTest::addRow("ListItemFrameStyle")
        << 16 << "Frame"
        << "ListItemFrameStyle" << false
        << QStringList{"BackgroundColor|pair|PureWhite|NearBlack",
                       "BorderColor|constant|" + Transparent,
                       "CornerRadius|constant|0 (float)",
                       "HasShadow|constant|false",
                       "Margin|constant|5,5,5,5",
                       "Padding|constant|5,5,5,5",
                       "HeightRequest|constant|44 (double)",
                       groups}
        << QStringList{base, "HoverState>BackgroundColor|pair|PureWhite|NearBlack",
                       "SelectedState>BackgroundColor|pair|PureWhite|NearBlack"};
    QTest::addRow("Span") << 17 << "Span"
                          << "" << false << QStringList{"TextColor|pair|PureBlack|PureWhite"}
                          << QStringList{};
    // The title and subtitle styles differ only in font size, 32 against 24, so a change to one is
    // expected in the other.
    for (const auto& [position, key, size] :
         {std::tuple{18, "TitleLabelStyle", "32"}, std::tuple{19, "SubtitleLabelStyle", "24"}}) {
        QTest::addRow("%s", key)
            << position << "Label" << key << false
            << QStringList{"TextColor|pair|NightIndigo|PureWhite",
                           QStringLiteral("FontSize|constant|%1 (double)").arg(QLatin1String(size)),
                           "HorizontalOptions|constant|Center",
                           "HorizontalTextAlignment|constant|text alignment 1"}
            << QStringList{};
    }
    QTest::addRow("ListView") << 20 << "ListView"
                              << "" << false
                              << QStringList{"SeparatorColor|pair|Grey200|Grey110",
                                             "RefreshControlColor|pair|Grey33|Grey200"}
                              << QStringList{};
    // Written out in full because TitleColor stands right after TextColor, whereas textControl
    // would put an extra setter behind the font size. RadioButton and SearchBar are spelled out
    // for similar reasons of order.
    QTest::addRow("Picker") << 21 << "Picker"
                            << "" << false
                            << QStringList{"TextColor|pair|Grey33|PureWhite",
                                           "TitleColor|pair|Grey33|Grey200",
                                           transparentBackground,
                                           body,
                                           size14,
                                           minHeight,
                                           minWidth,
                                           groups}
                            << QStringList{base, "DisabledState>TextColor|pair|Grey96|Grey155;"
                                                 "TitleColor|pair|Grey96|Grey155"};
    // Amber stands on both sides, but the setter is still a pair: it adds 1 to the pairs and 2 to
    // the lookups of Amber.
    QTest::addRow("ProgressBar") << 22 << "ProgressBar"
                                 << "" << false
                                 << QStringList{"HeightRequest|constant|8 (double)",
                                                "BackgroundColor|pair|Grey200|Grey64",
                                                "ProgressColor|pair|Amber|Amber", groups}
                                 << QStringList{base, "DisabledState>ProgressColor|pair|Grey145|Grey110;"
                                                      "BackgroundColor|pair|Grey172|Grey33"};
    QTest::addRow("RadioButton") << 23 << "RadioButton"
                                 << "" << false << QStringList{transparentBackground,
                                                               "TextColor|pair|PureBlack|PureWhite",
                                                               body,
                                                               size14,
                                                               minHeight,
                                                               minWidth,
                                                               groups}
                                 << QStringList{base, disabledText("Grey172", "Grey64")};
    QTest::addRow("RefreshView") << 24 << "RefreshView"
                                 << "" << false << QStringList{"RefreshColor|pair|Grey33|Grey200"}
                                 << QStringList{};
    // Shared by SearchBar and SearchHandler, which dim the text and the placeholder alike. The
    // handler's setter list is shorter, without a cancel button colour or minimum sizes.
    const QString searchDisabled =
        QStringLiteral("DisabledState>TextColor|pair|Grey172|Grey64;PlaceholderColor|pair|Grey172|Grey64");
    QTest::addRow("SearchBar") << 25 << "SearchBar"
                               << "" << false
                               << QStringList{"TextColor|pair|Grey33|PureWhite",
                                              "PlaceholderColor|palette|Grey110",
                                              "CancelButtonColor|palette|Grey110",
                                              transparentBackground,
                                              body,
                                              size14,
                                              minHeight,
                                              minWidth,
                                              groups}
                               << QStringList{base, searchDisabled};
    QTest::addRow("SearchHandler") << 26 << "SearchHandler"
                                   << "" << false
                                   << QStringList{"TextColor|pair|Grey33|PureWhite",
                                                  "PlaceholderColor|palette|Grey110",
                                                  transparentBackground,
                                                  body,
                                                  size14,
                                                  groups}
                                   << QStringList{base, searchDisabled};
    // Opacity is a float here but a double on ImageButton, and the notation keeps the two apart.
    // The brush is a pair with PureWhite on both sides, so it counts as 2 lookups.
    QTest::addRow("Shadow") << 27 << "Shadow"
                            << "" << false
                            << QStringList{"Radius|constant|15 (float)", "Opacity|constant|0.5 (float)",
                                           "Brush|pair|brush PureWhite|brush PureWhite",
                                           "Offset|constant|(10, 10)"}
                            << QStringList{};
    QTest::addRow("Slider") << 28 << "Slider"
                            << "" << false
                            << QStringList{"MinimumTrackColor|pair|BrandNavy|PureWhite",
                                           "MaximumTrackColor|pair|Grey200|Grey64",
                                           "ThumbColor|pair|BrandNavy|PureWhite", groups}
                            << QStringList{base, "DisabledState>MinimumTrackColor|pair|Grey172|Grey64;"
                                                 "MaximumTrackColor|pair|Grey172|Grey64;"
                                                 "ThumbColor|pair|Grey172|Grey64"};
    QTest::addRow("SwipeItem") << 29 << "SwipeItem"
                               << "" << false << QStringList{"BackgroundColor|pair|PureWhite|PureBlack"}
                               << QStringList{};
    // The toggle states are not symmetrical: OnState sets track and thumb, while OffState sets
    // only the thumb and leaves the track to the style's own pair.
    QTest::addRow("Switch")
        << 30 << "Switch"
        << "" << false
        << QStringList{"OnColor|pair|BrandNavy|PureWhite", "ThumbColor|palette|PureWhite", groups}
        << QStringList{base, "DisabledState>OnColor|pair|Grey172|Grey64;ThumbColor|pair|Grey172|Grey64",
                       "OnState>OnColor|pair|LavenderMist|Grey200;"
                       "ThumbColor|pair|BrandNavy|PureWhite",
                       "OffState>ThumbColor|pair|Grey145|Grey110"};
    // Page and Shell are the two styles that apply to derived types. Applications use pages
    // through their own subclasses, so with false here such a page would find no background or
    // padding.
    QTest::addRow("Page") << 32 << "Page"
                          << "" << true
                          << QStringList{"Padding|constant|0,0,0,0",
                                         "BackgroundColor|pair|PureWhite|NearBlack"}
                          << QStringList{};
    // The "Shell." prefix is part of the property name. "Shell.BackgroundColor" and the plain
    // "BackgroundColor" that a shell gets from the Page style are two separate properties and do
    // not override each other.
    QTest::addRow("Shell") << 33 << "Shell"
                           << "" << true
                           << QStringList{"Shell.BackgroundColor|pair|PureWhite|NearBlack",
                                          "Shell.ForegroundColor|pair|PureBlack|Lavender",
                                          "Shell.TitleColor|pair|PureBlack|Lavender",
                                          "Shell.DisabledColor|pair|Grey200|Grey20",
                                          "Shell.UnselectedColor|pair|Grey200|Grey200",
                                          "Shell.NavBarHasShadow|constant|false",
                                          "Shell.TabBarBackgroundColor|pair|PureWhite|PureBlack",
                                          "Shell.TabBarForegroundColor|pair|Fuchsia|PureWhite",
                                          "Shell.TabBarTitleColor|pair|Fuchsia|PureWhite",
                                          "Shell.TabBarUnselectedColor|pair|Grey33|Grey200"}
                           << QStringList{};
    // Does not apply to derived types, although Page does, so a subclass of NavigationPage keeps
    // the page background but loses these bar colours. The same goes for TabbedPage below.
    QTest::addRow("NavigationPage") << 34 << "NavigationPage"
                                    << "" << false
                                    << QStringList{"BarBackgroundColor|pair|PureWhite|NearBlack",
                                                   "BarTextColor|pair|Grey200|PureWhite",
                                                   "IconColor|pair|Grey200|PureWhite"}
                                    << QStringList{};
    QTest::addRow("TabbedPage") << 35 << "TabbedPage"
                                << "" << false
                                << QStringList{"BarBackgroundColor|pair|PureWhite|Grey20",
                                               "BarTextColor|pair|Fuchsia|PureWhite",
                                               "UnselectedTabColor|pair|Grey200|Grey20",
                                               "SelectedTabColor|pair|Grey20|Grey200"}
                                << QStringList{};
}

void tst_ThemeStyles::stylesAsTheTablesGiveThem() {
    QFETCH(int, position);
    QFETCH(QString, targetType);
    QFETCH(QString, key);
    QFETCH(bool, applyToDerivedTypes);
    QFETCH(QStringList, setters);
    QFETCH(QStringList, states);

    const ApplicationResources resources;
    const auto& styles = resources.Styles().Styles();
    // Checked ahead of the access below, so that each position from 1 to 35 is a valid index once
    // 1 is taken off.
    QCOMPARE(styles.size(), 35);
    const Style& style = *styles.at(position - 1);

    QCOMPARE(style.TargetType(), targetType);
    // An implicit style has no key, and the empty string it is replaced by equals the empty key
    // cell of its row.
    QCOMPARE(style.Key().value_or(QString()), key);
    QCOMPARE(style.ApplyToDerivedTypes(), applyToDerivedTypes);
    QStringList actualSetters;
    for (const Setter& setter : style.Setters())
        actualSetters.append(SetterText(setter));
    QCOMPARE(actualSetters, Expected(resources.Colors(), setters, QLatin1Char('|')));
    QCOMPARE(StateTexts(style), Expected(resources.Colors(), states, QLatin1Char('>')));
    // StateTexts leaves out how many groups there are and what they are called, so both are
    // checked here: exactly one group, named CommonStateGroup, carried by the last setter of the
    // style.
    if (const auto groups = style.StateGroups()) {
        QCOMPARE(groups->Groups().size(), 1);
        QCOMPARE(groups->Groups().constFirst().Name(), QStringLiteral("CommonStateGroup"));
        QCOMPARE(style.Setters().constLast().Kind(), SetterKind::StateGroups);
    }
}

// Adds up the whole dictionary as a cross-check on the table above. A setter that holds state
// groups counts once as a style setter, and the setters inside its states are counted separately:
// 177 + 41 = 218.
void tst_ThemeStyles::totalsOfTheDictionary() {
    const ApplicationResources resources;
    int styleSetters = 0, stateSetters = 0, pairs = 0, lookups = 0, groups = 0, states = 0;
    // Used for style setters and state setters alike, so pairs and lookups cover both levels.
    const auto count = [&](const Setter& setter) {
        pairs += setter.Kind() == SetterKind::Pair ? 1 : 0;
        lookups += setter.PaletteLookups();
    };
    for (const auto& style : resources.Styles().Styles()) {
        for (const Setter& setter : style->Setters()) {
            ++styleSetters;
            count(setter);
            // Only a setter with state groups has a second level to descend into; the rest are
            // done at this point.
            if (!setter.Groups())
                continue;
            for (const VisualStateGroup& group : setter.Groups()->Groups()) {
                ++groups;
                for (const VisualState& state : group.States()) {
                    ++states;
                    for (const Setter& inner : state.Setters()) {
                        ++stateSetters;
                        count(inner);
                    }
                }
            }
        }
    }
    QCOMPARE(resources.Styles().Styles().size(), 35);
    QCOMPARE(styleSetters + stateSetters, 218);
    QCOMPARE(styleSetters, 177);
    QCOMPARE(stateSetters, 41);
    QCOMPARE(pairs, 82);
    // Each of the 82 pairs looks up two colours and 20 setters look up a single one: 82 * 2 + 20 =
    // 184. The numbers in paletteLookupsPerColour_data add up to the same total, so a change to
    // one calls for a change to the other.
    QCOMPARE(lookups, 184);
    QCOMPARE(groups, 18);
    QCOMPARE(states, 46);
}

// An implicit style is registered under its target type and a keyed style under its key. Of the 35
// styles 29 are implicit and 6 are keyed, and the dictionary must list its keys in the same order
// as the styles.
void tst_ThemeStyles::registersImplicitStylesByTypeAndKeyedStylesByKey() {
    const ApplicationResources resources;
    const ThemeStyles& styles = resources.Styles();
    QCOMPARE(styles.Count(), 35);
    QStringList byType, byKey, entryKeys;
    for (const auto& style : styles.Styles()) {
        const QString entryKey = style->Key().value_or(style->TargetType());
        entryKeys.append(entryKey);
        (style->IsImplicit() ? byType : byKey).append(entryKey);
        // get_if gives null both for a null pointer and for an entry of another kind, so the
        // QVERIFY below catches a missing registration as well as a wrong one.
        const auto* registered = std::get_if<std::shared_ptr<const Style>>(styles.FindOwn(entryKey));
        QVERIFY(registered);
        // Compares addresses: the dictionary must hold the very style object from the list, not an
        // equal copy.
        QCOMPARE(registered->get(), style.get());
    }
    QCOMPARE(byType.size(), 29);
    QCOMPARE(byKey, (QStringList{"HighlightButtonStyle", "NeutralButtonStyle", "MutedLabelStyle",
                                 "ListItemFrameStyle", "TitleLabelStyle", "SubtitleLabelStyle"}));
    QCOMPARE(styles.Keys(), entryKeys);
    // The set drops duplicates, so 29 distinct names mean that no two implicit styles compete for
    // the same type.
    QCOMPARE(QSet<QString>(byType.begin(), byType.end()).size(), 29);
}

// States for each palette colour how often the styles look it up, with both halves of a pair
// counted. Fuchsia, for example, has 3: two tab bar setters of Shell and the bar text of
// TabbedPage. A 0 marks a colour no style uses, such as Charcoal.
void tst_ThemeStyles::paletteLookupsPerColour_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lookups");
    const std::pair<const char*, int> table[] = {
        {"BrandNavy", 8},   {"BrandBlue", 3}, {"Charcoal", 0},   {"LavenderMist", 1}, {"Lavender", 2},
        {"Indigo", 0},      {"Amber", 3},     {"PureWhite", 40}, {"PureBlack", 11},   {"Fuchsia", 3},
        {"NightIndigo", 2}, {"NearBlack", 8}, {"Grey225", 2},    {"Grey200", 21},     {"Grey172", 15},
        {"Grey145", 3},     {"Grey110", 10},  {"Grey64", 15},    {"Grey33", 10},      {"Grey20", 7},
        {"Grey96", 10},     {"Grey155", 10},
    };
    for (const auto& [name, lookups] : table)
        QTest::addRow("%s", name) << QString::fromLatin1(name) << lookups;
}

void tst_ThemeStyles::paletteLookupsPerColour() {
    QFETCH(QString, name);
    QFETCH(int, lookups);

    // Every palette colour is distinct, so a resolved value tells which key was looked up.
    const ApplicationResources resources;
    const ThemeColor color = resources.Colors().Color(name);
    int found = 0;
    // Counts a value that is the colour itself or a solid brush made of it; the brush case is what
    // brings in the Border strokes and the Shadow brush.
    const auto countValue = [&](const ThemeValue& value) {
        const auto* asColor = value.As<ThemeColor>();
        const auto* asBrush = value.As<SolidColorBrush>();
        found += (asColor && *asColor == color) || (asBrush && asBrush->Color() == color) ? 1 : 0;
    };
    const auto countSetter = [&](const Setter& setter) {
        // A single palette colour is the same in both appearances, so only the light value is
        // counted; asking for both would double it. Constants fall through both branches, because
        // they are not looked up in the palette.
        if (setter.Kind() == SetterKind::PaletteColor) {
            countValue(setter.Value()->For(Appearance::Light));
        } else if (setter.Kind() == SetterKind::Pair) {
            // Both halves count even when they are equal, so a pair with Grey200 on each side adds
            // 2 to Grey200.
            countValue(setter.Value()->Pair()->Light());
            countValue(setter.Value()->Pair()->Dark());
        }
    };
    for (const auto& style : resources.Styles().Styles()) {
        for (const Setter& setter : style->Setters()) {
            countSetter(setter);
            if (setter.Groups()) {
                for (const VisualStateGroup& group : setter.Groups()->Groups())
                    for (const VisualState& state : group.States())
                        for (const Setter& inner : state.Setters())
                            countSetter(inner);
            }
        }
    }
    QCOMPARE(found, lookups);
}

// An empty failingKey means that construction has to succeed. An empty missingKey stands for a
// dictionary with no palette at all; there BrandNavy fails first, being the light colour of
// ActivityIndicator, the first style. Charcoal has 0 lookups, so leaving it out does no harm.
void tst_ThemeStyles::missingPaletteKeyStopsConstruction_data() {
    QTest::addColumn<QString>("missingKey");
    QTest::addColumn<QString>("failingKey");
    QTest::newRow("no palette at all") << QString() << "BrandNavy";
    QTest::newRow("without BrandNavy") << "BrandNavy"
                                       << "BrandNavy";
    QTest::newRow("without PureWhite") << "PureWhite"
                                       << "PureWhite";
    QTest::newRow("without Grey110") << "Grey110"
                                     << "Grey110";
    QTest::newRow("without Fuchsia") << "Fuchsia"
                                     << "Fuchsia";
    QTest::newRow("without Charcoal, which no style names") << "Charcoal"
                                                            << "";
    // Border strokes use a brush of Grey200, yet leaving out this key must not stop construction.
    QTest::newRow("without a brush") << "Grey200Brush"
                                     << "";
}

void tst_ThemeStyles::missingPaletteKeyStopsConstruction() {
    QFETCH(QString, missingKey);
    QFETCH(QString, failingKey);

    const auto resources =
        missingKey.isEmpty() ? std::make_shared<ResourceDictionary>() : ResourcesWithout(missingKey);
    // Construction looks up the colours, so a missing one has to surface here and not later, when
    // a style is used.
    try {
        const ThemeStyles styles(*resources);
        // Reached only if nothing was thrown, so a row that names a failing key fails at this
        // point.
        QVERIFY2(failingKey.isEmpty(), "construction went through");
        QCOMPARE(styles.Count(), 35);
    } catch (const ResourceLookupError& error) {
        // Also catches the opposite case: if a row expects success, the key of an unexpected error
        // does not match its empty failingKey.
        QCOMPARE(error.Key(), failingKey);
        QVERIFY(QString::fromStdString(error.what()).contains(failingKey));
    }
}

void tst_ThemeStyles::borderShapeIsOneSquareRectangle() {
    const ApplicationResources resources;
    // Goes through the application's whole dictionary and not through ThemeStyles, so it also
    // shows that the style can be reached from there by its type name.
    const auto* border = std::get_if<std::shared_ptr<const Style>>(resources.Resources().Find("Border"));
    QVERIFY(border);
    const auto shape =
        (*border)->Find("StrokeShape")->Value()->For(Appearance::Light).As<ThemeValue::Shape>();
    // Two checks are needed: As gives null if the value is of another kind, and the shared pointer
    // it leads to could itself be empty.
    QVERIFY(shape && *shape);
    QCOMPARE((*shape)->CornerRadius(), 0.0);
    const auto again = (*border)->Find("StrokeShape")->Value()->For(Appearance::Dark).As<ThemeValue::Shape>();
    // Compares addresses, not contents: a constant setter must hand out the same shape object in
    // both appearances instead of creating one for each.
    QCOMPARE(again->get(), shape->get());
}

// Palette and styles are found through one common dictionary, so a name used in both could reach
// only one of the two entries. Implicit styles take part under their type names, which means that
// no colour may be called "Label" or "Page".
void tst_ThemeStyles::paletteAndStyleKeysAreDistinct() {
    const ApplicationResources resources;
    const QStringList paletteKeys = resources.Colors().Keys();
    for (const QString& key : resources.Styles().Keys())
        QVERIFY2(!paletteKeys.contains(key), qPrintable(key));
    // Having shown that the names do not clash, this checks that each of them can be found from
    // the application's dictionary.
    for (const QString& key : paletteKeys + resources.Styles().Keys())
        QVERIFY2(resources.Resources().Find(key), qPrintable(key));
}

// As in the resolver tests, a core application is enough, and the moc output must be included
// after the class it belongs to.
QTEST_GUILESS_MAIN(tst_ThemeStyles)
#include "tst_ThemeStyles.moc"
