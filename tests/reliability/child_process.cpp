/*
 * Forks and executes a program with a changed environment, sends its standard error to a temporary
 * file, and reports how it ended. The constructor prepares everything and forks; running() and
 * wait() then poll for the end, and wait() reads the file back. They share the status and the
 * reaped flag: once the child is reaped, its pid is no longer signalled or waited for. The
 * destructor kills a child that is still unreaped and removes the file.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace reliability {
namespace {

constexpr int ExecFailed = 127;

// Runs in the forked child only: async-signal-safe calls, then exec.
[[noreturn]] void becomeProgram(const ChildRequest& request, const std::vector<char*>& argv,
                                const std::vector<char*>& envp, int errorFile) {
  dup2(errorFile, STDERR_FILENO);
  close(errorFile);
  if (request.addressSpaceLimit) {
    // Soft and hard limit alike, so an unprivileged program cannot raise it again.
    const rlimit limit{request.addressSpaceLimit, request.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(ExecFailed);
  }
  execve(request.program.c_str(), argv.data(), envp.data());
  _exit(ExecFailed);
}

// Our environment with the request's changes, as "NAME=value" words.
std::vector<std::string> environmentFor(const ChildRequest& request) {
  std::map<std::string, std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string word = *variable;
    const size_t equals = word.find('=');
    // Split at the first equals sign, so "A=b=c" gives A the value "b=c"; a word without one is
    // dropped.
    if (equals != std::string::npos) variables[word.substr(0, equals)] = word.substr(equals + 1);
  }
  for (const auto& [name, value] : request.environment) {
    if (value)
      variables[name] = *value;
    else
      variables.erase(name);
  }
  std::vector<std::string> words;
  for (const auto& [name, value] : variables) words.push_back(name + "=" + value);
  return words;
}

// The pointers borrow from the words, which must outlive them unchanged; execve needs the closing
// null.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const ChildRequest& request) {
  char errorTemplate[] = "/tmp/reliability-stderr-XXXXXX";
  const int errorFile = mkstemp(errorTemplate);
  if (errorFile < 0) throw std::runtime_error("cannot create a file for the child's stderr");
  errorPath = errorTemplate;

  // Everything the child needs is built before the fork: after it, the
  // child may only make async-signal-safe calls.
  std::vector<std::string> words{request.program};
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> variables = environmentFor(request);
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(variables);
  child = fork();
  if (child == 0) becomeProgram(request, argv, envp, errorFile);
  close(errorFile);
  if (child < 0) throw std::runtime_error("cannot fork");
}

ChildProcess::~ChildProcess() {
  if (!reaped && child > 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (!errorPath.empty()) unlink(errorPath.c_str());
}

bool ChildProcess::running() {
  if (reaped) return false;
  // With WNOHANG, waitpid gives 0 while the child runs; the call that gives its pid also fills the
  // status and frees the pid for reuse.
  if (waitpid(child, &status, WNOHANG) == child) reaped = true;
  return !reaped;
}

void ChildProcess::sendSignal(int signal) {
  if (!reaped) kill(child, signal);
}

ChildOutcome ChildProcess::wait(int polls) {
  // With 100 polls this sleeps for about a second at most; with 0 a child still running is killed
  // at once.
  for (int i = 0; i < polls && running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (running()) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    reaped = true;
  }
  ChildOutcome outcome;
  outcome.exited = WIFEXITED(status);
  outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::ifstream file(errorPath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  outcome.standardError = text.str();
  return outcome;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A final line end adds no empty line: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace reliability
