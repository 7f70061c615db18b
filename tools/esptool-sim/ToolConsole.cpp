/*
 * Sends each line and progress redraw through one helper that writes UTF-8 and flushes at once,
 * and paces the run by comparing accumulated device time with a clock started at construction.
 */
#include "ToolConsole.h"

#include <QThread>

#include <cstdio>

namespace Tarnwick::EspToolSim {
namespace {

void Put(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

ToolConsole::ToolConsole(int series, double speedup)
    : series_(series)
    , speedup_(speedup) {
    clock_.start();
}

void ToolConsole::Line(const QString& text) const {
    Put(stdout, text + QLatin1Char('\n'));
}

void ToolConsole::Text(const QString& text) const {
    Put(stdout, text);
}

void ToolConsole::ErrorLine(const QString& text) const {
    Put(IsSeries5() ? stderr : stdout, text + QLatin1Char('\n'));
}

void ToolConsole::Overwrite(const QString& text, bool last) const {
    Put(stdout, QLatin1Char('\r') + text + (last ? QStringLiteral("\n") : QString()));
}

void ToolConsole::Spend(double deviceSeconds) {
    deviceSeconds_ += deviceSeconds;
    if (speedup_ <= 0)
        return;
    // Sleep until the scaled device time has passed, so that many short spans do not add up sleep overheads.
    const auto dueMilliseconds = qint64(deviceSeconds_ * 1000.0 / speedup_);
    // With a speed-up of 10, two spans of 0.5 s are due 100 ms after construction; if 70 ms have
    // passed, 30 ms remain. A run already behind schedule gets a negative wait and does not sleep.
    const qint64 waitMilliseconds = dueMilliseconds - clock_.elapsed();
    if (waitMilliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(waitMilliseconds));
}

void ToolConsole::HangForever() const {
    for (;;)
        QThread::sleep(3600);
}

} // namespace Tarnwick::EspToolSim
