#pragma once

#include <QObject>

#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;

namespace Tarnwick {

// SIGTERM, SIGINT and SIGHUP as events of the event loop: the handler only writes the signal's number into a
// pipe (all a handler may safely do), and the loop reads it from there. From the first object on, these
// signals no longer end the process at once, until it exits: once the object is gone (the application is
// ending then), a signal is only written into the pipe, where nobody reads it, and the end goes on to its own
// exit status. A handler set by the process is reset in the programs it starts, so they keep the default
// actions. One object at a time.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> Handled{SIGTERM, SIGINT, SIGHUP};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signalNumber);

private:
    static void Handle(int signalNumber);
    void ReadPending();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace Tarnwick
