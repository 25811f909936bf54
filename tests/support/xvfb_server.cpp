#include "support/xvfb_server.h"

#include <signal.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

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
    if (heldSocket >= 0) ::close(heldSocket);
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
  takeListener();
  server->sendSignal(SIGKILL);
  vanished = true;
  if (heldSocket < 0) bindOnceFree();
  server->waitForEnd(EndLimit);
}

// The lock holds the number against a server started with that number;
// one started with -displayfd, as every test's is, reads no lock and takes
// the lowest number whose socket it can bind. So the display's abstract
// address (where libxcb looks first, and Xvfb binds first) is kept bound,
// by the server's own listening socket taken over before it dies
// (pidfd_getfd) and shut down, so that a client trying the display is
// refused at once and Xvfb finds the number taken.
//
// The system calls are made directly: some of Debian 12's C library
// headers declare the pidfd wrappers without C linkage, so a C++ program
// cannot link against them.
void XvfbServer::takeListener() {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, server->pid(), 0u));
  if (pidfd < 0) return;
  const DisplayAddress display = displayAddress();
  const std::string folder = "/proc/" + std::to_string(server->pid()) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const int theirs = std::atoi(entry.path().filename().c_str());
    const int ours = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, theirs, 0u));
    if (ours < 0) continue;
    // A connection the server accepted names the same address: only the
    // listening socket holds it (the server reuses a closed descriptor, even
    // its first ones, for a client).
    sockaddr_un bound{};
    socklen_t length = sizeof bound;
    int listening = 0;
    socklen_t flagLength = sizeof listening;
    if (heldSocket < 0 && ::getsockname(ours, reinterpret_cast<sockaddr*>(&bound), &length) == 0 &&
        length == display.length && std::memcmp(&bound, &display.address, length) == 0 &&
        ::getsockopt(ours, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) == 0 &&
        listening == 1 && ::shutdown(ours, SHUT_RDWR) == 0) {
      heldSocket = ours;
      continue;
    }
    ::close(ours);
  }
  ::close(pidfd);
}

// Where the kernel does not let this process take the server's socket, the
// address is bound here the moment the dying server lets it go (its sockets
// are closed just before it can be reaped), and never listened on; in that
// moment another server may take it.
void XvfbServer::bindOnceFree() {
  const DisplayAddress display = displayAddress();
  heldSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (heldSocket < 0)
    throw std::runtime_error("cannot make a socket: " + std::string(strerror(errno)));
  const auto deadline = std::chrono::steady_clock::now() + EndLimit;
  for (;;) {
    const bool serverGone = !server->running();
    const sockaddr* address = reinterpret_cast<const sockaddr*>(&display.address);
    if (::bind(heldSocket, address, display.length) == 0) return;
    if (errno != EADDRINUSE || serverGone || std::chrono::steady_clock::now() >= deadline)
      throw std::runtime_error("cannot keep the display number of " + displayName + ": " +
                               strerror(errno) + (serverGone ? " (another server took it)" : ""));
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

XvfbServer::DisplayAddress XvfbServer::displayAddress() const {
  DisplayAddress display;
  display.address.sun_family = AF_UNIX;
  const std::string name = socketFile();
  std::memcpy(display.address.sun_path + 1, name.data(), name.size());
  display.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return display;
}

std::string XvfbServer::lockFile() const { return "/tmp/.X" + displayName.substr(1) + "-lock"; }

std::string XvfbServer::socketFile() const { return "/tmp/.X11-unix/X" + displayName.substr(1); }

}  // namespace test_support
