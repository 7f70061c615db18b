#include "Application/TerminationSignals.h"

#include "Services/InvalidOperationError.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace Tarnwick {
namespace {

// The pipe's two ends: the handler writes into the first, the event loop reads from the second.
int signalPipe[2] = {-1, -1};

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        throw Services::InvalidOperationError(QStringLiteral("The signal pipe could not be made."));
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::ReadPending);
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Handled)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (const int signalNumber : Handled)
        ::signal(signalNumber, SIG_DFL);
    notifier_.reset();
    for (int& end : signalPipe)
        ::close(std::exchange(end, -1));
}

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
