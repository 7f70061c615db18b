// Builds the application resources (palette, then the style dictionary with its 178 look-ups) 1000 times and
// prints the time per build; then resolves every property of the button style for 500 buttons, as a themed
// window's first frame does. Run on demand by scripts/bench-theme.sh; not a CTest test.

#include "Theme/ApplicationResources.h"
#include "Theme/ThemeResolver.h"
#include "Theme/TypeChain.h"

#include <QElapsedTimer>
#include <QTextStream>

using namespace Tarnwick::Theme;

namespace {

void BenchmarkButtonResolution(QTextStream& out) {
    constexpr int Buttons = 500;
    const ApplicationResources resources;
    const ThemeResolver resolver(resources.Resources());
    const auto button = std::get<std::shared_ptr<const Style>>(resources.Resources().Lookup("Button"));
    ThemedElement element{TypeChain::Of("Button"), std::nullopt, {}, nullptr, {}, {}};
    int resolved = 0;
    QElapsedTimer timer;
    timer.start();
    for (int index = 0; index < Buttons; ++index) {
        for (const Setter& setter : button->Setters())
            resolved += resolver.Resolve(element, setter.Property(), Appearance::Light).value ? 1 : 0;
    }
    const qint64 elapsed = timer.nsecsElapsed();
    out << "Button styling: " << resolved << " values for " << Buttons << " buttons, "
        << QString::number(double(elapsed) / 1000.0, 'f', 1) << " us in all\n";
}

} // namespace

int main() {
    constexpr int Builds = 1000;
    qsizetype registered = 0;
    QElapsedTimer timer;
    timer.start();
    for (int build = 0; build < Builds; ++build) {
        const ApplicationResources resources;
        registered += resources.Styles().Count();
    }
    const qint64 elapsed = timer.nsecsElapsed();
    QTextStream out(stdout);
    out << "Theme dictionaries: " << Builds << " builds (" << registered / Builds << " styles each), "
        << QString::number(double(elapsed) / Builds / 1000.0, 'f', 1) << " us per build\n";
    BenchmarkButtonResolution(out);
    return 0;
}
