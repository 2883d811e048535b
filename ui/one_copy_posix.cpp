// Linux: a local socket named by the folder, in the user's own runtime
// folder (XDG_RUNTIME_DIR), which other users may not enter. The socket is a
// file, which a copy that was killed leaves behind.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include "ui/one_copy.h"

namespace gadak {
namespace {

constexpr char kRequest[] = "pokaz\n";
constexpr char kAnswer[] = "ok\n";

enum class Reply { kNobody, kShown, kSilent };

// No socket options: with them Qt makes the socket elsewhere and renames it
// into place, over one that is there, so that two copies started at once
// would both listen, one of them at a name nobody finds.
QString SocketPath(const QString& name) {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? name : runtime + '/' + name;
}

Reply Ask(const QString& name, std::chrono::milliseconds wait) {
  QLocalSocket socket;
  socket.connectToServer(name);
  // Refused at once where nobody listens; a copy that listens is connected
  // by the system even while it is busy.
  if (!socket.waitForConnected(static_cast<int>(wait.count()))) return Reply::kNobody;
  socket.write(kRequest);
  QByteArray answer;
  while (answer.size() < qsizetype(sizeof kAnswer - 1) &&
         socket.waitForReadyRead(static_cast<int>(wait.count()))) {
    answer += socket.readAll();
  }
  return answer == kAnswer ? Reply::kShown : Reply::kSilent;
}

// On X11 the focus is asked for once more, as of now. The X server ignores a
// request stamped earlier than the last change of the focus, and Qt stamps
// its own with the last event it saw: older than the moment another program
// took the focus, which is why the user started this one again.
void TakeFocusNow(QWidget& widget) {
  // The offscreen platform has the interface too, without a connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT,
                      static_cast<xcb_window_t>(widget.winId()), XCB_CURRENT_TIME);
  xcb_flush(x11->connection());
}

}  // namespace

struct OneCopy::Channel {
  Channel(QString n, std::chrono::milliseconds wait) : name(std::move(n)), answer_wait(wait) {}
  const QString name;
  const std::chrono::milliseconds answer_wait;
  QLocalServer server;
};

OneCopy::OneCopy(const std::filesystem::path& folder, std::chrono::milliseconds answer_wait)
    : channel_(std::make_unique<Channel>(SocketPath(Name(folder)), answer_wait)) {}

OneCopy::~OneCopy() = default;

bool OneCopy::HandOver() {
  Channel& c = *channel_;
  // Twice: a copy started at the same moment may take the name between this
  // copy's asking and its listening, and answers the second time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (Ask(c.name, c.answer_wait)) {
      case Reply::kShown:
        return true;
      case Reply::kSilent:
        return false;
      case Reply::kNobody:
        break;
    }
    if (c.server.listen(c.name)) return false;
    // Anything but the name being taken leaves this copy without a channel;
    // it runs on, as copies did before there was one.
    if (c.server.serverError() != QAbstractSocket::AddressInUseError) return false;
  }
  // Taken, yet nobody listens: the socket of a copy that ended without
  // closing it (killed, or the power went).
  QLocalServer::removeServer(c.name);
  c.server.listen(c.name);
  return false;
}

void OneCopy::Serve(QWidget& window) {
  QLocalServer& server = channel_->server;
  QObject::connect(&server, &QLocalServer::newConnection, &window, [&server, &window] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, &window, [socket, &window] {
        if (!socket->canReadLine()) return;
        if (socket->readLine() == kRequest) {
          socket->write(kAnswer);
          socket->flush();
          TakeFocusNow(BringForward(window));
        }
        socket->disconnectFromServer();
      });
    }
  });
}

}  // namespace gadak
