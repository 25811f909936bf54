#pragma once
// A program run as a child process for the reliability tests: its
// environment changed, its address space optionally limited (set in the
// child, before exec), its standard error captured.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

struct ChildRequest {
  std::string program;
  std::vector<std::string> arguments;
  // Variables to set; an empty optional removes the variable.
  std::map<std::string, std::optional<std::string>> environment;
  // RLIMIT_AS in bytes; 0 leaves the limit alone.
  uint64_t addressSpaceLimit = 0;
};

struct ChildOutcome {
  bool exited = false;  // false: killed by a signal (or by us, after too long)
  int exitCode = -1;
  int signal = 0;
  std::string standardError;
};

class ChildProcess {
 public:
  // Starts the program; throws std::runtime_error if it cannot.
  explicit ChildProcess(const ChildRequest& request);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return child; }
  bool running();
  void sendSignal(int signal);
  // Waits for the end, at most `polls` times 10 ms, then kills the child.
  ChildOutcome wait(int polls);

 private:
  pid_t child = -1;
  int status = 0;
  bool reaped = false;
  std::string errorPath;
};

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace reliability
