// Builds the application resources (palette, then the style dictionary with its 178 look-ups) 1000 times and
// prints the time per build. Run on demand by scripts/bench-theme.sh; not a CTest test.

#include "Theme/ApplicationResources.h"

#include <QElapsedTimer>
#include <QTextStream>

using Tarnwick::Theme::ApplicationResources;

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
    QTextStream(stdout) << "Theme dictionaries: " << Builds << " builds (" << registered / Builds
                        << " styles each), " << QString::number(double(elapsed) / Builds / 1000.0, 'f', 1)
                        << " us per build\n";
    return 0;
}
