#include "Theme/ThemeStyles.h"

#include "Theme/ResourceLookupError.h"
#include "Theme/VisualStateGroupList.h"
#include "Theme/VisualStateNames.h"

namespace Tarnwick::Theme {

namespace {

using namespace VisualStateNames;

const ThemeValue TransparentColor = ThemeColor::Transparent();
const ThemeValue Center = LayoutOptions::Center();

// Makes setters whose palette keys are looked up as the dictionary is built: in this dictionary (which holds
// styles only) and then through the application resources. Each call looks its keys up at once, so the
// look-ups follow the order in which the setters are written.
class SetterMaker {
public:
    SetterMaker(const ResourceDictionary& styles, const ResourceDictionary& applicationResources)
        : styles_(styles)
        , applicationResources_(applicationResources) {}

    Setter Palette(const QString& property, const QString& key) const {
        return Setter::PaletteColor(property, LookUp(key));
    }
    Setter Pair(const QString& property, const QString& lightKey, const QString& darkKey) const {
        const ThemeColor light = LookUp(lightKey);
        return Setter::Pair(property, ThemePair(light, LookUp(darkKey)));
    }
    // A pair on a brush-typed property: each colour becomes a solid brush of that colour.
    Setter BrushPair(const QString& property, const QString& lightKey, const QString& darkKey) const {
        const SolidColorBrush light(LookUp(lightKey));
        return Setter::Pair(property, ThemePair(light, SolidColorBrush(LookUp(darkKey))));
    }

private:
    ThemeColor LookUp(const QString& key) const {
        const ResourceValue* found = styles_.FindOwn(key);
        if (!found)
            found = applicationResources_.Find(key);
        if (const auto* color = found ? std::get_if<ThemeColor>(found) : nullptr)
            return *color;
        throw ResourceLookupError(key);
    }

    const ResourceDictionary& styles_;
    const ResourceDictionary& applicationResources_;
};

Setter Constant(const QString& property, ThemeValue value) {
    return Setter::Constant(property, std::move(value));
}

Setter BodyFont() {
    return Setter::Font(QStringLiteral("FontFamily"), FontAlias::Body());
}

Setter FontSize(double size) {
    return Constant(QStringLiteral("FontSize"), size);
}

Setter Background(ThemeValue value) {
    return Constant(QStringLiteral("BackgroundColor"), std::move(value));
}

// One group, CommonStateGroup, holding the given states in order.
Setter CommonStates(QList<VisualState> states) {
    return Setter::StateGroups(std::make_shared<const VisualStateGroupList>(
        QList<VisualStateGroup>{VisualStateGroup(CommonStateGroup, std::move(states))}));
}

VisualState Base() {
    return VisualState(BaseState, {});
}

// Greyed and secondary texts (placeholders, disabled labels): greys that read at 4.5:1 on the page as
// rendered, where anti-aliasing lightens thin strokes (Grey96 on PureWhite, Grey155 on NearBlack); the
// lighter greys of the line and disabled pairs do not.
const QString ReadableGreyLight = QStringLiteral("Grey96");
const QString ReadableGreyDark = QStringLiteral("Grey155");

// The minimum touch size, 44 by 44: two setters.
void AddMinimumSize(Style& style) {
    style.Add(Constant(QStringLiteral("MinimumHeightRequest"), 44.0));
    style.Add(Constant(QStringLiteral("MinimumWidthRequest"), 44.0));
}

} // namespace

ThemeStyles::ThemeStyles(const ResourceDictionary& applicationResources) {
    const SetterMaker make(*this, applicationResources);
    const auto text = QStringLiteral("TextColor");
    const auto background = QStringLiteral("BackgroundColor");

    // Each style is filled completely and registered before the next one is begun.
    const auto style = [](const QString& targetType, std::optional<QString> key = std::nullopt) {
        return std::make_shared<Style>(targetType, std::move(key));
    };
    const auto registerStyle = [this](std::shared_ptr<Style> filled) {
        Add(filled);
        styles_.append(std::move(filled));
    };

    // The three pickers: soft ink text on a transparent background in the body font, greyed by a disabled
    // pair of their own; the picker with a title greys the title with its text.
    const auto pickerStyle = [&](const QString& targetType, const QString& disabledLight,
                                 const QString& disabledDark, bool withTitle) {
        const auto title = QStringLiteral("TitleColor");
        auto s = style(targetType);
        s->Add(make.Pair(text, QStringLiteral("Grey33"), QStringLiteral("PureWhite")));
        if (withTitle)
            s->Add(make.Pair(title, QStringLiteral("Grey33"), QStringLiteral("Grey200")));
        s->Add(Background(TransparentColor));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        AddMinimumSize(*s);
        QList<Setter> disabled{make.Pair(text, disabledLight, disabledDark)};
        if (withTitle)
            disabled.append(make.Pair(title, disabledLight, disabledDark));
        s->Add(CommonStates({Base(), VisualState(DisabledState, std::move(disabled))}));
        return s;
    };

    // Activity indicator.
    {
        auto s = style(QStringLiteral("ActivityIndicator"));
        s->Add(make.Pair(QStringLiteral("Color"), QStringLiteral("BrandNavy"), QStringLiteral("PureWhite")));
        registerStyle(s);
    }
    // Indicator view.
    {
        auto s = style(QStringLiteral("IndicatorView"));
        s->Add(make.Pair(QStringLiteral("IndicatorColor"), QStringLiteral("Grey200"),
                         QStringLiteral("Grey110")));
        s->Add(make.Pair(QStringLiteral("SelectedIndicatorColor"), QStringLiteral("Grey20"),
                         QStringLiteral("Grey225")));
        registerStyle(s);
    }
    // Border: one rectangle object shared by every border the style reaches.
    {
        auto s = style(QStringLiteral("Border"));
        s->Add(
            make.BrushPair(QStringLiteral("Stroke"), QStringLiteral("Grey200"), QStringLiteral("Grey110")));
        s->Add(Constant(QStringLiteral("StrokeShape"), std::make_shared<const RectangleShape>()));
        s->Add(Constant(QStringLiteral("StrokeThickness"), 1.0));
        registerStyle(s);
    }
    // Box view.
    {
        auto s = style(QStringLiteral("BoxView"));
        s->Add(make.Pair(background, QStringLiteral("Grey20"), QStringLiteral("Grey200")));
        registerStyle(s);
    }
    // Buttons: the button recipe with single colours.
    const auto button = [&](std::optional<QString> key, const QString& textKey,
                            const QString& backgroundKey) {
        auto s = style(QStringLiteral("Button"), std::move(key));
        s->Add(make.Palette(text, textKey));
        s->Add(make.Palette(background, backgroundKey));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        s->Add(Constant(QStringLiteral("CornerRadius"), 8));
        s->Add(Constant(QStringLiteral("Padding"), Thickness::Symmetric(14.0, 10.0)));
        AddMinimumSize(*s);
        return s;
    };
    // A disabled button is hollow: the page's surface with readable grey text (its outline is drawn by the
    // control in the text colour), unlike any enabled button in either appearance.
    const auto disabledButton = [&] {
        return VisualState(DisabledState,
                           {make.Pair(text, ReadableGreyLight, ReadableGreyDark),
                            make.Pair(background, QStringLiteral("PureWhite"), QStringLiteral("NearBlack"))});
    };
    {
        auto s = button(std::nullopt, QStringLiteral("PureWhite"), QStringLiteral("BrandNavy"));
        s->Add(CommonStates({
            Base(),
            disabledButton(),
            VisualState(HoverState, {make.Palette(background, QStringLiteral("BrandBlue"))}),
            VisualState(PressedState, {make.Palette(background, QStringLiteral("BrandBlue"))}),
        }));
        registerStyle(s);
    }
    {
        auto s = button(QStringLiteral("HighlightButtonStyle"), QStringLiteral("PureWhite"),
                        QStringLiteral("BrandBlue"));
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Palette(text, QStringLiteral("Grey110")),
                                        make.Palette(background, QStringLiteral("Grey172"))}),
            VisualState(HoverState, {make.Palette(background, QStringLiteral("BrandNavy"))}),
            VisualState(PressedState, {make.Palette(background, QStringLiteral("Amber")),
                                       make.Palette(text, QStringLiteral("PureWhite")),
                                       Constant(QStringLiteral("FontAttributes"), FontAttributes::Bold)}),
        }));
        registerStyle(s);
    }
    {
        auto s =
            button(QStringLiteral("NeutralButtonStyle"), QStringLiteral("Grey64"), QStringLiteral("Grey200"));
        s->Add(CommonStates({
            Base(),
            disabledButton(),
            VisualState(HoverState, {make.Palette(background, QStringLiteral("Grey172"))}),
            VisualState(PressedState, {make.Palette(background, QStringLiteral("Grey145")),
                                       make.Palette(text, QStringLiteral("PureBlack"))}),
        }));
        registerStyle(s);
    }
    // Check box: the selection-control recipe.
    {
        auto s = style(QStringLiteral("CheckBox"));
        s->Add(make.Pair(QStringLiteral("Color"), QStringLiteral("BrandNavy"), QStringLiteral("PureWhite")));
        AddMinimumSize(*s);
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Pair(QStringLiteral("Color"), QStringLiteral("Grey172"),
                                                  QStringLiteral("Grey64"))}),
        }));
        registerStyle(s);
    }
    // Date picker: greyed to the line pair when disabled.
    registerStyle(pickerStyle(QStringLiteral("DatePicker"), QStringLiteral("Grey200"),
                              QStringLiteral("Grey110"), false));
    // Editor and entry: two styles of their own with the same setters.
    for (const QString& inputType : {QStringLiteral("Editor"), QStringLiteral("Entry")}) {
        auto s = style(inputType);
        s->Add(make.Pair(text, QStringLiteral("PureBlack"), QStringLiteral("PureWhite")));
        s->Add(Background(TransparentColor));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        s->Add(make.Pair(QStringLiteral("PlaceholderColor"), ReadableGreyLight, ReadableGreyDark));
        AddMinimumSize(*s);
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Pair(text, ReadableGreyLight, ReadableGreyDark)}),
        }));
        registerStyle(s);
    }
    // Frame: a flat rounded panel that fills its space (so the legal text's web view gets room).
    {
        auto s = style(QStringLiteral("Frame"));
        s->Add(Constant(QStringLiteral("HasShadow"), false));
        s->Add(make.Pair(QStringLiteral("BorderColor"), QStringLiteral("Grey200"), QStringLiteral("Grey20")));
        s->Add(Constant(QStringLiteral("CornerRadius"), 16.0f));
        s->Add(make.Pair(background, QStringLiteral("Grey225"), QStringLiteral("PureBlack")));
        s->Add(Constant(QStringLiteral("Padding"), Thickness::Uniform(0.0)));
        s->Add(Constant(QStringLiteral("HeightRequest"), 400.0));
        s->Add(Constant(QStringLiteral("HorizontalOptions"), LayoutOptions::Fill()));
        s->Add(Constant(QStringLiteral("VerticalOptions"), LayoutOptions::Fill()));
        registerStyle(s);
    }
    // Image button; its HoverState without setters lets a button enabled under the pointer leave
    // DisabledState at once.
    {
        auto s = style(QStringLiteral("ImageButton"));
        s->Add(Constant(QStringLiteral("Opacity"), 1.0));
        s->Add(Constant(QStringLiteral("BorderColor"), TransparentColor));
        s->Add(Constant(QStringLiteral("BorderWidth"), 0.0));
        s->Add(Constant(QStringLiteral("CornerRadius"), 0));
        AddMinimumSize(*s);
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {Constant(QStringLiteral("Opacity"), 0.5)}),
            VisualState(HoverState, {}),
        }));
        registerStyle(s);
    }
    // Label: the text-control recipe without the minimum size.
    {
        auto s = style(QStringLiteral("Label"));
        s->Add(make.Pair(text, QStringLiteral("PureBlack"), QStringLiteral("PureWhite")));
        s->Add(Background(TransparentColor));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Pair(text, ReadableGreyLight, ReadableGreyDark)}),
        }));
        registerStyle(s);
    }
    // Secondary label text.
    {
        auto s = style(QStringLiteral("Label"), QStringLiteral("MutedLabelStyle"));
        s->Add(make.Pair(text, ReadableGreyLight, ReadableGreyDark));
        s->Add(Constant(QStringLiteral("HorizontalOptions"), Center));
        s->Add(Constant(QStringLiteral("VerticalOptions"), Center));
        s->Add(Background(TransparentColor));
        registerStyle(s);
    }
    // List item frame: the page's surface, flat, 44 high; hover and selection repeat the surface pair.
    {
        auto s = style(QStringLiteral("Frame"), QStringLiteral("ListItemFrameStyle"));
        s->Add(make.Pair(background, QStringLiteral("PureWhite"), QStringLiteral("NearBlack")));
        s->Add(Constant(QStringLiteral("BorderColor"), TransparentColor));
        s->Add(Constant(QStringLiteral("CornerRadius"), 0.0f));
        s->Add(Constant(QStringLiteral("HasShadow"), false));
        s->Add(Constant(QStringLiteral("Margin"), Thickness::Uniform(5.0)));
        s->Add(Constant(QStringLiteral("Padding"), Thickness::Uniform(5.0)));
        s->Add(Constant(QStringLiteral("HeightRequest"), 44.0));
        s->Add(CommonStates({
            Base(),
            VisualState(HoverState,
                        {make.Pair(background, QStringLiteral("PureWhite"), QStringLiteral("NearBlack"))}),
            VisualState(SelectedState,
                        {make.Pair(background, QStringLiteral("PureWhite"), QStringLiteral("NearBlack"))}),
        }));
        registerStyle(s);
    }
    // Span.
    {
        auto s = style(QStringLiteral("Span"));
        s->Add(make.Pair(text, QStringLiteral("PureBlack"), QStringLiteral("PureWhite")));
        registerStyle(s);
    }
    // Title and subtitle labels; the text alignment is the horizontal one, the only one that shows on
    // labels as tall as their text.
    const auto heading = [&](const QString& key, double fontSize) {
        auto s = style(QStringLiteral("Label"), key);
        s->Add(make.Pair(text, QStringLiteral("NightIndigo"), QStringLiteral("PureWhite")));
        s->Add(FontSize(fontSize));
        s->Add(Constant(QStringLiteral("HorizontalOptions"), Center));
        s->Add(Constant(QStringLiteral("HorizontalTextAlignment"), TextAlignment::Center));
        registerStyle(s);
    };
    heading(QStringLiteral("TitleLabelStyle"), 32.0);
    heading(QStringLiteral("SubtitleLabelStyle"), 24.0);
    // List view.
    {
        auto s = style(QStringLiteral("ListView"));
        s->Add(make.Pair(QStringLiteral("SeparatorColor"), QStringLiteral("Grey200"),
                         QStringLiteral("Grey110")));
        s->Add(make.Pair(QStringLiteral("RefreshControlColor"), QStringLiteral("Grey33"),
                         QStringLiteral("Grey200")));
        registerStyle(s);
    }
    // Picker: its disabled state greys the title as well.
    registerStyle(pickerStyle(QStringLiteral("Picker"), ReadableGreyLight, ReadableGreyDark, true));
    // Progress bar: amber fill on a track that follows the appearance.
    {
        auto s = style(QStringLiteral("ProgressBar"));
        s->Add(Constant(QStringLiteral("HeightRequest"), 8.0));
        s->Add(make.Pair(background, QStringLiteral("Grey200"), QStringLiteral("Grey64")));
        s->Add(make.Pair(QStringLiteral("ProgressColor"), QStringLiteral("Amber"), QStringLiteral("Amber")));
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState,
                        {make.Pair(QStringLiteral("ProgressColor"), QStringLiteral("Grey145"),
                                   QStringLiteral("Grey110")),
                         make.Pair(background, QStringLiteral("Grey172"), QStringLiteral("Grey33"))}),
        }));
        registerStyle(s);
    }
    // Radio button: background before text colour.
    {
        auto s = style(QStringLiteral("RadioButton"));
        s->Add(Background(TransparentColor));
        s->Add(make.Pair(text, QStringLiteral("PureBlack"), QStringLiteral("PureWhite")));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        AddMinimumSize(*s);
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState,
                        {make.Pair(text, QStringLiteral("Grey172"), QStringLiteral("Grey64"))}),
        }));
        registerStyle(s);
    }
    // Refresh view.
    {
        auto s = style(QStringLiteral("RefreshView"));
        s->Add(
            make.Pair(QStringLiteral("RefreshColor"), QStringLiteral("Grey33"), QStringLiteral("Grey200")));
        registerStyle(s);
    }
    // Search bar.
    {
        auto s = style(QStringLiteral("SearchBar"));
        s->Add(make.Pair(text, QStringLiteral("Grey33"), QStringLiteral("PureWhite")));
        s->Add(make.Palette(QStringLiteral("PlaceholderColor"), QStringLiteral("Grey110")));
        s->Add(make.Palette(QStringLiteral("CancelButtonColor"), QStringLiteral("Grey110")));
        s->Add(Background(TransparentColor));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        AddMinimumSize(*s);
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Pair(text, QStringLiteral("Grey172"), QStringLiteral("Grey64")),
                                        make.Pair(QStringLiteral("PlaceholderColor"),
                                                  QStringLiteral("Grey172"), QStringLiteral("Grey64"))}),
        }));
        registerStyle(s);
    }
    // Search handler: no visual element, so no minimum size; the background is its own property.
    {
        auto s = style(QStringLiteral("SearchHandler"));
        s->Add(make.Pair(text, QStringLiteral("Grey33"), QStringLiteral("PureWhite")));
        s->Add(make.Palette(QStringLiteral("PlaceholderColor"), QStringLiteral("Grey110")));
        s->Add(Background(TransparentColor));
        s->Add(BodyFont());
        s->Add(FontSize(14.0));
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Pair(text, QStringLiteral("Grey172"), QStringLiteral("Grey64")),
                                        make.Pair(QStringLiteral("PlaceholderColor"),
                                                  QStringLiteral("Grey172"), QStringLiteral("Grey64"))}),
        }));
        registerStyle(s);
    }
    // Shadow: a white brush in both appearances.
    {
        auto s = style(QStringLiteral("Shadow"));
        s->Add(Constant(QStringLiteral("Radius"), 15.0f));
        s->Add(Constant(QStringLiteral("Opacity"), 0.5f));
        s->Add(make.BrushPair(QStringLiteral("Brush"), QStringLiteral("PureWhite"),
                              QStringLiteral("PureWhite")));
        s->Add(Constant(QStringLiteral("Offset"), Point(10.0, 10.0)));
        registerStyle(s);
    }
    // Slider: the accent pair on the track from the minimum to the thumb and on the thumb.
    {
        auto s = style(QStringLiteral("Slider"));
        s->Add(make.Pair(QStringLiteral("MinimumTrackColor"), QStringLiteral("BrandNavy"),
                         QStringLiteral("PureWhite")));
        s->Add(make.Pair(QStringLiteral("MaximumTrackColor"), QStringLiteral("Grey200"),
                         QStringLiteral("Grey64")));
        s->Add(make.Pair(QStringLiteral("ThumbColor"), QStringLiteral("BrandNavy"),
                         QStringLiteral("PureWhite")));
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState, {make.Pair(QStringLiteral("MinimumTrackColor"),
                                                  QStringLiteral("Grey172"), QStringLiteral("Grey64")),
                                        make.Pair(QStringLiteral("MaximumTrackColor"),
                                                  QStringLiteral("Grey172"), QStringLiteral("Grey64")),
                                        make.Pair(QStringLiteral("ThumbColor"), QStringLiteral("Grey172"),
                                                  QStringLiteral("Grey64"))}),
        }));
        registerStyle(s);
    }
    // Swipe item: its own background property.
    {
        auto s = style(QStringLiteral("SwipeItem"));
        s->Add(make.Pair(background, QStringLiteral("PureWhite"), QStringLiteral("PureBlack")));
        registerStyle(s);
    }
    // Switch: the toggle states recolour track and thumb by position.
    {
        auto s = style(QStringLiteral("Switch"));
        const auto onColor = QStringLiteral("OnColor");
        const auto thumbColor = QStringLiteral("ThumbColor");
        s->Add(make.Pair(onColor, QStringLiteral("BrandNavy"), QStringLiteral("PureWhite")));
        s->Add(make.Palette(thumbColor, QStringLiteral("PureWhite")));
        s->Add(CommonStates({
            Base(),
            VisualState(DisabledState,
                        {make.Pair(onColor, QStringLiteral("Grey172"), QStringLiteral("Grey64")),
                         make.Pair(thumbColor, QStringLiteral("Grey172"), QStringLiteral("Grey64"))}),
            VisualState(OnState,
                        {make.Pair(onColor, QStringLiteral("LavenderMist"), QStringLiteral("Grey200")),
                         make.Pair(thumbColor, QStringLiteral("BrandNavy"), QStringLiteral("PureWhite"))}),
            VisualState(OffState,
                        {make.Pair(thumbColor, QStringLiteral("Grey145"), QStringLiteral("Grey110"))}),
        }));
        registerStyle(s);
    }
    // Time picker: greyed like the text entries when disabled.
    registerStyle(pickerStyle(QStringLiteral("TimePicker"), QStringLiteral("Grey172"),
                              QStringLiteral("Grey64"), false));
    // Page: reaches every page type.
    {
        auto s = style(QStringLiteral("Page"));
        s->SetApplyToDerivedTypes(true);
        s->Add(Constant(QStringLiteral("Padding"), Thickness::Uniform(0.0)));
        s->Add(make.Pair(background, QStringLiteral("PureWhite"), QStringLiteral("NearBlack")));
        registerStyle(s);
    }
    // Shell: reaches the application's own shell type, layered on the page style.
    {
        auto s = style(QStringLiteral("Shell"));
        s->SetApplyToDerivedTypes(true);
        const auto shellPair = [&](const char* attribute, const char* light, const char* dark) {
            s->Add(make.Pair(QStringLiteral("Shell.") + QLatin1String(attribute), QLatin1String(light),
                             QLatin1String(dark)));
        };
        shellPair("BackgroundColor", "PureWhite", "NearBlack");
        shellPair("ForegroundColor", "PureBlack", "Lavender");
        shellPair("TitleColor", "PureBlack", "Lavender");
        shellPair("DisabledColor", "Grey200", "Grey20");
        shellPair("UnselectedColor", "Grey200", "Grey200");
        s->Add(Constant(QStringLiteral("Shell.NavBarHasShadow"), false));
        shellPair("TabBarBackgroundColor", "PureWhite", "PureBlack");
        shellPair("TabBarForegroundColor", "Fuchsia", "PureWhite");
        shellPair("TabBarTitleColor", "Fuchsia", "PureWhite");
        shellPair("TabBarUnselectedColor", "Grey33", "Grey200");
        registerStyle(s);
    }
    // Navigation page.
    {
        auto s = style(QStringLiteral("NavigationPage"));
        s->Add(make.Pair(QStringLiteral("BarBackgroundColor"), QStringLiteral("PureWhite"),
                         QStringLiteral("NearBlack")));
        s->Add(make.Pair(QStringLiteral("BarTextColor"), QStringLiteral("Grey200"),
                         QStringLiteral("PureWhite")));
        s->Add(
            make.Pair(QStringLiteral("IconColor"), QStringLiteral("Grey200"), QStringLiteral("PureWhite")));
        registerStyle(s);
    }
    // Tabbed page, the last registration.
    {
        auto s = style(QStringLiteral("TabbedPage"));
        s->Add(make.Pair(QStringLiteral("BarBackgroundColor"), QStringLiteral("PureWhite"),
                         QStringLiteral("Grey20")));
        s->Add(make.Pair(QStringLiteral("BarTextColor"), QStringLiteral("Fuchsia"),
                         QStringLiteral("PureWhite")));
        s->Add(make.Pair(QStringLiteral("UnselectedTabColor"), QStringLiteral("Grey200"),
                         QStringLiteral("Grey20")));
        s->Add(make.Pair(QStringLiteral("SelectedTabColor"), QStringLiteral("Grey20"),
                         QStringLiteral("Grey200")));
        registerStyle(s);
    }
}

} // namespace Tarnwick::Theme
