/*
 * Runs a program as a child process, with its output streams captured, closed, full or on a
 * terminal, and reports how it ended. The constructor builds the argument and environment lists,
 * forks, and lets the child set itself up and exec. From then on running() polls the child and
 * keeps its status once it is reaped; the waiting, signalling and destroying code all ask it
 * first. Captured output goes to two files in the scratch folder, which can be read while the
 * child still runs.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace tool_test {
namespace {

constexpr int PollMilliseconds = 10;
// A watchdog for a whole run: generous, since a sanitizer build is slow.
constexpr int RunLimitMilliseconds = 10 * 60 * 1000;
// What a shell resets before it runs a command; anything the test process
// inherited (ctest may run it with some of these ignored) must not leak in.
constexpr int ResetSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGCHLD};

std::vector<std::string> environmentFor(const ToolSetup& setup) {
  std::vector<test_support::EnvironmentChange> changes = {{"DISPLAY", std::nullopt},
                                                          {"WAYLAND_DISPLAY", std::nullopt}};
  changes.insert(changes.end(), setup.environment.begin(), setup.environment.end());
  return test_support::environmentWith(changes);
}

// Returns the master end, which the caller must close, or -1. The child opens the slave by name
// after the fork.
int openTerminal(std::string& slaveName) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  slaveName = ::ptsname(master);
  return master;
}

// In the child, before exec: async-signal-safe calls only.
void placeStream(int descriptor, Stream stream, const char* captured, const char* terminal) {
  int opened = -1;
  switch (stream) {
    case Stream::Captured:
      opened = ::open(captured, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case Stream::Closed:
      ::close(descriptor);
      return;
    case Stream::Full:
      // Writes to /dev/full fail with ENOSPC, as on a disk with no room left.
      opened = ::open("/dev/full", O_WRONLY);
      break;
    case Stream::Terminal:
      // The child leads a new session by now, so without O_NOCTTY this open could give it a
      // controlling terminal.
      opened = ::open(terminal, O_RDWR | O_NOCTTY);
      break;
  }
  // 126 tells a stream that would not open from a failed exec, which gives 127. _exit skips the
  // exit handlers and stdio buffers copied from the test process.
  if (opened < 0) ::_exit(126);
  ::dup2(opened, descriptor);
  ::close(opened);
}

}  // namespace

ToolProcess::ToolProcess(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& scratch, const ToolSetup& setup)
    : outPath(scratch / "stdout"), errPath(scratch / "stderr") {
  // A launcher, if there is one, becomes the program executed, and binary its argument. execve
  // does not search PATH, so the first word must be a path.
  std::vector<std::string> words = setup.launcher;
  words.push_back(binary);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = environmentFor(setup);
  // Built before the fork because allocating memory is not async-signal-safe. These are bare
  // pointers, so words and variables must stay unchanged until the exec.
  const std::vector<char*> argv = test_support::pointersTo(words);
  const std::vector<char*> envp = test_support::pointersTo(variables);
  std::string terminalName;
  if (setup.out == Stream::Terminal || setup.err == Stream::Terminal) {
    terminal = openTerminal(terminalName);
    if (terminal < 0) throw std::runtime_error("no pseudo-terminal");
  }
  const std::string out = outPath.string(), err = errPath.string();
  child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork for " + binary);
  if (child == 0) {
    ::setsid();
    placeStream(STDOUT_FILENO, setup.out, out.c_str(), terminalName.c_str());
    placeStream(STDERR_FILENO, setup.err, err.c_str(), terminalName.c_str());
    const int input = setup.inputClosed ? -1 : ::open("/dev/null", O_RDONLY);
    // If open gave 0, nothing needs moving. Another descriptor is copied to 0 and then closed, and
    // -1 means that descriptor 0 itself is closed.
    if (input != STDIN_FILENO) {
      if (input >= 0) ::dup2(input, STDIN_FILENO);
      ::close(input >= 0 ? input : STDIN_FILENO);
    }
    // The limit holds for the captured output files too, as they are ordinary files the child
    // writes.
    if (setup.fileSizeLimit) {
      const rlimit limit{static_cast<rlim_t>(*setup.fileSizeLimit),
                         static_cast<rlim_t>(*setup.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Ignored signals stay ignored across exec, so the reset must come first for ignoredSignals to
    // have the last word.
    for (int signal : ResetSignals) ::signal(signal, SIG_DFL);
    for (int signal : setup.ignoredSignals) ::signal(signal, SIG_IGN);
    // The mask of blocked signals also survives exec; one blocked in the test process would stay
    // pending in the tool.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

ToolProcess::~ToolProcess() {
  if (running()) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  if (terminal >= 0) ::close(terminal);
}

bool ToolProcess::running() {
  if (status || child <= 0) return false;
  int result = 0;
  // With WNOHANG, waitpid returns 0 while the child runs and its id once it has ended. A child can
  // be reaped only once, so the status is kept for later calls.
  if (::waitpid(child, &result, WNOHANG) != child) return true;
  status = result;
  return false;
}

bool ToolProcess::waitForOutput(const std::string& text, int limitMilliseconds,
                                bool onStandardError) {
  // The whole file is read again each time, so text that arrives in pieces is still found. Only
  // the sleeps are counted: a limit of 100 means at most ten looks, and the real wait may be
  // longer.
  for (int waited = 0; waited < limitMilliseconds; waited += PollMilliseconds) {
    if (fileContents(onStandardError ? errPath : outPath).find(text) != std::string::npos) {
      return true;
    }
    if (!running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(PollMilliseconds));
  }
  return false;
}

bool ToolProcess::sendSignal(int signal) {
  // Asking running() first keeps the signal from an id that was already reaped and may belong to
  // another process.
  return running() && ::kill(child, signal) == 0;
}

ToolRun ToolProcess::waitForEnd(int limitMilliseconds) {
  ToolRun run;
  for (int waited = 0; running() && waited < limitMilliseconds; waited += PollMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(PollMilliseconds));
  }
  if (running()) {
    ::kill(child, SIGKILL);
    int result = 0;
    ::waitpid(child, &result, 0);
    status = result;
    run.timedOut = true;
  }
  // status is set by now, either by running() or by the blocking wait after the kill.
  if (WIFEXITED(*status)) run.exitCode = WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) run.signal = WTERMSIG(*status);
  run.out = fileContents(outPath);
  run.err = fileContents(errPath);
  return run;
}

ToolRun runTool(const std::string& binary, const std::vector<std::string>& arguments,
                const std::filesystem::path& scratch, const ToolSetup& setup) {
  // Leftovers of an earlier run must not be taken for this one's output.
  std::filesystem::remove(scratch / "stdout");
  std::filesystem::remove(scratch / "stderr");
  ToolProcess process(binary, arguments, scratch, setup);
  return process.waitForEnd(RunLimitMilliseconds);
}

// A file that cannot be opened gives "", so output not yet created reads as no output.
std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder " + pattern);
  folder = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error_code, remove_all reports file system errors there and does not throw them out of
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace tool_test
