#pragma once
// Any program run as a child process, as a user or a shell would run it:
// with arguments, changes to its environment, its standard streams set up
// (standard output and error captured byte for byte in files, so a binary
// stream such as a PNG arrives whole, or closed, a file, a terminal),
// resource limits, signals it starts with ignored and signals sent to it,
// the folder it starts in,
// and a bounded wait for its end (a watchdog against a hang, never a
// measurement).
//
//   Process demo(Command{demoBinary(), {}, {{"DISPLAY", display}}});
//   demo.sendSignal(SIGTERM);
//   ProcessEnd end = demo.waitForEnd(std::chrono::seconds(30));
//
//   ProcessRun run = runToEnd(Command{tool, {"--seed", "5"}, withoutDisplay()});
//   EXPECT_EQ(run.exitCode, 0) << run.err;
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace test_support {

// The demo binary this build made.
const char* demoBinary();
// The launcher this build made that runs a program where no filesystem seems
// to have O_TMPFILE: put before a program's path and arguments (see
// without_tmpfile.h).
const char* withoutTmpfileLauncher();

// A variable to set (a value) or to remove (no value).
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// The changes that take every display server away (X and Wayland), plus
// `more`.
std::vector<EnvironmentChange> withoutDisplay(std::vector<EnvironmentChange> more = {});

// LD_PRELOAD's value that loads `library` ahead of what this process was
// given (a sanitizer build's keep-loaded library, say).
std::string preloadAhead(const std::string& library);

// What one of the child's standard streams is connected to.
struct StreamSetup {
  enum class Kind {
    Runner,  // standard input reads Command::input; output and error are captured
    Closed,  // the descriptor is closed when the program starts
    File,    // `path` opened: for reading (input), or written from empty (output, error)
    Terminal,  // a pseudo-terminal whose other side the runner holds, unread
    UnreadPipe,  // a pipe whose reading end is closed: every write breaks it
  };
  Kind kind = Kind::Runner;
  std::string path;

  static StreamSetup closed() { return {Kind::Closed, {}}; }
  // E.g. "/dev/full" for output that cannot be written.
  static StreamSetup file(std::string path) { return {Kind::File, std::move(path)}; }
  // For a program that asks whether it writes to a terminal. Nothing reads
  // what it writes there: enough for a line, not for a stream.
  static StreamSetup terminal() { return {Kind::Terminal, {}}; }
  // As `program | true` once `true` has ended.
  static StreamSetup unreadPipe() { return {Kind::UnreadPipe, {}}; }
};

// A limit set in the child just before the program starts, so it holds from
// the program's first instruction on (setrlimit: soft and hard alike).
struct ResourceLimit {
  int resource;  // RLIMIT_AS, RLIMIT_FSIZE, ...
  rlim_t value;
};

// What to run and how.
struct Command {
  Command(std::string program, std::vector<std::string> arguments = {},
          std::vector<EnvironmentChange> environment = {})
      : program(std::move(program)),
        arguments(std::move(arguments)),
        environment(std::move(environment)) {}

  // A path, or a name looked up in the child's PATH.
  std::string program;
  // After argv[0], which is `program`.
  std::vector<std::string> arguments;
  // Applied in order to this process's environment.
  std::vector<EnvironmentChange> environment;
  // The bytes standard input reads when it is left to the runner: none by
  // default, so a program never waits for a terminal.
  std::string input;
  StreamSetup standardInput;
  StreamSetup standardOutput;
  StreamSetup standardError;
  std::vector<ResourceLimit> limits;
  // Signals the program starts with ignored, as a shell starts a background
  // job with SIGINT ignored. Every other starts with its default action and
  // unblocked, whatever this process does with it.
  std::vector<int> ignoredSignals;
  // The folder the program starts in; empty: the runner's own. A relative
  // program path and stream file paths are still taken from the runner's.
  std::string workingDirectory;
};

struct ProcessEnd {
  bool exited = false;    // false: killed by a signal
  int exitCode = -1;      // when exited; -1 otherwise
  int signal = 0;         // the signal that ended it, when not exited
  bool timedOut = false;  // did not end within the limit and was killed (SIGKILL)
};

// "exit code 2", "signal 15 (Terminated)", with "; killed by the watchdog"
// when it timed out: for a test's failure message.
std::string describe(const ProcessEnd& end);
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

// A program run to its end, and what it wrote.
struct ProcessRun : ProcessEnd {
  std::string out;
  std::string err;
};

class Process {
 public:
  // Starts the program. Throws std::runtime_error when it cannot be started
  // (not found, not executable, a stream file that cannot be opened, no
  // fork), with the reason.
  explicit Process(Command command);
  // Kills the program (SIGKILL) if it still runs, waits for it and removes
  // the captured output.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return child; }
  bool running();
  // Sends it while the program runs; false (and nothing sent) when it had
  // already ended.
  bool sendSignal(int signal);
  // Waits for the end, at most `limit`; after that kills the program.
  ProcessEnd waitForEnd(std::chrono::milliseconds limit);
  // The same, with what the program wrote to the captured streams.
  ProcessRun waitForRun(std::chrono::milliseconds limit);
  // Waits until `ready` holds for the standard output so far; false when the
  // program ended or `limit` passed first.
  bool waitForOutput(const std::function<bool(const std::string&)>& ready,
                     std::chrono::milliseconds limit);

  // Waits until the program has stopped (SIGSTOP: a stop point of a test
  // build, see stop_point.cpp); false when it ended or `limit` passed first.
  // A signal sent to it then waits, pending, until SIGCONT lets it go on.
  bool waitUntilStopped(std::chrono::milliseconds limit);

  // Whether the program has a handler of its own for `signal` now (the
  // signal's bit in SigCgt of /proc/PID/status): until it has, the signal
  // takes its default action.
  bool catches(int signal);
  // Waits until it has; false when it ended or `limit` passed first.
  bool waitUntilCaught(int signal, std::chrono::milliseconds limit);

  // The bytes written so far to a captured standard output or error (empty
  // when the stream was not left to the runner).
  std::string standardOutput() const;
  std::string standardError() const;

 private:
  // A descriptor closed with the object, even when the constructor throws.
  struct HeldDescriptor {
    int fd = -1;
    ~HeldDescriptor();
  };

  ScratchFolder captures{"process"};
  // The runner's side of a Terminal stream.
  HeldDescriptor terminal;
  pid_t child = -1;
  std::optional<ProcessEnd> end;
};

// A watchdog for runToEnd: generous, as sanitizer builds are slow.
constexpr std::chrono::milliseconds DefaultRunLimit = std::chrono::minutes(10);

// Runs the program to its end (killed after `limit`).
ProcessRun runToEnd(Command command, std::chrono::milliseconds limit = DefaultRunLimit);

// Lines of a text, without their line feeds; no empty last line.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace test_support
