#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace Tarnwick::Tests {

// One object of an application's accessibility tree, as an assistive technology addresses it on the bus.
struct AccessibleNode {
    QString service;
    QString path;
};

// A desktop's accessibility bus of the test's own: a private session bus with the AT-SPI bus launcher on it,
// and a client that reads applications' trees and presses their controls over it, as a screen reader does.
//
//     AccessibilityBus bus;
//     QVERIFY(bus.Start());
//     bus.AddTo(environment);                       // the application joins this bus, accessibility on
//     std::optional<AccessibleNode> root = bus.Application(app.processId());
//     std::optional<AccessibleNode> button = bus.FindPressable(*root, QStringLiteral("Import firmware"));
//     QVERIFY(bus.Press(*button));
class AccessibilityBus {
public:
    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Starts the session bus and the launcher and connects to the accessibility bus; false when it could not.
    [[nodiscard]] bool Start();
    // Puts a process started with this environment on this desktop's buses with its accessibility on.
    void AddTo(QProcessEnvironment& environment) const;

    // The root of the process's tree once the process has joined the accessibility bus.
    std::optional<AccessibleNode> Application(qint64 processId) const;
    QList<AccessibleNode> Children(const AccessibleNode& node) const;
    QString Name(const AccessibleNode& node) const;
    // Reads the whole tree below the root, names included, as a screen reader listing a window does: the
    // first object of that name that offers a press action, if any.
    std::optional<AccessibleNode> FindPressable(const AccessibleNode& root, const QString& name) const;
    // The first dialog below the root that carries that name, if any.
    std::optional<AccessibleNode> FindDialog(const AccessibleNode& root, const QString& name) const;
    // Asks for the object's press action; true when the application says it did it.
    [[nodiscard]] bool Press(const AccessibleNode& node) const;

private:
    QList<AccessibleNode> Tree(const AccessibleNode& root) const;
    int PressActionIndex(const AccessibleNode& node) const;
    QDBusMessage Call(const AccessibleNode& node, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const;

    PrivateSessionBus session_;
    QProcess launcher_;
    std::optional<QDBusConnection> accessibility_;
};

} // namespace Tarnwick::Tests
