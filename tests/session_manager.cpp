/*
 * Runs a small session manager in a forked child, which speaks the manager's side of the X session
 * protocol through SMlib and ICE. The test's side sends one-letter commands down one pipe; Serve()
 * passes them to the registered clients, and the library's callbacks write one letter per event to
 * the other pipe. That second pipe first carries the address clients connect to, so the
 * constructor reads that line before Seen() may collect letters.
 */
#include "tests/session_manager.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

// Last: they define Bool, Status, True and False as macros.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace gadak::testing {
namespace {

// The manager process's state; it has one thread and lives until killed.
int answer_fd = -1;
std::vector<SmsConn> clients;

// Uses _exit, so that the forked child does not run exit handlers or flush buffers copied from the
// test.
void Answer(char letter) {
  if (::write(answer_fd, &letter, 1) != 1) ::_exit(3);
}

// The previous id, which may be null, is ours to free. A fresh id is given either way, and
// returning 1 accepts the client.
Status RegisterClient(SmsConn conn, SmPointer, char* previous_id) {
  std::free(previous_id);
  // The id stays the client's for the session; the library keeps the pointer.
  SmsRegisterClientReply(conn, SmsGenerateClientID(conn));
  clients.push_back(conn);
  Answer('R');
  return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) {
  Answer('I');
  SmsInteract(conn);
}

// Only reports what the client wants: the shutdown is called off for the clients when the test
// sends 'C'.
void InteractDone(SmsConn, SmPointer, Bool cancel_shutdown) { Answer(cancel_shutdown ? 'c' : 'n'); }

// A save that a client requests for itself gets no reply; saves start from the 'S' command.
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void SaveYourselfDone(SmsConn, SmPointer, Bool success) { Answer(success ? 'T' : 'F'); }

// Leaves the list first, so that no later command goes to a freed connection. The ICE connection
// is fetched before SmsCleanUp frees conn, and with negotiation off it closes without asking the
// peer.
void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  std::erase(clients, conn);
  IceConn ice = SmsGetIceConnection(conn);
  SmsCleanUp(conn);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  Answer('X');
}

// The callback owns both the properties and their array. Nothing is kept, which is why
// GetProperties answers with none.
void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

// SMlib expects a manager to supply every one of these callbacks, so even those with nothing to do
// are set.
Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  return 1;
}

// Anyone on this machine may connect: the test's own program is the client.
Bool AnyHost(char*) { return True; }

// A client that goes away is no reason to end the manager.
void IgnoreIoError(IceConn) {}

[[noreturn]] void Serve(int command_fd, int address_fd) {
  answer_fd = address_fd;
  IceSetIOErrorHandler(IgnoreIoError);
  char error[256] = "";
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!SmsInitialize("gadak-test", "1", NewClient, nullptr, AnyHost, sizeof error, error) ||
      !IceListenForConnections(&count, &listeners, sizeof error, error)) {
    ::_exit(2);
  }
  // ICE checks the connection and then the session protocol on it; SmsInitialize was given the
  // host check for the second, this sets it for the first.
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
  // The address first, ended by a newline; the answers follow on the same pipe.
  const std::string address = std::string(IceComposeNetworkIdList(count, listeners)) + "\n";
  if (::write(answer_fd, address.data(), address.size()) != static_cast<ssize_t>(address.size()))
    ::_exit(3);

  std::vector<IceConn> connections;
  for (;;) {
    // Slot 0 is the command pipe, then come the listeners, then the connections: with two
    // listeners the first connection has slot 3.
    std::vector<pollfd> fds = {{command_fd, POLLIN, 0}};
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    for (IceConn conn : connections) fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) {
      char command = 0;
      // A closed pipe also wakes poll, and the read then returns 0, so the manager does not
      // outlive the test.
      if (::read(command_fd, &command, 1) != 1) ::_exit(0);  // the test has gone
      for (SmsConn client : std::vector<SmsConn>(clients)) {
        // Shutdown is True and any interaction is allowed, because a client may ask to cancel only
        // in such a save.
        if (command == 'S') SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
        if (command == 'D') SmsDie(client);
        if (command == 'C') SmsShutdownCancelled(client);
      }
    }
    for (int i = 0; i < count; ++i) {
      if (fds[1 + i].revents == 0) continue;
      IceAcceptStatus status;
      if (IceConn conn = IceAcceptConnection(listeners[i], &status); conn != nullptr)
        connections.push_back(conn);
    }
    std::vector<IceConn> open;
    for (std::size_t k = 0; k < connections.size(); ++k) {
      IceConn conn = connections[k];
      if (fds[1 + count + k].revents != 0 &&
          IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
        IceSetShutdownNegotiation(conn, False);
        IceCloseConnection(conn);
        continue;
      }
      if (IceConnectionStatus(conn) != IceConnectRejected) open.push_back(conn);
    }
    connections = open;
  }
}

}  // namespace

// Blocks until the child has sent its address or exited. Closing the parent's copy of the write
// end matters here: without it, a child that failed to start would leave the read waiting for
// ever.
SessionManager::SessionManager() {
  int commands[2];
  int answers[2];
  if (::pipe(commands) != 0 || ::pipe(answers) != 0) {
    error_ = "no pipe";
    return;
  }
  child_ = ::fork();
  if (child_ < 0) {
    error_ = "no fork";
    return;
  }
  if (child_ == 0) {
    ::close(commands[1]);
    ::close(answers[0]);
    Serve(commands[0], answers[1]);
  }
  ::close(commands[0]);
  ::close(answers[1]);
  commands_ = commands[1];
  answers_ = answers[0];
  // Read byte by byte to stop right at the newline, leaving any answers after it for Seen().
  char c = 0;
  while (::read(answers_, &c, 1) == 1 && c != '\n') address_ += c;
  if (address_.empty()) error_ = "the session manager did not start";
  ::fcntl(answers_, F_SETFL, O_NONBLOCK);
}

SessionManager::~SessionManager() {
  // After a failed fork child_ is -1, and kill with -1 would signal every process it may reach.
  if (child_ <= 0) return;
  ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
  ::close(commands_);
  ::close(answers_);
}

// Never waits: the pipe is non-blocking, so an empty one ends the loop. Returns all letters since
// the start, not just new ones, so "R" may later become "RIcF".
std::string SessionManager::Seen() {
  char c = 0;
  while (::read(answers_, &c, 1) == 1) seen_ += c;
  return seen_;
}

// Returns once the byte is in the pipe; the clients' reactions show up later in Seen().
void SessionManager::Send(char command) {
  if (::write(commands_, &command, 1) != 1) error_ = "the session manager has gone";
}

}  // namespace gadak::testing
