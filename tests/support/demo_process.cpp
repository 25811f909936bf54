/*
 * Starts a program with its outputs sent to temporary files, then watches it by polling. The
 * constructor forks and execs; running() collects the child's status once it has ended and stores
 * it in `end`, which the other methods rely on. Output is read back from the files by path, during
 * the run or after it. The destructor kills a child still running and removes the files.
 */
#include "support/demo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {
namespace {

constexpr int PollMilliseconds = 10;

// Changes are applied in order over this process's environment, a change without a value removing
// the name. The map keeps one entry per name, so a child does not see duplicates.
std::vector<std::string> environmentWith(const std::vector<EnvironmentChange>& changes) {
  std::map<std::string, std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string word = *variable;
    // Splits at the first equals sign, so a value may hold more of them: A=b=c is A with the value
    // b=c.
    const size_t equals = word.find('=');
    if (equals != std::string::npos) variables[word.substr(0, equals)] = word.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      variables[name] = *value;
    else
      variables.erase(name);
  }
  std::vector<std::string> words;
  for (const auto& [name, value] : variables) words.push_back(name + "=" + value);
  return words;
}

// The pointers lead into `words`, which must outlive them unchanged. execve finds the end of the
// list by the null.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A new file for one of the child's outputs; its path is returned in `path`.
int createOutputFile(std::string& path) {
  // An array and not a literal pointer, because mkstemp writes the chosen name over the X's.
  char pathTemplate[] = "/tmp/demo-output-XXXXXX";
  const int file = mkstemp(pathTemplate);
  if (file < 0) throw std::runtime_error("cannot create a file for the demo's output");
  path = pathTemplate;
  return file;
}

// Opens the file afresh, so each call returns all the output so far.
std::string contentsOf(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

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

}  // namespace

const char* demoBinary() { return SAMPLE_DEMO_BINARY; }

DemoProcess::DemoProcess(std::vector<EnvironmentChange> environment, std::string program,
                         std::string workingDirectory) {
  const int errorFile = createOutputFile(errorPath);
  const int outputFile = createOutputFile(outputPath);
  // Built before the fork: the child makes only async-signal-safe calls.
  std::vector<std::string> words{program};
  std::vector<std::string> variables = environmentWith(environment);
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(variables);
  child = fork();
  if (child == 0) {
    dup2(errorFile, STDERR_FILENO);
    dup2(outputFile, STDOUT_FILENO);
    close(errorFile);
    close(outputFile);
    // The directory changes before execve, so a relative program path is resolved from there. A
    // failure of either ends the child with 127, as a shell reports a command it cannot run; _exit
    // skips the exit handlers and buffers copied from the parent.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(errorFile);
  close(outputFile);
  if (child < 0) throw std::runtime_error("cannot fork for " + program);
}

DemoProcess::~DemoProcess() {
  if (running()) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  unlink(errorPath.c_str());
  unlink(outputPath.c_str());
}

// Collecting the status frees the process id for reuse, so once `end` is set neither waitpid nor a
// signal may use it again.
bool DemoProcess::running() {
  if (end || child <= 0) return false;
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) return true;
  end = endOf(status);
  return false;
}

void DemoProcess::sendSignal(int signal) {
  if (running()) kill(child, signal);
}

ProcessEnd DemoProcess::waitForEnd(int limitMilliseconds) {
  // Counts sleeps, not clock time: a limit of 50 allows five sleeps of 10 ms. A limit of 0 kills a
  // running child at once.
  for (int waited = 0; running() && waited < limitMilliseconds; waited += PollMilliseconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(PollMilliseconds));
  if (running()) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    end = endOf(status);
    // Set after endOf, which builds a fresh value; the signal recorded is normally the SIGKILL
    // sent here.
    end->timedOut = true;
  }
  return *end;
}

bool DemoProcess::waitForOutput(const std::function<bool(const std::string&)>& ready,
                                std::chrono::milliseconds limit) {
  const auto poll = std::chrono::milliseconds(PollMilliseconds);
  for (std::chrono::milliseconds waited{0}; waited < limit; waited += poll) {
    if (ready(standardOutput())) return true;
    if (!running()) return false;
    std::this_thread::sleep_for(poll);
  }
  // One more look, for output that came during the last sleep.
  return ready(standardOutput());
}

std::string DemoProcess::standardError() const { return contentsOf(errorPath); }

std::string DemoProcess::standardOutput() const { return contentsOf(outputPath); }

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives a, an
// empty string and b.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace test_support
