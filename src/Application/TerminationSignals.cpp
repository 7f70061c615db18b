#include "Application/TerminationSignals.h"

#include "Services/InvalidOperationError.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tarnwick {
namespace {

// The pipe's two ends: the handler writes into the first, the event loop reads from the second. Made once and
// kept open until the process exits, so that the handler always writes into this pipe.
int signalPipe[2] = {-1, -1};

void MakeSignalPipe() {
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        throw Services::InvalidOperationError(QStringLiteral("The signal pipe could not be made."));
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    MakeSignalPipe();
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::ReadPending);
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Handled)
        ::sigaction(signalNumber, &action, nullptr);
}

// The handler stays: the signals this object was made for end the application, which is ending now.
TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::Handle(int signalNumber) {
    const int savedError = errno;
    const char number = char(signalNumber);
    // A full pipe already holds a signal the loop has yet to read: this one may be dropped.
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &number, 1);
    errno = savedError;
}

void TerminationSignals::ReadPending() {
    char number = 0;
    while (::read(signalPipe[1], &number, 1) == 1)
        emit received(int(number));
}

} // namespace Tarnwick
