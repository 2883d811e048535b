// Reads the desktop's accessibility tree over AT-SPI, from outside the
// program, as Orca does: every application the registry knows, each node's
// role and name, and the whole text of every node that has one. Prints one
// node a line: its depth as spaces, "[role] name", then "text: ..." with the
// text's '\n' written as "\n". Exits 1 when the bus cannot be reached.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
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

void Read(const QDBusConnection& bus, const Reference& node, int depth) {
  QDBusInterface accessible(node.service, node.path.path(), kAccessible, bus);
  const QDBusReply<QString> role = accessible.call("GetRoleName");
  const QString name = accessible.property("Name").toString();
  Out() << QString(depth, ' ') << "[" << role.value() << "] " << name << "\n";
  const QDBusReply<QStringList> interfaces = accessible.call("GetInterfaces");
  if (interfaces.value().contains(kText)) {
    QDBusInterface text(node.service, node.path.path(), kText, bus);
    const QDBusReply<QString> whole = text.call("GetText", 0, -1);
    Out() << QString(depth, ' ') << "text: " << QString(whole.value()).replace('\n', "\\n") << "\n";
  }
  const QDBusReply<QList<Reference>> children = accessible.call("GetChildren");
  for (const Reference& child : children.value()) Read(bus, child, depth + 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Reference>();
  qDBusRegisterMetaType<QList<Reference>>();
  QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                          QDBusConnection::sessionBus());
  const QDBusReply<QString> address = launcher.call("GetAddress");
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
  return 0;
}
