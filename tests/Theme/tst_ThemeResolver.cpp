/*
 * Checks which source wins when several could set a property of an element, and what the winning
 * value becomes in the light and the dark appearance. Table rows describe an element in plain
 * words; effectiveValue builds a ThemedElement from them, lets NextState move it on from an
 * earlier state if the row names one, resolves the property twice and compares text and rank. The
 * other tests walk over the real styles, list the implicit styles a type chain collects and
 * provoke failing key lookups. Each test builds its own ApplicationResources with a ThemeResolver
 * on top, so no state passes between them.
 */
#include "Theme/ApplicationResources.h"
#include "Theme/ResourceLookupError.h"
#include "Theme/ThemeResolver.h"
#include "Theme/TypeChain.h"
#include "Theme/VisualStateNames.h"
#include "ThemeTestText.h"

#include <QTest>

#include <stdexcept>

using namespace Tarnwick::Theme;
using namespace Tarnwick::Theme::Testing;

// Lets PrecedenceRank be a column type, since QtTest stores and fetches table cells by metatype.
// The macro has to stand outside the namespaces, hence the full name, and ahead of the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Tarnwick::Theme::PrecedenceRank)

namespace {

// A value a page sets, written as a palette name or a number.
ThemeValue WrittenValue(const ThemeColors& palette, const QString& written) {
    if (ThemeColors::ColorNames().contains(written))
        return palette.Color(written);
    return written.toDouble();
}

// An empty list means an enabled element with nothing else going on, because enabled is derived
// from the absence of "disabled". Words can be combined in any order; a word not listed here is
// ignored, so a misspelt one acts as if it were absent.
ElementCondition ConditionFrom(const QStringList& words) {
    ElementCondition condition;
    condition.enabled = !words.contains("disabled");
    condition.hovered = words.contains("hovered");
    condition.pressed = words.contains("pressed");
    condition.selected = words.contains("selected");
    // Without "on" or "off" the flag stays as ElementCondition initialises it, which keeps
    // elements that cannot be toggled apart from a switch that is off. If both words are given,
    // "on" wins.
    if (words.contains("on"))
        condition.toggledOn = true;
    else if (words.contains("off"))
        condition.toggledOn = false;
    return condition;
}

// State groups an element sets on itself: one group with the named states; each state but BaseState turns the
// text Fuchsia (light) or Lavender (dark).
std::shared_ptr<const VisualStateGroupList> OwnStateGroups(const ThemeColors& palette,
                                                           const QStringList& names) {
    QList<VisualState> states;
    for (const QString& name : names) {
        QList<Setter> setters;
        // BaseState keeps an empty setter list, so entering it sets nothing and the value falls
        // through to the sources below.
        if (name != VisualStateNames::BaseState)
            setters.append(
                Setter::Pair("TextColor", ThemePair(palette.Color("Fuchsia"), palette.Color("Lavender"))));
        // The name is taken over letter for letter. Rows use this to build states such as
        // "disabledstate", which must not be mistaken for DisabledState.
        states.append(VisualState(name, setters));
    }
    return std::make_shared<const VisualStateGroupList>(
        QList<VisualStateGroup>{VisualStateGroup(VisualStateNames::CommonStateGroup, states)});
}

// An absent value becomes the word "default", which rows write for a property that no source sets.
// Those rows also expect the rank ToolkitDefault.
QString ResolvedText(const ResolvedValue& resolved) {
    return resolved.value ? resolved.value->ToString() : QStringLiteral("default");
}

} // namespace

// QtTest runs the private slots in the order of declaration and fills a test's table from the slot
// of the same name ending in _data, so the two names must be changed together.
class tst_ThemeResolver : public QObject {
    Q_OBJECT

private slots:
    void effectiveValue_data();
    void effectiveValue();
    void appearanceSwitchChangesOnlyPairs();
    void stylesAlongTheTypeChain_data();
    void stylesAlongTheTypeChain();
    void keyedStyleMustExistAndFit();
};

// Empty cells stand for "not given": no style key, no local value, no state groups of the
// element's own, no earlier state. The column names must match the QFETCH names in effectiveValue,
// and their order must match the order in which add streams the cells.
void tst_ThemeResolver::effectiveValue_data() {
    QTest::addColumn<QStringList>("typeChain");
    QTest::addColumn<QString>("styleKey");
    QTest::addColumn<QString>("localProperty");
    QTest::addColumn<QString>("localValue");
    QTest::addColumn<QStringList>("ownStates");
    QTest::addColumn<QStringList>("condition");
    QTest::addColumn<QString>("fromState");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    // The rows together pin down the order of the ranks, strongest first: ElementState,
    // ElementValue, KeyedStyle, ImplicitState, ImplicitStyle, ToolkitDefault. Often the rank is
    // the only thing that tells two sources apart, because several styles and states use the same
    // greys.
    QTest::addColumn<PrecedenceRank>("rank");

    using R = PrecedenceRank;
    const QStringList none;
    const auto type = [](const char* name) {
        return TypeChain::Of(QLatin1String(name));
    };
    // Takes the cells in column order. QtTest stores a streamed const char* as a QString, which is
    // why plain literals fit the QString columns; a cell of another type than its column would
    // stop the test run.
    const auto add = [&](const char* name, QStringList chain, const char* key, const char* localProperty,
                         const char* localValue, QStringList ownStates, QStringList condition,
                         const char* fromState, const char* property, const char* light, const char* dark,
                         R rank) {
        QTest::newRow(name) << chain << key << localProperty << localValue << ownStates << condition
                            << fromState << property << light << dark << rank;
    };

    add("activity indicator takes the accent pair", type("ActivityIndicator"), "", "", "", none, none, "",
        "Color", "BrandNavy", "PureWhite", R::ImplicitStyle);
    // A local value is a single colour and not a pair, so both appearances must give the same
    // Fuchsia.
    add("activity indicator keeps its own colour", type("ActivityIndicator"), "", "Color", "Fuchsia", none,
        none, "", "Color", "Fuchsia", "Fuchsia", R::ElementValue);

    add("button at rest", type("Button"), "", "", "", none, none, "", "BackgroundColor", "BrandNavy",
        "BrandNavy", R::ImplicitStyle);
    add("button hovered", type("Button"), "", "", "", none, {"hovered"}, "", "BackgroundColor", "BrandBlue",
        "BrandBlue", R::ImplicitState);
    // Hover and press paint this button the same BrandBlue, so the row shows only that some
    // interaction state applies. The neutral and highlight rows further down, whose two states
    // differ, show that pressed wins over hovered.
    add("button pressed", type("Button"), "", "", "", none, {"hovered", "pressed"}, "", "BackgroundColor",
        "BrandBlue", "BrandBlue", R::ImplicitState);
    add("button disabled greys its text", type("Button"), "", "", "", none, {"disabled"}, "", "TextColor",
        "Grey96", "Grey155", R::ImplicitState);
    // Disabled outranks pressed when the state is chosen: the expected PureWhite and NearBlack
    // belong to DisabledState, while PressedState would have given BrandBlue.
    add("disabled button held down shows no pressed look", type("Button"), "", "", "", none,
        {"disabled", "pressed"}, "", "BackgroundColor", "PureWhite", "NearBlack", R::ImplicitState);
    // A state that comes from an implicit style ranks below a value set on the element itself. The
    // neutral button rows show the opposite for states that a keyed style brings along.
    add("button's own background beats hover", type("Button"), "", "BackgroundColor", "Fuchsia", none,
        {"hovered"}, "", "BackgroundColor", "Fuchsia", "Fuchsia", R::ElementValue);
    add("button's own background beats pressed", type("Button"), "", "BackgroundColor", "Fuchsia", none,
        {"hovered", "pressed"}, "", "BackgroundColor", "Fuchsia", "Fuchsia", R::ElementValue);
    add("button's own background beats disabled", type("Button"), "", "BackgroundColor", "Fuchsia", none,
        {"disabled"}, "", "BackgroundColor", "Fuchsia", "Fuchsia", R::ElementValue);
    // Precedence is settled per property. The local background shuts out only the state's
    // background, and the same DisabledState still supplies the text colour.
    add("button's own background leaves the disabled text", type("Button"), "", "BackgroundColor", "Fuchsia",
        none, {"disabled"}, "", "TextColor", "Grey96", "Grey155", R::ImplicitState);
    add("button's padding from the recipe", type("Button"), "", "", "", none, none, "", "Padding",
        "14,10,14,10", "14,10,14,10", R::ImplicitStyle);

    // State groups from a keyed style count as the element's own, so the rank is ElementState
    // although the style at rest ranks as KeyedStyle.
    add("neutral button disabled is hollow", type("Button"), "NeutralButtonStyle", "", "", none, {"disabled"},
        "", "BackgroundColor", "PureWhite", "NearBlack", R::ElementState);
    add("neutral button disabled greys its text", type("Button"), "NeutralButtonStyle", "", "", none,
        {"disabled"}, "", "TextColor", "Grey96", "Grey155", R::ElementState);
    // Starts in HoverState, so NextState has to leave it for DisabledState. Staying would show the
    // hover background Grey172 in both appearances.
    add("neutral button disabled while hovered turns hollow", type("Button"), "NeutralButtonStyle", "", "",
        none, {"disabled"}, "HoverState", "BackgroundColor", "PureWhite", "NearBlack", R::ElementState);
    add("neutral button pressed", type("Button"), "NeutralButtonStyle", "", "", none, {"hovered", "pressed"},
        "", "TextColor", "PureBlack", "PureBlack", R::ElementState);
    // ElementState outranks ElementValue: hovering replaces the local Fuchsia with the hover
    // background Grey172.
    add("neutral button's state beats the page's own background", type("Button"), "NeutralButtonStyle",
        "BackgroundColor", "Fuchsia", none, {"hovered"}, "", "BackgroundColor", "Grey172", "Grey172",
        R::ElementState);
    add("highlight button pressed is bold", type("Button"), "HighlightButtonStyle", "", "", none,
        {"hovered", "pressed"}, "", "FontAttributes", "font attributes 1", "font attributes 1",
        R::ElementState);
    // Leaving PressedState must withdraw its bold setter. HoverState sets only the background, and
    // neither HighlightButtonStyle nor the implicit Button style sets FontAttributes, so nothing
    // is left but the default.
    add("highlight button released is regular again", type("Button"), "HighlightButtonStyle", "", "", none,
        {"hovered"}, "PressedState", "FontAttributes", "default", "default", R::ToolkitDefault);

    add("label", type("Label"), "", "", "", none, none, "", "TextColor", "PureBlack", "PureWhite",
        R::ImplicitStyle);
    add("label disabled", type("Label"), "", "", "", none, {"disabled"}, "", "TextColor", "Grey96", "Grey155",
        R::ImplicitState);
    // A keyed style does not replace the implicit one but lies on top of it. MutedLabelStyle sets
    // no font, so the family and the size come from the implicit Label style beneath.
    add("muted label takes the body font from the implicit style", type("Label"), "MutedLabelStyle", "", "",
        none, none, "", "FontFamily", "font BodyFont", "font BodyFont", R::ImplicitStyle);
    add("muted label takes size 14 from the implicit style", type("Label"), "MutedLabelStyle", "", "", none,
        none, "", "FontSize", "14 (double)", "14 (double)", R::ImplicitStyle);
    add("muted label text", type("Label"), "MutedLabelStyle", "", "", none, none, "", "TextColor", "Grey96",
        "Grey155", R::KeyedStyle);
    // MutedLabelStyle has no state groups, so the implicit Label groups apply, but their
    // DisabledState ranks below the keyed text colour. Both name Grey96 and Grey155, so only the
    // rank KeyedStyle shows which one won.
    add("muted label disabled keeps its text colour", type("Label"), "MutedLabelStyle", "", "", none,
        {"disabled"}, "", "TextColor", "Grey96", "Grey155", R::KeyedStyle);
    add("title label with its own size", type("Label"), "TitleLabelStyle", "FontSize", "18", none, none, "",
        "FontSize", "18 (double)", "18 (double)", R::ElementValue);
    add("title label text", type("Label"), "TitleLabelStyle", "FontSize", "18", none, none, "", "TextColor",
        "NightIndigo", "PureWhite", R::KeyedStyle);
    add("title label background from the implicit style", type("Label"), "TitleLabelStyle", "", "", none,
        none, "", "BackgroundColor", "#00000000", "#00000000", R::ImplicitStyle);
    add("subtitle label size", type("Label"), "SubtitleLabelStyle", "", "", none, none, "", "FontSize",
        "24 (double)", "24 (double)", R::KeyedStyle);

    // These states leave out DisabledState on purpose of the rows below: a disabled element with
    // this group has no matching state to enter.
    const QStringList itemStates{"BaseState", "HoverState", "SelectedState"};
    add("list item label's own hover state", type("Label"), "MutedLabelStyle", "FontSize", "18", itemStates,
        {"hovered"}, "", "TextColor", "Fuchsia", "Lavender", R::ElementState);
    add("list item label's own group replaces the implicit disabled state", type("Label"), "MutedLabelStyle",
        "FontSize", "18", itemStates, {"disabled"}, "", "TextColor", "Grey96", "Grey155", R::KeyedStyle);
    // State names are compared with regard to case. The implicit DisabledState would give Grey96
    // and Grey155, as in the "label disabled" row, so PureBlack and PureWhite also show that an
    // element's own group displaces the implicit group as a whole, not state by state.
    add("state named in lower case is never entered", type("Label"), "", "", "",
        {"BaseState", "disabledstate"}, {"disabled"}, "", "TextColor", "PureBlack", "PureWhite",
        R::ImplicitStyle);
    add("state named otherwise is never entered", type("Label"), "", "", "", {"BaseState", "Disabled"},
        {"disabled"}, "", "TextColor", "PureBlack", "PureWhite", R::ImplicitStyle);
    add("state named exactly is entered", type("Label"), "", "", "", {"BaseState", "DisabledState"},
        {"disabled"}, "", "TextColor", "Fuchsia", "Lavender", R::ElementState);

    // Two frame styles meet here: the keyed height 44 hides the implicit 400, while properties the
    // keyed style leaves alone, such as HorizontalOptions, still come from the implicit Frame
    // style.
    add("list item frame height", type("Frame"), "ListItemFrameStyle", "", "", none, none, "",
        "HeightRequest", "44 (double)", "44 (double)", R::KeyedStyle);
    add("list item frame placed by the frame style", type("Frame"), "ListItemFrameStyle", "", "", none, none,
        "", "HorizontalOptions", "Fill", "Fill", R::ImplicitStyle);
    add("list item frame's own background at rest", type("Frame"), "ListItemFrameStyle", "BackgroundColor",
        "Grey64", none, none, "", "BackgroundColor", "Grey64", "Grey64", R::ElementValue);
    // HoverState repeats the pair the style already has at rest. It shows only because the element
    // sets Grey64 itself: the state outranks that local value and brings the surface colour back.
    add("list item frame hovered shows the surface", type("Frame"), "ListItemFrameStyle", "BackgroundColor",
        "Grey64", none, {"hovered"}, "", "BackgroundColor", "PureWhite", "NearBlack", R::ElementState);
    add("list item frame selected shows the surface", type("Frame"), "ListItemFrameStyle", "BackgroundColor",
        "Grey64", none, {"selected"}, "", "BackgroundColor", "PureWhite", "NearBlack", R::ElementState);
    // The style's group has BaseState, HoverState and SelectedState but no DisabledState, so a
    // disabled item falls back to the setters of the keyed style.
    add("list item frame disabled keeps its look", type("Frame"), "ListItemFrameStyle", "", "", none,
        {"disabled"}, "", "BackgroundColor", "PureWhite", "NearBlack", R::KeyedStyle);
    add("frame", type("Frame"), "", "", "", none, {"disabled"}, "", "BackgroundColor", "Grey225", "PureBlack",
        R::ImplicitStyle);
    add("frame height", type("Frame"), "", "", "", none, none, "", "HeightRequest", "400 (double)",
        "400 (double)", R::ImplicitStyle);

    add("entry disabled", type("Entry"), "", "", "", none, {"disabled"}, "", "TextColor", "Grey96", "Grey155",
        R::ImplicitState);
    // DisabledState of Entry sets only TextColor. The placeholder has the same greys at rest, so
    // the rank ImplicitStyle is what proves that the state did not supply them.
    add("entry disabled keeps its placeholder colour", type("Entry"), "", "", "", none, {"disabled"}, "",
        "PlaceholderColor", "Grey96", "Grey155", R::ImplicitStyle);
    // Entry has no HoverState, so NextState finds nothing to enter for a hovered element and keeps
    // DisabledState, grey text included. With the pointer elsewhere, as in the next row, BaseState
    // is there to be entered and the normal colour returns.
    add("entry enabled under the pointer stays disabled", type("Entry"), "", "", "", none, {"hovered"},
        "DisabledState", "TextColor", "Grey96", "Grey155", R::ImplicitState);
    add("entry enabled away from the pointer", type("Entry"), "", "", "", none, none, "DisabledState",
        "TextColor", "PureBlack", "PureWhite", R::ImplicitStyle);
    add("image button disabled", type("ImageButton"), "", "", "", none, {"disabled"}, "", "Opacity",
        "0.5 (double)", "0.5 (double)", R::ImplicitState);
    // Unlike Entry, ImageButton declares a HoverState, though an empty one. Entering it ends
    // DisabledState, so the opacity goes from 0.5 back to the style's 1.
    add("image button enabled under the pointer is opaque at once", type("ImageButton"), "", "", "", none,
        {"hovered"}, "DisabledState", "Opacity", "1 (double)", "1 (double)", R::ImplicitStyle);
    add("date picker disabled uses the line pair", type("DatePicker"), "", "", "", none, {"disabled"}, "",
        "TextColor", "Grey200", "Grey110", R::ImplicitState);
    add("picker disabled greys its title", type("Picker"), "", "", "", none, {"disabled"}, "", "TitleColor",
        "Grey96", "Grey155", R::ImplicitState);
    add("progress bar fill", type("ProgressBar"), "", "HeightRequest", "8", none, none, "", "ProgressColor",
        "Amber", "Amber", R::ImplicitStyle);
    add("progress bar disabled track", type("ProgressBar"), "", "", "", none, {"disabled"}, "",
        "BackgroundColor", "Grey172", "Grey33", R::ImplicitState);
    // Zero is a real local value and must not be taken for "not set": the result is 0 with rank
    // ElementValue, not the 1 of the Border style.
    add("border with its own thickness", type("Border"), "", "StrokeThickness", "0", none, none, "",
        "StrokeThickness", "0 (double)", "0 (double)", R::ElementValue);
    add("border outline", type("Border"), "", "StrokeThickness", "0", none, none, "", "Stroke",
        "brush Grey200", "brush Grey110", R::ImplicitStyle);
    add("check box disabled", type("CheckBox"), "", "", "", none, {"disabled", "on"}, "", "Color", "Grey172",
        "Grey64", R::ImplicitState);
    add("check box checked keeps the accent", type("CheckBox"), "", "", "", none, none, "", "Color",
        "BrandNavy", "PureWhite", R::ImplicitStyle);
    add("slider disabled", type("Slider"), "", "", "", none, {"disabled"}, "", "MaximumTrackColor", "Grey172",
        "Grey64", R::ImplicitState);

    add("switch on: track", type("Switch"), "", "", "", none, {"on"}, "", "OnColor", "LavenderMist",
        "Grey200", R::ImplicitState);
    add("switch on: thumb", type("Switch"), "", "", "", none, {"on", "hovered"}, "", "ThumbColor",
        "BrandNavy", "PureWhite", R::ImplicitState);
    // OffState sets only the thumb, so the track colour falls through to the style, whereas
    // OnState sets both.
    add("switch off: track from the style", type("Switch"), "", "", "", none, {"off"}, "", "OnColor",
        "BrandNavy", "PureWhite", R::ImplicitStyle);
    add("switch off: thumb", type("Switch"), "", "", "", none, {"off"}, "", "ThumbColor", "Grey145",
        "Grey110", R::ImplicitState);
    // Disabled goes before the toggle: starting from OnState, NextState must reach DisabledState
    // although the switch is still on.
    add("switch disabled and on", type("Switch"), "", "", "", none, {"on", "disabled"}, "OnState",
        "ThumbColor", "Grey172", "Grey64", R::ImplicitState);
    add("switch's own thumb colour", type("Switch"), "", "ThumbColor", "Fuchsia", none, {"on"}, "",
        "ThumbColor", "Fuchsia", "Fuchsia", R::ElementValue);

    // A concrete page reaches the Page style through its chain because that style applies to
    // derived types. Shell is a page as well, so AppShell collects both the Page and the Shell
    // style.
    const QStringList mainPage = TypeChain::Derived("MainPage", "ContentPage");
    const QStringList appShell = TypeChain::Derived("AppShell", "Shell");
    add("content page background", mainPage, "", "", "", none, none, "", "BackgroundColor", "PureWhite",
        "NearBlack", R::ImplicitStyle);
    add("content page padding", mainPage, "", "", "", none, none, "", "Padding", "0,0,0,0", "0,0,0,0",
        R::ImplicitStyle);
    add("shell bar", appShell, "", "", "", none, none, "", "Shell.BackgroundColor", "PureWhite", "NearBlack",
        R::ImplicitStyle);
    add("shell title", appShell, "", "", "", none, none, "", "Shell.TitleColor", "PureBlack", "Lavender",
        R::ImplicitStyle);
    add("shell boolean", appShell, "", "", "", none, none, "", "Shell.NavBarHasShadow", "false", "false",
        R::ImplicitStyle);
    add("shell takes the page background beneath", appShell, "", "", "", none, none, "", "BackgroundColor",
        "PureWhite", "NearBlack", R::ImplicitStyle);
    add("shell of exactly Shell", type("Shell"), "", "", "", none, none, "", "Shell.UnselectedColor",
        "Grey200", "Grey200", R::ImplicitStyle);
    add("navigation page bar", type("NavigationPage"), "", "", "", none, none, "", "BarBackgroundColor",
        "PureWhite", "NearBlack", R::ImplicitStyle);
    // The NavigationPage style does not apply to derived types, so MyNavigation loses the bar
    // colours. The Page style does, so the following row still finds a background.
    add("page derived from the navigation page: no bar style",
        TypeChain::Derived("MyNavigation", "NavigationPage"), "", "", "", none, none, "",
        "BarBackgroundColor", "default", "default", R::ToolkitDefault);
    add("page derived from the navigation page: page style",
        TypeChain::Derived("MyNavigation", "NavigationPage"), "", "", "", none, none, "", "BackgroundColor",
        "PureWhite", "NearBlack", R::ImplicitStyle);
    add("tabbed page unselected tabs", type("TabbedPage"), "", "", "", none, none, "", "UnselectedTabColor",
        "Grey200", "Grey20", R::ImplicitStyle);
    add("page with its own background", mainPage, "", "BackgroundColor", "Grey33", none, none, "",
        "BackgroundColor", "Grey33", "Grey33", R::ElementValue);

    add("type derived from Button: no implicit style", TypeChain::Derived("FancyButton", "Button"), "", "",
        "", none, none, "", "BackgroundColor", "default", "default", R::ToolkitDefault);
    add("type derived from Button: no implicit states", TypeChain::Derived("FancyButton", "Button"), "", "",
        "", none, {"disabled"}, "", "TextColor", "default", "default", R::ToolkitDefault);
    // A keyed style for Button may be named by a type derived from Button, even though the
    // implicit Button style does not reach that type.
    add("type derived from Button naming a keyed style", TypeChain::Derived("FancyButton", "Button"),
        "NeutralButtonStyle", "", "", none, none, "", "BackgroundColor", "Grey200", "Grey200", R::KeyedStyle);
    add("type derived from Label", TypeChain::Derived("FancyLabel", "Label"), "", "", "", none, none, "",
        "FontFamily", "default", "default", R::ToolkitDefault);
    add("type derived from Border", TypeChain::Derived("FancyBorder", "Border"), "", "", "", none, none, "",
        "StrokeThickness", "default", "default", R::ToolkitDefault);
}

// Builds the element from one row and resolves one property in both appearances. Only the value
// may differ between the two; the rank has to be the same, because switching the appearance must
// not change the winning source.
void tst_ThemeResolver::effectiveValue() {
    QFETCH(QStringList, typeChain);
    QFETCH(QString, styleKey);
    QFETCH(QString, localProperty);
    QFETCH(QString, localValue);
    QFETCH(QStringList, ownStates);
    QFETCH(QStringList, condition);
    QFETCH(QString, fromState);
    QFETCH(QString, property);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    QFETCH(PrecedenceRank, rank);

    // Declared ahead of the resolver so that it is destroyed after it, since the resolver is built
    // on its dictionary.
    const ApplicationResources resources;
    const ThemeColors& palette = resources.Colors();
    const ThemeResolver resolver(resources.Resources());
    ThemedElement element;
    element.typeChain = typeChain;
    // styleKey is optional, so it stays unset for a row without a key; assigning the empty text
    // would count as naming a key.
    if (!styleKey.isEmpty())
        element.styleKey = styleKey;
    if (!localProperty.isEmpty())
        element.localValues.insert(localProperty, WrittenValue(palette, localValue));
    if (!ownStates.isEmpty())
        element.localStateGroups = OwnStateGroups(palette, ownStates);
    element.condition = ConditionFrom(condition);
    // NextState is handed the element as it stands, so type, key, own groups and condition must
    // all be filled in before this call. Without an earlier state, currentState keeps its initial
    // value.
    if (!fromState.isEmpty())
        element.currentState = resolver.NextState(element, fromState);

    const ResolvedValue inLight = resolver.Resolve(element, property, Appearance::Light);
    const ResolvedValue inDark = resolver.Resolve(element, property, Appearance::Dark);
    QCOMPARE(ResolvedText(inLight), ExpectedText(palette, light));
    QCOMPARE(ResolvedText(inDark), ExpectedText(palette, dark));
    QCOMPARE(inLight.rank, rank);
    QCOMPARE(inDark.rank, rank);
}

// Gives each style an element that matches it exactly, by key or by target type, with no local
// values or groups. Each setter that holds a value must then win, and the appearance may alter the
// result only where that value is a pair.
void tst_ThemeResolver::appearanceSwitchChangesOnlyPairs() {
    const ApplicationResources resources;
    const ThemeResolver resolver(resources.Resources());
    for (const auto& style : resources.Styles().Styles()) {
        // Initialised by position, so this line and the similar ones below depend on the order of
        // ThemedElement's members.
        ThemedElement element{TypeChain::Of(style->TargetType()), style->Key(), {}, nullptr, {}, {}};
        for (const Setter& setter : style->Setters()) {
            if (!setter.Value())
                continue;
            const ResolvedValue inLight = resolver.Resolve(element, setter.Property(), Appearance::Light);
            const ResolvedValue inDark = resolver.Resolve(element, setter.Property(), Appearance::Dark);
            const QString where = style->Key().value_or(style->TargetType()) + " " + setter.Property();
            // source is the value before an appearance is chosen, so comparing it with the setter
            // proves that this very value won and not one that merely looks the same in light.
            QVERIFY2(inLight.source && *inLight.source == *setter.Value(), qPrintable(where));
            if (const ThemePair* pair = setter.Value()->Pair()) {
                QVERIFY2(*inLight.value == pair->Light(), qPrintable(where));
                QVERIFY2(*inDark.value == pair->Dark(), qPrintable(where));
            } else {
                QVERIFY2(*inLight.value == *inDark.value, qPrintable(where));
            }
        }
    }
}

// Lists the implicit styles expected for each chain, base type first: AppShell gives Page and then
// Shell. Derived types keep only styles that apply to derived types, so MyTabs gets Page but not
// TabbedPage, and a type without a style gives an empty list.
void tst_ThemeResolver::stylesAlongTheTypeChain_data() {
    QTest::addColumn<QStringList>("typeChain");
    QTest::addColumn<QStringList>("implicitStyles");
    QTest::newRow("button") << TypeChain::Of("Button") << QStringList{"Button"};
    QTest::newRow("derived button") << TypeChain::Derived("FancyButton", "Button") << QStringList{};
    QTest::newRow("content page") << TypeChain::Derived("LegalPage", "ContentPage") << QStringList{"Page"};
    QTest::newRow("page") << TypeChain::Of("Page") << QStringList{"Page"};
    QTest::newRow("application shell")
        << TypeChain::Derived("AppShell", "Shell") << QStringList{"Page", "Shell"};
    QTest::newRow("tabbed page") << TypeChain::Of("TabbedPage") << QStringList{"Page", "TabbedPage"};
    QTest::newRow("derived tabbed page") << TypeChain::Derived("MyTabs", "TabbedPage") << QStringList{"Page"};
    QTest::newRow("unknown type") << TypeChain::Of("WebView") << QStringList{};
}

void tst_ThemeResolver::stylesAlongTheTypeChain() {
    QFETCH(QStringList, typeChain);
    QFETCH(QStringList, implicitStyles);

    const ApplicationResources resources;
    const ThemeResolver resolver(resources.Resources());
    QStringList found;
    for (const auto& style :
         resolver.ImplicitStyles(ThemedElement{typeChain, std::nullopt, {}, nullptr, {}, {}}))
        found.append(style->TargetType());
    // Comparing whole lists checks the order too, which matters where a later style may override
    // an earlier one.
    QCOMPARE(found, implicitStyles);
}

// Separates two failures: a key that does not exist raises ResourceLookupError naming that key,
// while a key that exists but targets another type raises std::invalid_argument.
void tst_ThemeResolver::keyedStyleMustExistAndFit() {
    const ApplicationResources resources;
    const ThemeResolver resolver(resources.Resources());
    ThemedElement label{TypeChain::Of("Label"), QStringLiteral("NoSuchStyle"), {}, nullptr, {}, {}};
    try {
        resolver.Resolve(label, "TextColor", Appearance::Light);
        QFAIL("an unknown style key was accepted");
    } catch (const ResourceLookupError& error) {
        QCOMPARE(error.Key(), QStringLiteral("NoSuchStyle"));
    }
    // This key exists, but its style targets Button, which is not in a Label's chain.
    label.styleKey = QStringLiteral("NeutralButtonStyle");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, resolver.Resolve(label, "TextColor", Appearance::Light));
}

// Runs on a core application without a GUI, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ThemeResolver)
#include "tst_ThemeResolver.moc"
