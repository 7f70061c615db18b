// Every text a user reads, against what lies behind it, as the theme resolves both in each appearance: at
// least 4.5:1, or 3:1 for large text, by the relative luminance of WCAG 2. The colours come from the theme
// itself (style values for an element in a condition, and the light/dark pairs the pages name), never from
// screenshots.

#include "Support/ContrastRatio.h"
#include "Theme/ApplicationResources.h"
#include "Theme/PageColors.h"
#include "Theme/ThemeResolver.h"
#include "Theme/TypeChain.h"

#include <QTest>

#include <functional>

using namespace Tarnwick::Theme;
using Tarnwick::Tests::ContrastRatio;
using Tarnwick::Tests::RequiredContrast;
using Tarnwick::Tests::Rgb;

namespace {

const ApplicationResources& Resources() {
    static const ApplicationResources resources;
    return resources;
}

// Where one colour of a row comes from, for an appearance.
using Source = std::function<ThemeColor(Appearance)>;

// The value of a style property for an element of that type, naming that keyed style ("" for none), in the
// condition the words name (disabled, hovered, pressed, selected).
Source StyleValue(const QString& type, const QString& styleKey, const QStringList& condition,
                  const QString& property) {
    return [=](Appearance appearance) {
        ThemedElement element;
        element.typeChain = TypeChain::Of(type);
        if (!styleKey.isEmpty())
            element.styleKey = styleKey;
        element.condition.enabled = !condition.contains(QStringLiteral("disabled"));
        element.condition.hovered = condition.contains(QStringLiteral("hovered"));
        element.condition.pressed = condition.contains(QStringLiteral("pressed"));
        element.condition.selected = condition.contains(QStringLiteral("selected"));
        const ResolvedValue resolved =
            ThemeResolver(Resources().Resources()).Resolve(element, property, appearance);
        if (resolved.value) {
            if (const auto* colour = resolved.value->As<ThemeColor>())
                return *colour;
            if (const auto* brush = resolved.value->As<SolidColorBrush>())
                return brush->Color();
        }
        qFatal("No colour for %s %s", qPrintable(type), qPrintable(property));
    };
}

ThemeColor Named(const QString& name) {
    if (const std::optional<ThemeColor> pageColour = PageColors::Find(name))
        return *pageColour;
    return Resources().Colors().Color(name);
}

// A light/dark pair of palette or page colour names, as a page writes it.
Source Pair(const QString& light, const QString& dark) {
    return [=](Appearance appearance) {
        return Named(appearance == Appearance::Dark ? dark : light);
    };
}

// The first colour with a share of the second blended in (Basic's lightly tinted highlighted rows).
Source Mix(const Source& base, const Source& tint, double share) {
    return [=](Appearance appearance) {
        const ThemeColor from = base(appearance);
        const ThemeColor to = tint(appearance);
        const auto blend = [share](float a, float b) {
            return float(a + (b - a) * share);
        };
        return ThemeColor(blend(from.Red(), to.Red()), blend(from.Green(), to.Green()),
                          blend(from.Blue(), to.Blue()), 1.0f);
    };
}

struct Row {
    QString what;
    Source text;
    Source background;
    double pixelSize;
    bool bold;
};

const QList<Row>& Table() {
    static const QList<Row> table = [] {
        const QStringList rest;
        const Source page = StyleValue("Page", "", rest, "BackgroundColor");
        const Source listItem = StyleValue("Frame", "ListItemFrameStyle", rest, "BackgroundColor");
        const Source panel = StyleValue("Frame", "", rest, "BackgroundColor");
        const Source line = StyleValue("ListView", "", rest, "SeparatorColor");
        const Source accent = StyleValue("CheckBox", "", rest, "Color");
        const Source ink = StyleValue("Label", "", rest, "TextColor");
        QList<Row> rows{
            {"label", ink, page, 14, false},
            {"label, disabled", StyleValue("Label", "", {"disabled"}, "TextColor"), page, 14, false},
            {"language page title", StyleValue("Label", "TitleLabelStyle", rest, "TextColor"), page, 18,
             false},
            {"muted label", StyleValue("Label", "MutedLabelStyle", rest, "TextColor"), listItem, 14, false},
            {"language name, not chosen", Pair("Grey110", "Grey145"), listItem, 18, false},
            {"language name, under the pointer or focused", Pair("Grey20", "Grey225"),
             StyleValue("Frame", "ListItemFrameStyle", {"hovered"}, "BackgroundColor"), 24, false},
            {"language name, chosen", Pair("PureBlack", "PureWhite"),
             StyleValue("Frame", "ListItemFrameStyle", {"selected"}, "BackgroundColor"), 24, true},
            {"text field", StyleValue("Entry", "", rest, "TextColor"), page, 14, false},
            {"text field placeholder", StyleValue("Entry", "", rest, "PlaceholderColor"), page, 14, false},
            {"text field, disabled", StyleValue("Entry", "", {"disabled"}, "TextColor"), page, 14, false},
            {"text field, selected text", StyleValue("Entry", "", rest, "TextColor"), line, 14, false},
            {"picker", StyleValue("Picker", "", rest, "TextColor"), page, 14, false},
            {"picker title", StyleValue("Picker", "", rest, "TitleColor"), page, 14, false},
            {"picker, disabled", StyleValue("Picker", "", {"disabled"}, "TextColor"), page, 14, false},
            {"picker title, disabled", StyleValue("Picker", "", {"disabled"}, "TitleColor"), page, 14, false},
            {"picker list, entry under the keys", StyleValue("Picker", "", rest, "TextColor"), line, 14,
             false},
            {"window title", StyleValue("Shell", "", rest, "Shell.TitleColor"),
             StyleValue("Shell", "", rest, "Shell.BackgroundColor"), 14, false},
            {"back button", StyleValue("Shell", "", rest, "Shell.ForegroundColor"),
             StyleValue("Shell", "", rest, "Shell.BackgroundColor"), 14, false},
            {"workflow status and backup texts", Pair("BrandBlue", "StatusAccent"), page, 14, true},
            {"activation code hint", Pair("BrandBlue", "ActivationCodeHint"), page, 14, false},
            {"rescan button", Pair("RescanButtonText", "RescanButtonText"),
             Pair("RescanButton", "RescanButton"), 14, false},
            // Qt Quick's own file dialog draws its header, footer and rows with the window's palette: the
            // light role is the frame panel, a highlighted or focused row tints it with 15 % of the accent,
            // a held row tints the midlight role (the progress track) the same way.
            {"file dialog header and footer", ink, panel, 14, false},
            {"file dialog filter picker", StyleValue("Picker", "", rest, "TextColor"), panel, 14, false},
            {"file dialog row, highlighted", ink, Mix(panel, accent, 0.15), 14, false},
            {"file dialog row, held", ink,
             Mix(StyleValue("ProgressBar", "", rest, "BackgroundColor"), accent, 0.15), 14, false},
        };
        for (const QString& key : {QString(), QStringLiteral("NeutralButtonStyle")}) {
            const QString name = key.isEmpty() ? QStringLiteral("button") : QStringLiteral("neutral button");
            for (const QStringList& condition :
                 {rest, QStringList{"hovered"}, QStringList{"hovered", "pressed"}, QStringList{"disabled"}}) {
                rows.append(
                    {name + (condition.isEmpty() ? QString() : QStringLiteral(", ") + condition.join('+')),
                     StyleValue("Button", key, condition, "TextColor"),
                     StyleValue("Button", key, condition, "BackgroundColor"), 14, false});
            }
        }
        return rows;
    }();
    return table;
}

Rgb ToRgb(const ThemeColor& colour) {
    return {colour.Red(), colour.Green(), colour.Blue()};
}

} // namespace

class tst_ThemeContrast : public QObject {
    Q_OBJECT

private slots:
    void textsReadOnWhatLiesBehindThem_data();
    void textsReadOnWhatLiesBehindThem();
    void disabledButtonsLookDisabled_data();
    void disabledButtonsLookDisabled();
};

void tst_ThemeContrast::textsReadOnWhatLiesBehindThem_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("dark");
    for (int row = 0; row < Table().size(); ++row) {
        QTest::addRow("%s, light", qPrintable(Table().at(row).what)) << row << false;
        QTest::addRow("%s, dark", qPrintable(Table().at(row).what)) << row << true;
    }
}

void tst_ThemeContrast::textsReadOnWhatLiesBehindThem() {
    QFETCH(int, row);
    QFETCH(bool, dark);
    const Row& entry = Table().at(row);
    const Appearance appearance = dark ? Appearance::Dark : Appearance::Light;
    const ThemeColor text = entry.text(appearance);
    const ThemeColor background = entry.background(appearance);
    // A translucent background would let the page show through: a row names what is really behind.
    QCOMPARE(background.Alpha(), 1.0f);
    QCOMPARE(text.Alpha(), 1.0f);
    const double ratio = ContrastRatio(ToRgb(text), ToRgb(background));
    const double required = RequiredContrast(entry.pixelSize, entry.bold);
    QVERIFY2(ratio >= required, qPrintable(QStringLiteral("%1 on %2 reads at %3:1, needs %4:1")
                                               .arg(text.ToString(), background.ToString())
                                               .arg(ratio, 0, 'f', 2)
                                               .arg(required)));
}

void tst_ThemeContrast::disabledButtonsLookDisabled_data() {
    QTest::addColumn<QString>("styleKey");
    QTest::addColumn<bool>("dark");
    for (const char* key : {"", "NeutralButtonStyle"})
        for (bool dark : {false, true})
            QTest::addRow("%s %s", *key ? key : "button", dark ? "dark" : "light") << key << dark;
}

// A disabled button shows neither the text nor the background of any enabled look, and is never brighter
// than the surface it stands on in the dark appearance.
void tst_ThemeContrast::disabledButtonsLookDisabled() {
    QFETCH(QString, styleKey);
    QFETCH(bool, dark);
    const Appearance appearance = dark ? Appearance::Dark : Appearance::Light;
    const auto colour = [&](const QStringList& condition, const char* property) {
        return StyleValue("Button", styleKey, condition, QString::fromLatin1(property))(appearance);
    };
    const ThemeColor disabledText = colour({"disabled"}, "TextColor");
    const ThemeColor disabledBackground = colour({"disabled"}, "BackgroundColor");
    for (const QStringList& enabled :
         {QStringList{}, QStringList{"hovered"}, QStringList{"hovered", "pressed"}}) {
        QVERIFY(disabledText != colour(enabled, "TextColor"));
        QVERIFY(disabledBackground != colour(enabled, "BackgroundColor"));
    }
    QCOMPARE(disabledBackground, StyleValue("Page", "", {}, "BackgroundColor")(appearance));
}

QTEST_GUILESS_MAIN(tst_ThemeContrast)
#include "tst_ThemeContrast.moc"
