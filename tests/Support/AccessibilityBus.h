#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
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

// An object's value as its org.a11y.atspi.Value interface gives it: a progress bar's or a slider's.
struct AccessibleValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
};

// A desktop's accessibility bus of the test's own: a private session bus with the AT-SPI bus launcher on it,
// and a client that reads applications' trees and presses their controls over it, as a screen reader does.
// A client that listens (ListenToEvents) also registers for events and reads each event's source, so the
// application sends every event a screen reader asks for.
//
//     AccessibilityBus bus;
//     QVERIFY(bus.Start());
//     bus.AddTo(environment);                       // the application joins this bus, accessibility on
//     std::optional<AccessibleNode> root = bus.Application(app.processId());
//     std::optional<AccessibleNode> button = bus.FindPressable(*root, QStringLiteral("Import firmware"));
//     QVERIFY(bus.Press(*button));
class AccessibilityBus : public QObject {
    Q_OBJECT
public:
    AccessibilityBus() = default;
    ~AccessibilityBus() override;
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Starts the session bus and the launcher and connects to the accessibility bus; false when it could not.
    [[nodiscard]] bool Start();
    // Puts a process started with this environment on this desktop's buses with its accessibility on.
    void AddTo(QProcessEnvironment& environment) const;
    // Registers with the desktop's registry, as a screen reader does, for objects shown and hidden, windows
    // made and activated, names and values changed, and from then on reads the role and the name of each
    // event's source as the event arrives. Before the application starts, so that it sends them from its
    // start; false when the registry refused.
    [[nodiscard]] bool ListenToEvents();
    // How many events' sources have been read so far.
    int SourcesRead() const { return sourcesRead_; }

    // The root of the process's tree once the process has joined the accessibility bus.
    std::optional<AccessibleNode> Application(qint64 processId) const;
    QList<AccessibleNode> Children(const AccessibleNode& node) const;
    QString Name(const AccessibleNode& node) const;
    // Reads the whole tree below the root, names included, as a screen reader listing a window does: the
    // first object of that name that offers a press action, if any.
    std::optional<AccessibleNode> FindPressable(const AccessibleNode& root, const QString& name) const;
    // The first object below the root that carries that name, if any.
    std::optional<AccessibleNode> FindNamed(const AccessibleNode& root, const QString& name) const;
    // The names of the dialogs below the root, in the order of the tree.
    QStringList DialogNames(const AccessibleNode& root) const;
    // The first dialog below the root that carries that name, if any.
    std::optional<AccessibleNode> FindDialog(const AccessibleNode& root, const QString& name) const;
    // The object's current, minimum and maximum value, as a screen reader reads a progress bar; none when the
    // object offers no value interface or does not answer.
    std::optional<AccessibleValue> Value(const AccessibleNode& node) const;
    // Asks the object to take that value, as a screen reader setting a slider does; true when the
    // application answered.
    [[nodiscard]] bool SetValue(const AccessibleNode& node, double value) const;
    // Asks for the object's press action; true when the application says it did it.
    [[nodiscard]] bool Press(const AccessibleNode& node) const;
    // Gives the object the keyboard focus, as a screen reader moving to it does; true when the application
    // says it did.
    [[nodiscard]] bool Focus(const AccessibleNode& node) const;

private slots:
    void ReadSource(const QDBusMessage& event);

private:
    QList<AccessibleNode> Tree(const AccessibleNode& root) const;
    int PressActionIndex(const AccessibleNode& node) const;
    bool IsDialog(const AccessibleNode& node) const;
    bool Offers(const AccessibleNode& node, const QString& interface) const;
    std::optional<double> Property(const AccessibleNode& node, const QString& interface,
                                   const QString& name) const;
    QDBusMessage Call(const AccessibleNode& node, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const;

    PrivateSessionBus session_;
    QProcess launcher_;
    std::optional<QDBusConnection> accessibility_;
    int sourcesRead_ = 0;
};

} // namespace Tarnwick::Tests
