#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace test_support {
namespace {

// How long Xvfb may take to report its display: a watchdog for a server
// that never starts, not a measurement.
constexpr int StartLimitMilliseconds = 20000;

[[noreturn]] void becomeXvfb(int displayPipe) {
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  const std::string fd = std::to_string(displayPipe);
  execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
         "tcp", "-noreset", static_cast<char*>(nullptr));
  _exit(127);
}

// Xvfb writes the display number and a newline once it accepts clients.
std::string readDisplayNumber(int displayPipe) {
  std::string number;
  pollfd ready{displayPipe, POLLIN, 0};
  while (poll(&ready, 1, StartLimitMilliseconds) > 0) {
    char c = 0;
    if (read(displayPipe, &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
  server = fork();
  if (server == 0) {
    close(fds[0]);
    becomeXvfb(fds[1]);
  }
  close(fds[1]);
  if (server < 0) {
    close(fds[0]);
    throw std::runtime_error("cannot fork for Xvfb");
  }
  const std::string number = readDisplayNumber(fds[0]);
  close(fds[0]);
  if (number.empty()) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  }
  displayName = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (server <= 0) return;
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

}  // namespace test_support
