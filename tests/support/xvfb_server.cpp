#include "support/xvfb_server.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>

namespace test_support {
namespace {

// How long Xvfb may take to report its display, and to go: watchdogs for a
// server that never starts or never ends, not measurements.
constexpr std::chrono::seconds StartLimit{20};
constexpr std::chrono::seconds EndLimit{20};

bool lineEnded(const std::string& output) { return output.find('\n') != std::string::npos; }

}  // namespace

XvfbServer::XvfbServer(const std::string& screen) {
  // Xvfb writes the display number and a newline to its standard output
  // once it accepts clients.
  server.emplace(Command{"Xvfb",
                         {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp",
                          "-noreset"}});
  if (!server->waitForOutput(lineEnded, StartLimit)) {
    const std::string log = server->standardError();
    server.reset();
    throw std::runtime_error("Xvfb did not start: " + log);
  }
  const std::string output = server->standardOutput();
  displayName = ":" + output.substr(0, output.find('\n'));
}

XvfbServer::~XvfbServer() {
  // SIGTERM, so the server removes its lock file and socket.
  server->sendSignal(SIGTERM);
  server->waitForEnd(EndLimit);
}

}  // namespace test_support
