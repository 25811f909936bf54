#pragma once
// The real demo binary started as a child process, with changes to its
// environment, its standard error kept in a file, and a bounded wait for its
// end (a watchdog against a hang, not a measurement).
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/process_environment.h"

namespace test_support {

// The demo binary this build made.
const char* demoBinary();

struct ProcessEnd {
  bool exited = false;     // false: killed by a signal, or still running
  int exitCode = -1;       // when exited
  int signal = 0;          // when killed by a signal
  bool timedOut = false;   // did not end within the limit (and was killed)
};

// Where the demo's standard output and error go, other than into the files
// the test reads back.
struct DemoStreams {
  bool standardOutputFull = false;    // /dev/full
  bool standardErrorClosed = false;   // as with 2>&-
};

class DemoProcess {
 public:
  // Starts `program` (the demo unless told otherwise) with our environment
  // plus the changes, and the arguments. Throws std::runtime_error if it
  // cannot be started.
  explicit DemoProcess(std::vector<EnvironmentChange> environment,
                       std::string program = demoBinary(),
                       std::vector<std::string> arguments = {}, DemoStreams streams = {});
  // Kills the process if it still runs; removes the stderr file.
  ~DemoProcess();
  DemoProcess(const DemoProcess&) = delete;
  DemoProcess& operator=(const DemoProcess&) = delete;

  pid_t pid() const { return child; }
  bool running();
  void sendSignal(int signal);
  // Waits up to `limitMilliseconds` for the end; kills it after that.
  ProcessEnd waitForEnd(int limitMilliseconds);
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
