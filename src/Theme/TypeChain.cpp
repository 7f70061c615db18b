/*
 * Builds the list of a type name and its ancestors, most derived first, from a fixed table of
 * direct bases. Of follows the table one link at a time until a name has no row, and Derived puts
 * one more name in front of such a chain. The table is built on first use and only read
 * afterwards.
 */
#include "Theme/TypeChain.h"

#include <QHash>

namespace Tarnwick::Theme {

namespace {

// Each toolkit type and its direct base type; the chain ends at Element.
const QHash<QString, QString>& BaseTypes() {
    // Element has no row of its own, and that is what stops the walk in Of. The rows must not form
    // a cycle, or that walk would append names forever. A base that lacks a row cuts the chain
    // short: without the MultiPage row, TabbedPage would yield only TabbedPage and MultiPage. The
    // order of the rows doesn't matter.
    static const QHash<QString, QString> bases{
        {QStringLiteral("VisualElement"), QStringLiteral("Element")},
        {QStringLiteral("View"), QStringLiteral("VisualElement")},
        {QStringLiteral("Layout"), QStringLiteral("View")},
        {QStringLiteral("ContentView"), QStringLiteral("Layout")},
        {QStringLiteral("TemplatedView"), QStringLiteral("Layout")},
        {QStringLiteral("InputView"), QStringLiteral("View")},
        {QStringLiteral("ItemsView"), QStringLiteral("View")},
        {QStringLiteral("StructuredItemsView"), QStringLiteral("ItemsView")},
        {QStringLiteral("SelectableItemsView"), QStringLiteral("StructuredItemsView")},
        {QStringLiteral("GroupableItemsView"), QStringLiteral("SelectableItemsView")},
        {QStringLiteral("CollectionView"), QStringLiteral("GroupableItemsView")},
        {QStringLiteral("ActivityIndicator"), QStringLiteral("View")},
        {QStringLiteral("IndicatorView"), QStringLiteral("TemplatedView")},
        {QStringLiteral("Border"), QStringLiteral("View")},
        {QStringLiteral("BoxView"), QStringLiteral("View")},
        {QStringLiteral("Button"), QStringLiteral("View")},
        {QStringLiteral("CheckBox"), QStringLiteral("View")},
        {QStringLiteral("DatePicker"), QStringLiteral("View")},
        {QStringLiteral("Editor"), QStringLiteral("InputView")},
        {QStringLiteral("Entry"), QStringLiteral("InputView")},
        {QStringLiteral("SearchBar"), QStringLiteral("InputView")},
        {QStringLiteral("Frame"), QStringLiteral("ContentView")},
        {QStringLiteral("ImageButton"), QStringLiteral("View")},
        {QStringLiteral("Image"), QStringLiteral("View")},
        {QStringLiteral("Label"), QStringLiteral("View")},
        {QStringLiteral("ListView"), QStringLiteral("View")},
        {QStringLiteral("Picker"), QStringLiteral("View")},
        {QStringLiteral("ProgressBar"), QStringLiteral("View")},
        {QStringLiteral("RadioButton"), QStringLiteral("TemplatedView")},
        {QStringLiteral("RefreshView"), QStringLiteral("ContentView")},
        {QStringLiteral("Slider"), QStringLiteral("View")},
        {QStringLiteral("Switch"), QStringLiteral("View")},
        {QStringLiteral("TimePicker"), QStringLiteral("View")},
        {QStringLiteral("WebView"), QStringLiteral("View")},
        {QStringLiteral("Span"), QStringLiteral("Element")},
        {QStringLiteral("SearchHandler"), QStringLiteral("Element")},
        {QStringLiteral("SwipeItem"), QStringLiteral("Element")},
        {QStringLiteral("Shadow"), QStringLiteral("Element")},
        {QStringLiteral("Page"), QStringLiteral("VisualElement")},
        {QStringLiteral("TemplatedPage"), QStringLiteral("Page")},
        {QStringLiteral("ContentPage"), QStringLiteral("TemplatedPage")},
        {QStringLiteral("NavigationPage"), QStringLiteral("Page")},
        {QStringLiteral("MultiPage"), QStringLiteral("Page")},
        {QStringLiteral("TabbedPage"), QStringLiteral("MultiPage")},
        {QStringLiteral("FlyoutPage"), QStringLiteral("Page")},
        {QStringLiteral("Shell"), QStringLiteral("Page")},
    };
    return bases;
}

} // namespace

// The name itself goes in before any lookup, so the result is never empty and an unknown name
// gives a chain of one. Lookup is case-sensitive. CheckBox gives CheckBox, View, VisualElement,
// Element.
QStringList TypeChain::Of(const QString& typeName) {
    QStringList chain{typeName};
    const auto& bases = BaseTypes();
    // The value of each row is both the name to append and the next key to look up. Appending
    // comes before the next lookup, so Element still gets into the chain although its own lookup
    // fails.
    for (auto base = bases.constFind(typeName); base != bases.constEnd();
         base = bases.constFind(base.value()))
        chain.append(base.value());
    return chain;
}

// For a type the table doesn't know, such as one derived from ContentPage: its name is followed by
// ContentPage, TemplatedPage, Page, VisualElement and Element. Nothing is added to the table, so a
// later Of(typeName) doesn't see this base, and any row typeName has there is ignored.
QStringList TypeChain::Derived(const QString& typeName, const QString& baseTypeName) {
    return QStringList{typeName} + Of(baseTypeName);
}

} // namespace Tarnwick::Theme
