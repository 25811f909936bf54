#pragma once
// An Xvfb server of its own for an end-to-end test: it picks a free display
// number itself (-displayfd), so tests can run in parallel.
#include <sys/socket.h>
#include <sys/un.h>

#include <optional>
#include <string>

#include "support/process.h"

namespace test_support {

class XvfbServer {
 public:
  // Starts Xvfb with one screen (WxHxDEPTH, 1024 x 768 x 24 unless given)
  // and waits until it accepts clients. Throws std::runtime_error if it
  // cannot be started.
  explicit XvfbServer(const std::string& screen = "1024x768x24");
  // Terminates the server and waits for it; after vanish(), gives up the
  // display number it kept.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // The DISPLAY value for clients, e.g. ":3".
  const std::string& display() const { return displayName; }

  // The server dies at once, as a crashed one would, but its display number
  // stays taken until this object goes: another test's Xvfb must not take
  // the number while a client of this one may still try to reach it (it
  // would reach that other server, and run there). A client trying it is
  // refused at once. Throws std::runtime_error where the kernel does not
  // let the server's socket be taken over and another server took the
  // number as this one died.
  void vanish();

 private:
  struct DisplayAddress {
    sockaddr_un address{};
    socklen_t length = 0;
  };

  std::string lockFile() const;
  std::string socketFile() const;
  DisplayAddress displayAddress() const;
  void takeListener();
  void bindOnceFree();

  std::optional<Process> server;
  std::string displayName;
  bool vanished = false;
  // Holds the display's abstract socket address, refusing every client.
  int heldSocket = -1;
};

}  // namespace test_support
