/*
 * Runs a dbus-daemon child on a configuration written to a temporary folder and takes the bus
 * address from the line the daemon prints.
 */
#include "PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QFile>

namespace Tarnwick::Tests {

namespace {

// The folder's path replaces %1, so the daemon creates its socket in there; the policy lets a
// client own any name.
const QString BusConfig = QStringLiteral("<busconfig>\n"
                                         "  <type>session</type>\n"
                                         "  <listen>unix:dir=%1</listen>\n"
                                         "  <auth>EXTERNAL</auth>\n"
                                         "  <policy context='default'>\n"
                                         "    <allow send_destination='*' eavesdrop='true'/>\n"
                                         "    <allow eavesdrop='true'/>\n"
                                         "    <allow own='*'/>\n"
                                         "  </policy>\n"
                                         "</busconfig>\n");

} // namespace

PrivateSessionBus::~PrivateSessionBus() {
    // The daemon is ended before the members go, so it no longer runs when its folder is removed.
    daemon_.terminate();
    daemon_.waitForFinished();
}

bool PrivateSessionBus::Start() {
    if (!folder_.isValid())
        return false;
    const QString configPath = folder_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(BusConfig.arg(folder_.path()).toUtf8()) < 0)
        return false;
    // Closing flushes the buffered text, which the daemon reads as soon as it starts.
    config.close();
    // With --nofork the daemon stays the very process that daemon_ holds, so terminate reaches it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted())
        return false;
    // Ten seconds for the whole line, shared by all reads, as one read may bring only part of it.
    const QDeadlineTimer deadline(10000);
    while (!daemon_.canReadLine() && !deadline.hasExpired())
        daemon_.waitForReadyRead(int(deadline.remainingTime()));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
}

} // namespace Tarnwick::Tests
