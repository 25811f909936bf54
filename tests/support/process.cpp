/*
 * Starts a program with fork and execve, and follows it by polling until it ends or is killed. The
 * parent prepares all that allocates or may throw (environment, path, argument pointers, stream
 * descriptors), so that the child only makes system calls. A close-on-exec pipe tells the
 * constructor whether the exec worked. Afterwards running() is the usual place where the child is
 * reaped: it stores the end in `end`, and the waits and signals go through it first. Captured
 * output lives in files that are read afresh at each request.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {
namespace {

// The waits add this up per sleep instead of reading a clock, so a limit of 25 ms means checks at
// 0, 10 and 20, and the real time can be longer.
constexpr std::chrono::milliseconds Poll{10};

std::vector<std::string> environmentWith(const std::vector<EnvironmentChange>& changes) {
  std::vector<std::string> words;
  for (char** variable = environ; *variable; ++variable) words.push_back(*variable);
  for (const auto& [name, value] : changes) {
    const std::string prefix = name + "=";
    // Removes each inherited copy of the variable before setting it, so a later change to the same
    // name wins. The prefix ends in "=", so a change to PATH leaves PATH_X alone.
    for (auto word = words.begin(); word != words.end();)
      word = word->rfind(prefix, 0) == 0 ? words.erase(word) : word + 1;
    if (value) words.push_back(prefix + *value);
  }
  return words;
}

// The pointers lead into the strings' own storage: `words` must neither change nor go away while
// they are in use.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The program's path as the child's PATH finds it (execvp's rule), found
// before the fork so that the child only calls execve.
std::string resolved(const std::string& program, const std::vector<std::string>& environment) {
  // A name with a slash is taken as it is, without a search or a check; execve reports what is
  // wrong with it.
  if (program.find('/') != std::string::npos) return program;
  std::string path = "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& word : environment)
    if (word.rfind("PATH=", 0) == 0) path = word.substr(5);
  std::istringstream folders(path);
  // An empty entry between colons means the current folder: "/a::/b" tries /a, then ".", then /b.
  // An empty PATH gives no entry at all, and the search fails.
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error("cannot run " + program + ": not found in PATH");
}

int openStream(const std::string& path, int flags) {
  // Close-on-exec keeps this descriptor out of the program; the child's dup2 makes the copy that
  // survives. The mode counts only when the flags create the file.
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  return fd;
}

// A new pseudo-terminal: its master side, and the name of the other side.
int openTerminal(std::string& otherSide) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[64];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, name, sizeof name) != 0) {
    // close may overwrite errno, so the reason is kept first.
    const int error = errno;
    if (master >= 0) close(master);
    throw std::runtime_error("no pseudo-terminal: " + std::string(std::strerror(error)));
  }
  otherSide = name;
  return master;
}

int openUnreadPipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  // With no reader left, a write raises SIGPIPE, or fails with EPIPE where that signal is ignored.
  close(ends[0]);
  return ends[1];
}

bool wantsTerminal(const StreamSetup* const (&setups)[3]) {
  for (const StreamSetup* setup : setups)
    if (setup->kind == StreamSetup::Kind::Terminal) return true;
  return false;
}

// The descriptor the child's stream `target` becomes: -1 to close it.
int streamFor(const StreamSetup& setup, int target, const std::filesystem::path& capture,
              const std::string& input, const std::string& terminal) {
  const bool reading = target == STDIN_FILENO;
  const int writing = O_WRONLY | O_CREAT | O_TRUNC;
  switch (setup.kind) {
    case StreamSetup::Kind::Closed: return -1;
    case StreamSetup::Kind::File: return openStream(setup.path, reading ? O_RDONLY : writing);
    // Never the child's controlling terminal: only a stream it writes to.
    case StreamSetup::Kind::Terminal: return openStream(terminal, O_RDWR | O_NOCTTY);
    case StreamSetup::Kind::UnreadPipe: return openUnreadPipe();
    case StreamSetup::Kind::Runner: break;
  }
  // The temporary stream is closed at the end of this statement, so the input is complete in the
  // file before it is opened for reading. An empty input gives end of file at once.
  if (reading) std::ofstream(capture, std::ios::binary) << input;
  return openStream(capture.string(), reading ? O_RDONLY : writing);
}

void closeAll(const int (&streams)[3]) {
  for (int fd : streams)
    if (fd >= 0) close(fd);
}

// The parts of waitpid's status that do not apply keep their defaults: exitCode stays -1 after a
// signal, signal stays 0 after an exit.
ProcessEnd endOf(int status) {
  ProcessEnd end;
  if (WIFEXITED(status)) {
    end.exited = true;
    end.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  }
  return end;
}

// Everything the child does between fork and exec: only async-signal-safe
// calls, as the test process may have threads. On failure the errno goes
// through `failure` to the parent.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, char* const* envp,
                                const int (&streams)[3], const Command& command, int failure) {
  auto fail = [failure] {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(failure, &error, sizeof error);
    // _exit, unlike exit, runs no exit handlers and flushes no stdio buffers, which here are
    // copies of the test process's.
    _exit(127);
  };
  // Signals ignored or blocked here would stay so in the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  // Resets every signal first, so that only those listed in the command end up ignored. The calls
  // for SIGKILL and SIGSTOP fail, which does no harm: their action cannot change.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &byDefault, nullptr);
  struct sigaction ignored = {};
  ignored.sa_handler = SIG_IGN;
  for (int signal : command.ignoredSignals) sigaction(signal, &ignored, nullptr);
  for (int target = 0; target < 3; ++target) {
    if (streams[target] < 0) {
      close(target);
    } else if (streams[target] == target) {
      // dup2 onto the same number would do nothing and leave close-on-exec set, so the flag is
      // cleared by hand.
      if (fcntl(target, F_SETFD, 0) != 0) fail();
    } else if (dup2(streams[target], target) < 0) {
      fail();
    }
  }
  // The test's own descriptors (X connections, other captures) stay behind.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  for (const ResourceLimit& limit : command.limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(static_cast<__rlimit_resource_t>(limit.resource), &value) != 0) fail();
  }
  if (!command.workingDirectory.empty() && chdir(command.workingDirectory.c_str()) != 0) fail();
  execve(path, argv, envp);
  fail();
  _exit(127);
}

}  // namespace

const char* demoBinary() { return SAMPLE_DEMO_BINARY; }

const char* withoutTmpfileLauncher() { return SAMPLE_WITHOUT_TMPFILE; }

std::vector<EnvironmentChange> withoutDisplay(std::vector<EnvironmentChange> more) {
  // Put in front, so that `more` is applied later and can set DISPLAY again.
  more.insert(more.begin(), {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  return more;
}

std::string preloadAhead(const std::string& library) {
  const char* const inherited = std::getenv("LD_PRELOAD");
  // With "b.so" inherited, "a.so" gives "a.so:b.so"; an unset or empty value adds no colon.
  return inherited && *inherited ? library + ":" + inherited : library;
}

std::string describe(const ProcessEnd& end) {
  std::string text = end.exited ? "exit code " + std::to_string(end.exitCode)
                                : "signal " + std::to_string(end.signal) + " (" +
                                      strsignal(end.signal) + ")";
  if (end.timedOut) text += "; killed by the watchdog";
  return text;
}

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) { return out << describe(end); }

Process::Process(Command command) {
  std::vector<std::string> variables = environmentWith(command.environment);
  std::string path = resolved(command.program, variables);
  // The child changes folder before execve, so a relative path is fixed here against the runner's
  // folder. argv[0] keeps the name as given.
  if (!command.workingDirectory.empty()) path = std::filesystem::absolute(path).string();
  std::vector<std::string> words{command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(variables);
  const StreamSetup* setups[3] = {&command.standardInput, &command.standardOutput,
                                  &command.standardError};
  const char* const captureNames[3] = {"stdin", "stdout", "stderr"};
  std::string terminalName;
  // Held by the member from here on, so a later throw in this constructor closes it.
  if (wantsTerminal(setups)) terminal.fd = openTerminal(terminalName);
  int streams[3] = {-1, -1, -1};
  try {
    for (int target = 0; target < 3; ++target)
      streams[target] = streamFor(*setups[target], target, captures.path() / captureNames[target],
                                  command.input, terminalName);
  } catch (...) {
    // Closes the streams opened before the one that failed; the others are still -1 and are
    // skipped.
    closeAll(streams);
    throw;
  }
  int failure[2];
  if (pipe2(failure, O_CLOEXEC) != 0) {
    closeAll(streams);
    throw std::runtime_error("cannot make a pipe");
  }
  child = fork();
  if (child == 0) {
    close(failure[0]);
    becomeProgram(path.c_str(), argv.data(), envp.data(), streams, command, failure[1]);
  }
  const int forkError = errno;
  // The parent's copy of the writing end must go before the read below, which would otherwise
  // never see end of file after a successful exec.
  close(failure[1]);
  closeAll(streams);
  int execError = 0;
  // Blocks until the child execs or gives up: end of file (0 bytes) means the program started, a
  // whole int is the errno of the step that failed.
  const bool failed = child > 0 && read(failure[0], &execError, sizeof execError) == sizeof execError;
  close(failure[0]);
  if (child < 0) throw std::runtime_error("cannot fork: " + std::string(std::strerror(forkError)));
  if (failed) {
    // The destructor does not run when the constructor throws, so the failed child is reaped here.
    waitpid(child, nullptr, 0);
    child = -1;
    throw std::runtime_error("cannot run " + command.program + ": " + std::strerror(execError));
  }
}

Process::~Process() {
  if (!running()) return;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

Process::HeldDescriptor::~HeldDescriptor() {
  if (fd >= 0) close(fd);
}

bool Process::running() {
  if (end || child <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child lives. A stopped child counts as running too, since WUNTRACED
  // is not asked for. Once the child is reaped, `end` is set and its pid is not waited for again.
  if (waitpid(child, &status, WNOHANG) != child) return true;
  end = endOf(status);
  return false;
}

// The child is not reaped while running() says true, so its pid cannot have passed to another
// process.
bool Process::sendSignal(int signal) { return running() && kill(child, signal) == 0; }

ProcessEnd Process::waitForEnd(std::chrono::milliseconds limit) {
  for (std::chrono::milliseconds waited{0}; running() && waited < limit; waited += Poll)
    std::this_thread::sleep_for(Poll);
  if (running()) {
    kill(child, SIGKILL);
    int status = 0;
    // Waits without a limit, as SIGKILL cannot be caught or ignored.
    waitpid(child, &status, 0);
    end = endOf(status);
    end->timedOut = true;
  }
  return end.value_or(ProcessEnd{});
}

bool Process::waitForOutput(const std::function<bool(const std::string&)>& ready,
                            std::chrono::milliseconds limit) {
  for (std::chrono::milliseconds waited{0}; waited < limit; waited += Poll) {
    // Read after checking: output written just before the end still counts.
    const bool ended = !running();
    // `ready` gets the whole output from the start each time, not just what is new.
    if (ready(standardOutput())) return true;
    if (ended) return false;
    std::this_thread::sleep_for(Poll);
  }
  return false;
}

namespace {

// The state letter of /proc/PID/stat, after the parenthesised name.
char stateOf(pid_t pid) {
  const std::string stat = fileContents("/proc/" + std::to_string(pid) + "/stat");
  // The name may itself contain ") ", so the last one counts: "12 (a) b) T 1" gives T. Text
  // without it gives '?'.
  const size_t close = stat.rfind(") ");
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

}  // namespace

bool Process::catches(int signal) {
  const std::string status = fileContents("/proc/" + std::to_string(child) + "/status");
  const std::string field = "\nSigCgt:";
  const size_t at = status.find(field);
  if (at == std::string::npos) return false;
  // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM (15) is bit 14, so 4000 means
  // that it alone is caught.
  const unsigned long long caught = std::strtoull(status.c_str() + at + field.size(), nullptr, 16);
  return (caught >> (signal - 1) & 1u) != 0;
}

bool Process::waitUntilCaught(int signal, std::chrono::milliseconds limit) {
  for (std::chrono::milliseconds waited{0}; waited < limit; waited += Poll) {
    if (!running()) return false;
    if (catches(signal)) return true;
    std::this_thread::sleep_for(Poll);
  }
  return false;
}

bool Process::waitUntilStopped(std::chrono::milliseconds limit) {
  for (std::chrono::milliseconds waited{0}; waited < limit; waited += Poll) {
    if (!running()) return false;
    if (stateOf(child) == 'T') return true;
    std::this_thread::sleep_for(Poll);
  }
  return false;
}

std::string Process::standardOutput() const { return fileContents(captures.path() / "stdout"); }

std::string Process::standardError() const { return fileContents(captures.path() / "stderr"); }

ProcessRun Process::waitForRun(std::chrono::milliseconds limit) {
  ProcessRun run;
  static_cast<ProcessEnd&>(run) = waitForEnd(limit);
  // Read only after the end, so the program's last writes are included.
  run.out = standardOutput();
  run.err = standardError();
  return run;
}

ProcessRun runToEnd(Command command, std::chrono::milliseconds limit) {
  // The temporary Process removes its captures when this statement ends; the result holds its own
  // copies.
  return Process(std::move(command)).waitForRun(limit);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // "a\nb" and "a\nb\n" both give two lines, and an empty text gives none.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace test_support
