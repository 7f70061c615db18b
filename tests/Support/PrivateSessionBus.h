#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace Tarnwick::Tests {

// A session bus of the test's own (a dbus-daemon child that starts no services), so that a fake desktop
// portal registered on it is seen by this test alone.
//
//     PrivateSessionBus bus;
//     QVERIFY(bus.Start());
//     QDBusConnection::connectToBus(bus.Address(), QStringLiteral("portal-test"));
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon and reads its address; false when it could not.
    [[nodiscard]] bool Start();
    QString Address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

} // namespace Tarnwick::Tests
