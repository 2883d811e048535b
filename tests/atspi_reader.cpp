// Reads the desktop's accessibility tree over AT-SPI, from outside the
// program, as Orca does: every application the registry knows, each node's
// role and name, and the whole text of every node that has one. Prints one
// node a line: its depth as spaces, "[role] name", then "text: ..." with the
// text's '\n' written as "\n". Exits 1 when the bus cannot be reached.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTextStream>
#include <cstdio>

namespace {

struct Reference {
  QString service;
  QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference) {
  argument.beginStructure();
  argument << reference.service << reference.path;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference) {
  argument.beginStructure();
  argument >> reference.service >> reference.path;
  argument.endStructure();
  return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Reference)

namespace {

constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
constexpr char kText[] = "org.a11y.atspi.Text";

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

// A call and its first answer, as Orca makes it: no introspection first.
QVariant Call(const QDBusConnection& bus, const Reference& node, const char* interface,
              const char* method, const QVariantList& arguments = {}) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(node.service, node.path.path(), interface, method);
  call.setArguments(arguments);
  const QDBusMessage reply = bus.call(call);
  return reply.arguments().value(0);
}

void Read(const QDBusConnection& bus, const Reference& node, int depth) {
  const QString role = Call(bus, node, kAccessible, "GetRoleName").toString();
  const QString name =
      Call(bus, node, "org.freedesktop.DBus.Properties", "Get", {kAccessible, "Name"})
          .value<QDBusVariant>()
          .variant()
          .toString();
  Out() << QString(depth, ' ') << "[" << role << "] " << name << "\n";
  if (Call(bus, node, kAccessible, "GetInterfaces").toStringList().contains(kText)) {
    const QString text = Call(bus, node, kText, "GetText", {0, -1}).toString();
    Out() << QString(depth, ' ') << "text: " << QString(text).replace('\n', "\\n") << "\n";
  }
  const auto children = qdbus_cast<QList<Reference>>(Call(bus, node, kAccessible, "GetChildren"));
  for (const Reference& child : children) Read(bus, child, depth + 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Reference>();
  qDBusRegisterMetaType<QList<Reference>>();
  const QDBusReply<QString> address =
      QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
          "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
  if (!address.isValid()) {
    std::fprintf(stderr, "atspi_reader: no accessibility bus: %s\n",
                 qPrintable(address.error().message()));
    return 1;
  }
  const QDBusConnection bus = QDBusConnection::connectToBus(address.value(), "atspi");
  if (!bus.isConnected()) {
    std::fprintf(stderr, "atspi_reader: cannot connect to %s\n", qPrintable(address.value()));
    return 1;
  }
  Read(bus, {"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")}, 0);
  Out().flush();
  QDBusConnection::disconnectFromBus("atspi");
  return 0;
}
