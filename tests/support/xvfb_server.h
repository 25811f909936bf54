#pragma once
// An Xvfb server of its own for an end-to-end test: it picks a free display
// number itself (-displayfd), so tests can run in parallel.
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
  // Terminates the server and waits for it.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // The DISPLAY value for clients, e.g. ":3".
  const std::string& display() const { return displayName; }

 private:
  std::optional<Process> server;
  std::string displayName;
};

}  // namespace test_support
