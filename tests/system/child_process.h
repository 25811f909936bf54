#pragma once
// Running a piece of a test in a child process, for what must not touch the
// test process itself: resource limits, another user, closed descriptors.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace system_test {

// Runs `body` in a child and returns what it returned, through a pipe kept
// above the standard descriptors (the body may close those).
inline std::string inChild(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const int report = ::fcntl(channel[1], F_DUPFD_CLOEXEC, 10);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    const std::string result = body();
    if (::write(report, result.data(), result.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(channel[1]);
  ::close(report);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
  ::close(channel[0]);
  ::waitpid(child, nullptr, 0);
  return result;
}

}  // namespace system_test
