/*
 * Runs a private session bus with the AT-SPI launcher on it and acts as an assistive client on the
 * accessibility bus that the launcher provides. Start comes first: it asks the launcher for the
 * bus address and opens the connection that the queries use without checking for it. Application
 * then finds a process's root node, and the searches list the tree below it and question each node
 * over D-Bus. Requests to nodes go through Call, which blocks, and a failed one turns into an
 * empty, false or missing result.
 */
#include "AccessibilityBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>

namespace Tarnwick::Tests {

namespace {

const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString ActionInterface = QStringLiteral("org.a11y.atspi.Action");
const QString ValueInterface = QStringLiteral("org.a11y.atspi.Value");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The events an assistive technology asks for by registering them with the registry, and the signal
// interfaces they arrive on.
const QStringList ListenedEvents{QStringLiteral("object:state-changed:showing"),
                                 QStringLiteral("window:create"), QStringLiteral("window:activate"),
                                 QStringLiteral("object:property-change:accessible-name"),
                                 QStringLiteral("object:property-change:accessible-value")};
const QStringList EventInterfaces{QStringLiteral("org.a11y.atspi.Event.Object"),
                                  QStringLiteral("org.a11y.atspi.Event.Window")};
// An application's root object has this fixed path, so only the application's bus name has to be
// found.
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// ATSPI_ROLE_DIALOG of the AT-SPI role list.
constexpr uint DialogRole = 16;
// Deeper than any window of the application nests; stops a walk that a faulty tree would never end.
constexpr int DeepestLevel = 64;

// Qt keeps connections in one table per process and returns the existing one when a name is used
// again, so two buses in one test must not share a name. The counter runs across purposes:
// session-1 may be followed by atspi-2.
QString UniqueConnectionName(const char* purpose) {
    static int made = 0;
    return QStringLiteral("accessibility-bus-%1-%2").arg(QLatin1String(purpose)).arg(++made);
}

// An error reply gives an empty list, so callers cannot tell a failed request from an object
// without children.
QList<AccessibleNode> ReadReferences(const QDBusMessage& reply) {
    QList<AccessibleNode> nodes;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return nodes;
    const auto references = reply.arguments().constFirst().value<QDBusArgument>();
    references.beginArray();
    while (!references.atEnd()) {
        AccessibleNode node;
        QDBusObjectPath path;
        // Reads must follow the order on the wire, service name and then path. The service is
        // taken from each entry, as a child may belong to another connection than its parent.
        references.beginStructure();
        references >> node.service >> path;
        references.endStructure();
        node.path = path.path();
        nodes.append(node);
    }
    references.endArray();
    return nodes;
}

} // namespace

// The launcher is stopped here, while session_ still exists. Without a successful Start the
// connection may be absent, and terminating a process that was never started does nothing.
AccessibilityBus::~AccessibilityBus() {
    if (accessibility_.has_value())
        QDBusConnection::disconnectFromBus(accessibility_->name());
    launcher_.terminate();
    launcher_.waitForFinished();
}

bool AccessibilityBus::Start() {
    if (!session_.Start())
        return false;
    // Without this address the launcher would join the session bus of the desktop that runs the
    // tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_.Address());
    launcher_.setProcessEnvironment(environment);
    launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                    {QStringLiteral("--launch-immediately")});
    // Tells only that the process runs. Its org.a11y.Bus service appears some time later, which is
    // why the address is asked for in a loop.
    if (!launcher_.waitForStarted())
        return false;
    const QString sessionName = UniqueConnectionName("session");
    QString address;
    {
        // The inner block ends this handle's life before disconnectFromBus, because Qt keeps a
        // connection open while a QDBusConnection still refers to it.
        QDBusConnection session = QDBusConnection::connectToBus(session_.Address(), sessionName);
        const QDeadlineTimer deadline(20000);
        // Stops on an address, after 20 seconds, or when the launcher has ended. The 50 ms wait
        // runs the event loop, which also lets launcher_ notice that its process is gone.
        while (address.isEmpty() && !deadline.hasExpired() && launcher_.state() == QProcess::Running) {
            const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                address = reply.arguments().constFirst().toString();
            else
                QTest::qWait(50);
        }
    }
    QDBusConnection::disconnectFromBus(sessionName);
    if (address.isEmpty())
        return false;
    // A second connection, to the accessibility bus itself, which has a different address from the
    // session bus.
    accessibility_ = QDBusConnection::connectToBus(address, UniqueConnectionName("atspi"));
    return accessibility_->isConnected();
}

void AccessibilityBus::AddTo(QProcessEnvironment& environment) const {
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_.Address());
    // Makes Qt switch accessibility on without waiting for the desktop to announce an assistive
    // technology.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

bool AccessibilityBus::ListenToEvents() {
    // The signals are connected before the events are registered, so none is missed in between.
    // Empty service, path and signal names match any sender, object and signal of the interface.
    for (const QString& interface : EventInterfaces)
        if (!accessibility_->connect(QString(), QString(), interface, QString(), this,
                                     SLOT(ReadSource(QDBusMessage))))
            return false;
    for (const QString& event : ListenedEvents) {
        const QDBusMessage reply =
            accessibility_->call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                                QStringLiteral("/org/a11y/atspi/registry"),
                                                                QStringLiteral("org.a11y.atspi.Registry"),
                                                                QStringLiteral("RegisterEvent"))
                                     << event,
                                 QDBus::Block, 10000);
        // One refusal fails the whole call, though events registered before it stay registered.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return true;
}

// As a screen reader that speaks what just changed: the source is asked at once, while the application may
// still be busy with what made the event.
void AccessibilityBus::ReadSource(const QDBusMessage& event) {
    // The signal's sender and path are the address of the object that changed. The answers are
    // discarded, since asking is the point, and the count rises even if the calls fail.
    const AccessibleNode source{event.service(), event.path()};
    Call(source, AccessibleInterface, QStringLiteral("GetRole"));
    Name(source);
    ++sourcesRead_;
}

std::optional<AccessibleNode> AccessibilityBus::Application(qint64 processId) const {
    QDBusConnectionInterface* bus = accessibility_->interface();
    const QStringList names = bus->registeredServiceNames();
    for (const QString& name : names) {
        // Skips well-known names, which would list a process again beside its unique ":" name. A
        // failed pid lookup yields 0, which matches no application process.
        if (!name.startsWith(u':') || bus->servicePid(name).value() != uint(processId))
            continue;
        const AccessibleNode root{name, RootPath};
        // A connection whose root has no children yet is passed over, so a caller can ask again
        // while the application is still building its windows.
        if (!Children(root).isEmpty())
            return root;
    }
    return std::nullopt;
}

QDBusMessage AccessibilityBus::Call(const AccessibleNode& node, const QString& interface,
                                    const QString& method, const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    // Waits up to 10 seconds without running the event loop, so ReadSource is not entered during a
    // call. A failure comes back as an error message, which is why callers check the reply's type.
    return accessibility_->call(message, QDBus::Block, 10000);
}

QList<AccessibleNode> AccessibilityBus::Children(const AccessibleNode& node) const {
    return ReadReferences(Call(node, AccessibleInterface, QStringLiteral("GetChildren")));
}

QString AccessibilityBus::Name(const AccessibleNode& node) const {
    const QDBusMessage reply =
        Call(node, PropertiesInterface, QStringLiteral("Get"), {AccessibleInterface, QStringLiteral("Name")});
    // A failed request gives the same empty string as an object without a name.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

// Walks breadth first, starting with the root itself: for a root with children A and B, where A
// has a child C, the order is root, A, B, C. Results described as the first match follow this
// order.
QList<AccessibleNode> AccessibilityBus::Tree(const AccessibleNode& root) const {
    QList<AccessibleNode> nodes;
    QList<std::pair<AccessibleNode, int>> pending{{root, 0}};
    while (!pending.isEmpty()) {
        const auto [node, level] = pending.takeFirst();
        nodes.append(node);
        // A node at level 64 is still listed, but its children are not asked for.
        if (level == DeepestLevel)
            continue;
        for (const AccessibleNode& child : Children(node))
            pending.append({child, level + 1});
    }
    return nodes;
}

// Returns the position that DoAction expects, or -1 when there is no such action or the count
// cannot be read. An action whose name cannot be read is skipped.
int AccessibilityBus::PressActionIndex(const AccessibleNode& node) const {
    const QDBusMessage count = Call(node, ActionInterface, QStringLiteral("GetNActions"));
    if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty())
        return -1;
    // The count comes as the value of the NActions property.
    const int actions = count.arguments().constFirst().value<QDBusVariant>().variant().toInt();
    for (int index = 0; index < actions; ++index) {
        const QDBusMessage name = Call(node, ActionInterface, QStringLiteral("GetName"), {index});
        if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty() &&
            name.arguments().constFirst().toString().compare(QLatin1String("press"), Qt::CaseInsensitive) ==
                0)
            return index;
    }
    return -1;
}

std::optional<AccessibleNode> AccessibilityBus::FindPressable(const AccessibleNode& root,
                                                              const QString& name) const {
    std::optional<AccessibleNode> found;
    for (const AccessibleNode& node : Tree(root))
        if (Name(node) == name && !found.has_value() && PressActionIndex(node) >= 0)
            found = node;
    return found;
}

std::optional<AccessibleNode> AccessibilityBus::FindNamed(const AccessibleNode& root,
                                                          const QString& name) const {
    // The tree is listed in full before the first name is read; stopping at a match saves only the
    // remaining name requests.
    for (const AccessibleNode& node : Tree(root))
        if (Name(node) == name)
            return node;
    return std::nullopt;
}

bool AccessibilityBus::IsDialog(const AccessibleNode& node) const {
    const QDBusMessage role = Call(node, AccessibleInterface, QStringLiteral("GetRole"));
    return role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty() &&
           role.arguments().constFirst().toUInt() == DialogRole;
}

QStringList AccessibilityBus::DialogNames(const AccessibleNode& root) const {
    QStringList names;
    // A dialog without a name adds an empty string, so the list's length is still the number of
    // dialogs.
    for (const AccessibleNode& node : Tree(root))
        if (IsDialog(node))
            names.append(Name(node));
    return names;
}

std::optional<AccessibleNode> AccessibilityBus::FindDialog(const AccessibleNode& root,
                                                           const QString& name) const {
    for (const AccessibleNode& node : Tree(root))
        if (IsDialog(node) && Name(node) == name)
            return node;
    return std::nullopt;
}

// As a screen reader asks: the object's interfaces first, then the value's properties.
std::optional<AccessibleValue> AccessibilityBus::Value(const AccessibleNode& node) const {
    if (!Offers(node, ValueInterface))
        return std::nullopt;
    const std::optional<double> current = Property(node, ValueInterface, QStringLiteral("CurrentValue"));
    const std::optional<double> minimum = Property(node, ValueInterface, QStringLiteral("MinimumValue"));
    const std::optional<double> maximum = Property(node, ValueInterface, QStringLiteral("MaximumValue"));
    // The three numbers come from separate requests; if one is missing there is no result, rather
    // than a range partly filled with zeros.
    if (!current || !minimum || !maximum)
        return std::nullopt;
    return AccessibleValue{*current, *minimum, *maximum};
}

bool AccessibilityBus::SetValue(const AccessibleNode& node, double value) const {
    // Set expects its value as a D-Bus variant, hence the QDBusVariant around the number. A reply
    // means that the request was handled, not that the value changed; Value can be read again to
    // see that.
    const QDBusMessage reply =
        Call(node, PropertiesInterface, QStringLiteral("Set"),
             {ValueInterface, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value))});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool AccessibilityBus::Offers(const AccessibleNode& node, const QString& interface) const {
    const QDBusMessage reply = Call(node, AccessibleInterface, QStringLiteral("GetInterfaces"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toStringList().contains(interface);
}

std::optional<double> AccessibilityBus::Property(const AccessibleNode& node, const QString& interface,
                                                 const QString& name) const {
    const QDBusMessage reply = Call(node, PropertiesInterface, QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const double value = reply.arguments().constFirst().value<QDBusVariant>().variant().toDouble(&isNumber);
    // Without the flag, text or another non-number would come back as 0 and look like a real
    // value.
    return isNumber ? std::optional<double>(value) : std::nullopt;
}

bool AccessibilityBus::Press(const AccessibleNode& node) const {
    // Looked up anew for each press, as the position of the action may differ between objects.
    const int index = PressActionIndex(node);
    if (index < 0)
        return false;
    const QDBusMessage reply = Call(node, ActionInterface, QStringLiteral("DoAction"), {index});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

bool AccessibilityBus::Focus(const AccessibleNode& node) const {
    const QDBusMessage reply =
        Call(node, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"));
    // Both are needed: a reply that arrived, and the application's own answer in it that the focus
    // was taken.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

} // namespace Tarnwick::Tests
