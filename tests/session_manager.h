// A desktop session manager for the X11 tests (the X Session Management
// Protocol, through libSM): it runs in a process of its own, so that its ICE
// connections never share the library's state with the program's, takes the
// clients that connect, and ends the session when told to. What the clients
// answer comes back as letters, in order.
#pragma once

#include <sys/types.h>

#include <string>

namespace gadak::testing {

class SessionManager {
 public:
  // Forks the manager; Error() says what failed. Before any thread or ICE
  // connection of the caller's.
  SessionManager();
  ~SessionManager();
  SessionManager(const SessionManager&) = delete;
  SessionManager& operator=(const SessionManager&) = delete;

  std::string Error() const { return error_; }
  // Where a client connects: the value of $SESSION_MANAGER.
  std::string Address() const { return address_; }

  // To every client: the session is saved and then shut down, and the
  // client may ask to interact ("SaveYourself", global, shutdown, any).
  void EndSession() { Send('S'); }
  // The shutdown went ahead: the clients must go ("Die").
  void Die() { Send('D'); }
  // The shutdown was cancelled ("ShutdownCancelled").
  void ShutdownCancelled() { Send('C'); }

  // Every letter the clients' answers have brought so far: R registered,
  // I asked to interact (and was let), c / n the interaction ended with /
  // without cancelling the shutdown, T / F the save ended with / without
  // success, X a connection closed.
  std::string Seen();

 private:
  void Send(char command);

  pid_t child_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  std::string address_;
  std::string error_;
  std::string seen_;
};

}  // namespace gadak::testing
