/*
 * Pins down the theme palette and the resource dictionaries around it: colour components, key
 * order, brushes, lookup through merged dictionaries, and the errors for missing and duplicate
 * keys. Tests build their own palette or dictionaries, so they share no state and can run in any
 * order. Two of them are data-driven: the function ending in _data supplies rows, and QtTest runs
 * the test of the same name once for each row.
 */
#include "Theme/ApplicationResources.h"
#include "Theme/DuplicateResourceKeyError.h"
#include "Theme/ResourceLookupError.h"
#include "Theme/ThemeColors.h"

#include <QTest>

using namespace Tarnwick::Theme;

class tst_ThemeColors : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a data function with its test by name alone, so the two must be renamed
    // together.
    void colourValues_data();
    void colourValues();
    void registrationOrder();
    void brushesPaintTheirColour_data();
    void brushesPaintTheirColour();
    void platformWhiteAndBlack();
    void everyKeyFoundThroughApplicationResources();
    void lookupSearchesMergedDictionariesFromTheLast();
    void missingKeyNamesTheKey();
    void secondEntryUnderAKeyIsRejected();
};

void tst_ThemeColors::colourValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    const std::tuple<const char*, int, int, int> table[] = {
        {"BrandNavy", 5, 53, 125},       {"BrandBlue", 7, 69, 163},    {"Charcoal", 36, 36, 36},
        {"LavenderMist", 223, 216, 247}, {"Lavender", 152, 128, 229},  {"Indigo", 43, 11, 152},
        {"Amber", 204, 143, 38},         {"PureWhite", 255, 255, 255}, {"PureBlack", 0, 0, 0},
        {"Fuchsia", 214, 0, 170},        {"NightIndigo", 25, 6, 73},   {"NearBlack", 31, 31, 31},
        {"Grey225", 225, 225, 225},      {"Grey200", 200, 200, 200},   {"Grey172", 172, 172, 172},
        {"Grey145", 145, 145, 145},      {"Grey110", 110, 110, 110},   {"Grey64", 64, 64, 64},
        {"Grey33", 33, 33, 33},          {"Grey20", 20, 20, 20},       {"Grey96", 96, 96, 96},
        {"Grey155", 155, 155, 155},
    };
    // Values must be streamed in the order and with the types of the addColumn calls above, hence
    // the conversion of the name to QString.
    for (const auto& [name, red, green, blue] : table)
        QTest::addRow("%s", name) << QString::fromLatin1(name) << red << green << blue;
}

void tst_ThemeColors::colourValues() {
    QFETCH(QString, name);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    const ThemeColors palette;
    const ThemeColor color = palette.Color(name);
    // Each component is the single-precision value nearest to n/255.
    QCOMPARE(color.Red(), static_cast<float>(red) / 255.0f);
    QCOMPARE(color.Green(), static_cast<float>(green) / 255.0f);
    QCOMPARE(color.Blue(), static_cast<float>(blue) / 255.0f);
    QCOMPARE(color.Alpha(), 1.0f);
    // Checks the packing as alpha, red, green, blue from the highest byte down. BrandNavy (5, 53,
    // 125) must give 0xFF05357D. The casts make the shifts unsigned.
    QCOMPARE(color.ToArgb32(), 0xFF000000u | quint32(red) << 16 | quint32(green) << 8 | quint32(blue));
}

void tst_ThemeColors::registrationOrder() {
    const ThemeColors palette;
    const QStringList expected{"BrandNavy",    "BrandBlue",      "Charcoal",       "LavenderMist",
                               "Lavender",     "Indigo",         "Amber",          "PureWhite",
                               "PureBlack",    "Fuchsia",        "NightIndigo",    "NearBlack",
                               "Grey225",      "Grey200",        "Grey172",        "Grey145",
                               "Grey110",      "Grey64",         "Grey33",         "Grey20",
                               "Grey96",       "Grey155",        "BrandNavyBrush", "LavenderMistBrush",
                               "IndigoBrush",  "PureWhiteBrush", "PureBlackBrush", "Grey225Brush",
                               "Grey200Brush", "Grey172Brush",   "Grey145Brush",   "Grey110Brush",
                               "Grey64Brush",  "Grey33Brush",    "Grey20Brush"};
    // The comparison covers order as well as content, so moving a palette entry fails here even if
    // its value stays the same.
    QCOMPARE(palette.Keys(), expected);
    // 22 colours followed by 13 brushes. A new entry has to be added to the list above and to this
    // number.
    QCOMPARE(palette.Count(), 35);
}

void tst_ThemeColors::brushesPaintTheirColour_data() {
    QTest::addColumn<QString>("brushName");
    QTest::addColumn<QString>("colorName");
    // The colour name is the brush name without its last five letters, so IndigoBrush is checked
    // against Indigo. Rows come from BrushNames(), so a brush added there is covered without an
    // edit here, provided it keeps the "Brush" ending.
    for (const QString& brush : ThemeColors::BrushNames())
        QTest::addRow("%s", qPrintable(brush)) << brush << brush.chopped(5);
}

void tst_ThemeColors::brushesPaintTheirColour() {
    QFETCH(QString, brushName);
    QFETCH(QString, colorName);

    const ThemeColors palette;
    // The pointer refers to the entry inside the palette, which must therefore outlive it. get_if
    // gives null if the entry holds something other than a brush, and the QVERIFY below then
    // leaves the test before the pointer is used.
    const auto* brush = std::get_if<SolidColorBrush>(&palette.Lookup(brushName));
    QVERIFY(brush);
    QCOMPARE(brush->Color(), palette.Color(colorName));
}

void tst_ThemeColors::platformWhiteAndBlack() {
    const ThemeColors palette;
    QCOMPARE(palette.Color("PureWhite"), ThemeColor::White());
    QCOMPARE(palette.Color("PureBlack"), ThemeColor::Black());
    QCOMPARE(palette.Color("PureWhite"), ThemeColor::FromRgb(255, 255, 255));
    QCOMPARE(palette.Color("PureBlack"), ThemeColor::FromRgb(0, 0, 0));
    // The text form is upper-case hexadecimal with two digits per component: 36 is 24, and for
    // Indigo 43, 11, 152 become 2B, 0B, 98, with the leading zero kept.
    QCOMPARE(palette.Color("Charcoal").ToString(), QStringLiteral("#242424"));
    QCOMPARE(palette.Color("Indigo").ToString(), QStringLiteral("#2B0B98"));
}

void tst_ThemeColors::everyKeyFoundThroughApplicationResources() {
    const ApplicationResources resources;
    for (const QString& key : ThemeColors::ColorNames() + ThemeColors::BrushNames()) {
        const ResourceValue* found = resources.Resources().Find(key);
        // The loop has no data rows to name the failing case, so the key is passed as the failure
        // message.
        QVERIFY2(found, qPrintable(key));
        QVERIFY(*found == *resources.Colors().FindOwn(key));
    }
}

// "Shared" sits in both merged dictionaries with different colours, so the result shows which one
// was searched first; "OnlyFirst" shows that the search goes on to the earlier one when the later
// has no such key.
void tst_ThemeColors::lookupSearchesMergedDictionariesFromTheLast() {
    auto first = std::make_shared<ResourceDictionary>();
    first->Add("Shared", ThemeColor::FromRgb(1, 1, 1));
    first->Add("OnlyFirst", ThemeColor::FromRgb(2, 2, 2));
    auto second = std::make_shared<ResourceDictionary>();
    second->Add("Shared", ThemeColor::FromRgb(3, 3, 3));
    ResourceDictionary resources;
    resources.Merge(first);
    resources.Merge(second);

    QCOMPARE(std::get<ThemeColor>(resources.Lookup("Shared")), ThemeColor::FromRgb(3, 3, 3));
    QCOMPARE(std::get<ThemeColor>(resources.Lookup("OnlyFirst")), ThemeColor::FromRgb(2, 2, 2));
    // A key that exists only in merged dictionaries is no duplicate, so this Add succeeds, and the
    // dictionary's own entry then wins over both merged ones.
    resources.Add("Shared", ThemeColor::FromRgb(4, 4, 4));
    QCOMPARE(std::get<ThemeColor>(resources.Lookup("Shared")), ThemeColor::FromRgb(4, 4, 4));
    // Count covers own entries and leaves out merged ones: it is 1 although "OnlyFirst" can be
    // looked up as well.
    QCOMPARE(resources.Count(), 1);
}

void tst_ThemeColors::missingKeyNamesTheKey() {
    const ThemeColors palette;
    try {
        palette.Lookup("Grey99");
        // Reached only if Lookup returns normally; without it the test would pass when nothing is
        // thrown.
        QFAIL("a missing key was found");
    } catch (const ResourceLookupError& error) {
        QCOMPARE(error.Key(), QStringLiteral("Grey99"));
        QVERIFY(QString::fromStdString(error.what()).contains("Grey99"));
    }
}

void tst_ThemeColors::secondEntryUnderAKeyIsRejected() {
    ThemeColors palette;
    try {
        palette.Add("Grey64", ThemeColor::Black());
        QFAIL("a second entry was accepted");
    } catch (const DuplicateResourceKeyError& error) {
        QCOMPARE(error.Key(), QStringLiteral("Grey64"));
    }
    // The rejected Add must leave the first entry in place. Black was offered, so a replaced value
    // would show up as a difference from 64, 64, 64.
    QCOMPARE(palette.Color("Grey64"), ThemeColor::FromRgb(64, 64, 64));
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_ThemeColors)
#include "tst_ThemeColors.moc"
