#pragma once
// For the tools' tests: a companion tool run as a user runs it, in a process
// of its own with no display server, with the signal dispositions a shell
// gives a foreground command, and the folders and files it leaves.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/process_environment.h"

namespace tool_test {

struct ToolRun {
  int exitCode = -1;  // -1 when the tool could not start or did not exit
  int signal = 0;     // the signal that killed it, if one did
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Where one of the tool's standard outputs goes.
enum class Stream {
  Captured,  // a file in the scratch folder, read back into ToolRun
  Closed,    // as with >&- in the shell
  Full,      // /dev/full
  Terminal,  // a pseudo-terminal the test holds
};

struct ToolSetup {
  // Words run before the tool, which they are to exec (a launcher).
  std::vector<std::string> launcher;
  Stream out = Stream::Captured;
  Stream err = Stream::Captured;
  // Standard input closed (as with <&-), else /dev/null.
  bool inputClosed = false;
  // The file-size limit (`ulimit -f`), in bytes.
  std::optional<long> fileSizeLimit;
  // Signals the tool starts with ignored, as a background job starts with
  // SIGINT ignored; the others start with their default action.
  std::vector<int> ignoredSignals;
  // Variables added to (or, without a value, removed from) the environment.
  std::vector<test_support::EnvironmentChange> environment;
};

// A tool started and left running until waited for.
class ToolProcess {
 public:
  // Throws std::runtime_error if it cannot be started.
  ToolProcess(const std::string& binary, const std::vector<std::string>& arguments,
              const std::filesystem::path& scratch, const ToolSetup& setup = {});
  // Kills it if it still runs.
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  pid_t pid() const { return child; }
  // Waits, up to a bound, until its captured standard output (or error)
  // holds `text`; false if it did not or the process ended first.
  bool waitForOutput(const std::string& text, int limitMilliseconds, bool onStandardError = false);
  // Sends it if the process still runs; false if it had ended.
  bool sendSignal(int signal);
  // Waits up to the bound (a watchdog, not a measurement), then kills it.
  ToolRun waitForEnd(int limitMilliseconds);

 private:
  bool running();

  pid_t child = -1;
  std::optional<int> status;
  std::filesystem::path outPath;
  std::filesystem::path errPath;
  int terminal = -1;  // the pseudo-terminal's master side
};

// Runs `binary` with `arguments` to its end (with a watchdog of minutes),
// DISPLAY and WAYLAND_DISPLAY removed from its environment, its standard
// output and error kept in `scratch`.
ToolRun runTool(const std::string& binary, const std::vector<std::string>& arguments,
                const std::filesystem::path& scratch, const ToolSetup& setup = {});

// The whole file, byte for byte; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& path);

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return folder; }

 private:
  std::filesystem::path folder;
};

}  // namespace tool_test
