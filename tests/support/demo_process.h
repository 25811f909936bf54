#pragma once
// The real demo binary started as a child process, with changes to its
// environment, its standard output and error kept in files, and a bounded
// wait for its end (a watchdog against a hang, not a measurement).
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The demo binary this build made.
const char* demoBinary();

struct ProcessEnd {
  bool exited = false;     // false: killed by a signal, or still running
  int exitCode = -1;       // when exited
  int signal = 0;          // when killed by a signal
  bool timedOut = false;   // did not end within the limit (and was killed)
};

// A variable to set (a value) or to remove (no value).
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

class DemoProcess {
 public:
  // Starts `program` (the demo unless told otherwise) with our environment
  // plus the changes, in `workingDirectory` (none: ours). Throws
  // std::runtime_error if it cannot be started.
  explicit DemoProcess(std::vector<EnvironmentChange> environment,
                       std::string program = demoBinary(), std::string workingDirectory = {});
  // Kills the process if it still runs; removes the output files.
  ~DemoProcess();
  DemoProcess(const DemoProcess&) = delete;
  DemoProcess& operator=(const DemoProcess&) = delete;

  pid_t pid() const { return child; }
  bool running();
  void sendSignal(int signal);
  // Waits up to `limitMilliseconds` for the end; kills it after that.
  ProcessEnd waitForEnd(int limitMilliseconds);
  // Waits until `ready` holds for the standard output so far; false when the
  // process ended or `limit` passed first.
  bool waitForOutput(const std::function<bool(const std::string&)>& ready,
                     std::chrono::milliseconds limit);
  // Everything the process wrote to standard error so far.
  std::string standardError() const;
  // Everything the process wrote to standard output so far.
  std::string standardOutput() const;

 private:
  pid_t child = -1;
  std::optional<ProcessEnd> end;
  std::string errorPath;
  std::string outputPath;
};

// Lines of a text, without their line feeds; no empty last line.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace test_support
