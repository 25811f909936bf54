#include "support/xvfb_server.h"

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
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
  if (vanished) {
    ::unlink(lockFile().c_str());
    ::unlink(socketFile().c_str());
    return;
  }
  // SIGTERM, so the server removes its lock file and socket.
  server->sendSignal(SIGTERM);
  server->waitForEnd(EndLimit);
}

void XvfbServer::vanish() {
  if (vanished) return;
  // The lock names this process before the server goes, so that at no
  // moment does it name a dead one (which the next Xvfb would take over).
  // Xvfb reads its lock only when it starts; SIGKILL leaves it in place.
  const std::string lock = lockFile();
  const std::string ours = lock + ".test" + std::to_string(::getpid());
  {
    std::ofstream out(ours);
    char line[16];
    std::snprintf(line, sizeof line, "%10d\n", static_cast<int>(::getpid()));
    out << line;
  }
  if (std::rename(ours.c_str(), lock.c_str()) != 0) {
    ::unlink(ours.c_str());
    throw std::runtime_error("cannot keep the display number of " + displayName);
  }
  server->sendSignal(SIGKILL);
  server->waitForEnd(EndLimit);
  vanished = true;
}

std::string XvfbServer::lockFile() const { return "/tmp/.X" + displayName.substr(1) + "-lock"; }

std::string XvfbServer::socketFile() const { return "/tmp/.X11-unix/X" + displayName.substr(1); }

}  // namespace test_support
