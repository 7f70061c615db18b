// Creates 500 buttons of the Tarnwick style in a window and 500 buttons of Qt's Basic style, in the same run,
// and prints the time each takes from creation to the first frame on screen. Several rounds each,
// alternating, after one warm-up round per style; the median counts. Run on demand by scripts/bench-theme.sh.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tarnwick_ThemePlugin)
Q_IMPORT_QML_PLUGIN(TarnwickStylePlugin)

namespace {

constexpr int Buttons = 500;
constexpr int Rounds = 7;

QByteArray ButtonsSource(const char* styleModule) {
    return QByteArray("import QtQuick\nimport ") + styleModule +
           " as Styled\n"
           "Flow { width: 1400; Repeater { model: " +
           QByteArray::number(Buttons) + "; Styled.Button { text: \"Button \" + index } } }\n";
}

// Milliseconds from creating the buttons to the first frame that shows them.
double TimeOneRound(QQmlEngine& engine, QQuickWindow& window, const QByteArray& source) {
    QElapsedTimer timer;
    timer.start();
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("file:///ButtonsBenchmark.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qFatal("%s", qPrintable(component.errorString()));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    item->setParentItem(window.contentItem());
    QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
    window.update();
    if (!frame.wait(10000))
        qFatal("No frame within 10 s");
    const double elapsed = timer.nsecsElapsed() / 1e6;
    item->setParentItem(nullptr);
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(1400, 900);
    window.show();

    const QByteArray themed = ButtonsSource("TarnwickStyle");
    const QByteArray basic = ButtonsSource("QtQuick.Controls.Basic");
    TimeOneRound(engine, window, themed);
    TimeOneRound(engine, window, basic);
    std::vector<double> themedTimes;
    std::vector<double> basicTimes;
    for (int round = 0; round < Rounds; ++round) {
        themedTimes.push_back(TimeOneRound(engine, window, themed));
        basicTimes.push_back(TimeOneRound(engine, window, basic));
    }
    const double themedMs = Median(themedTimes);
    const double basicMs = Median(basicTimes);
    QTextStream(stdout) << Buttons << " buttons to the first frame (median of " << Rounds << "): themed "
                        << QString::number(themedMs, 'f', 1) << " ms, Basic "
                        << QString::number(basicMs, 'f', 1) << " ms, ratio "
                        << QString::number(themedMs / basicMs, 'f', 2) << " (target: at most 1.25)\n";
    return 0;
}
