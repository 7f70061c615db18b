#pragma once

#include <QElapsedTimer>
#include <QString>

namespace Tarnwick::EspToolSim {

// The simulator's terminal: prints lines as the real tool does (flushed at once, progress redrawn with
// carriage returns, errors on standard error for the 5.x series) and spends time at the pace of a real
// device, divided by the device's speed-up (0: no waiting at all).
class ToolConsole {
public:
    ToolConsole(int series, double speedup);

    int Series() const { return series_; }
    bool IsSeries5() const { return series_ >= 5; }

    void Line(const QString& text = {}) const;
    void Text(const QString& text) const;
    void ErrorLine(const QString& text) const;
    // A progress line drawn over the previous one; the last one of a run ends the line.
    void Overwrite(const QString& text, bool last) const;

    // Lets the given span of device time pass, scaled by the speed-up.
    void Spend(double deviceSeconds);
    double DeviceSeconds() const { return deviceSeconds_; }
    [[noreturn]] void HangForever() const;

private:
    int series_;
    double speedup_;
    double deviceSeconds_ = 0;
    QElapsedTimer clock_;
};

} // namespace Tarnwick::EspToolSim
