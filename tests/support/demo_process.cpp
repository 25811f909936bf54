#include "support/demo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

constexpr int PollMilliseconds = 10;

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
                         std::vector<std::string> arguments, DemoStreams streams) {
  char errorTemplate[] = "/tmp/demo-stderr-XXXXXX";
  const int errorFile = mkstemp(errorTemplate);
  if (errorFile < 0) throw std::runtime_error("cannot create a file for the demo's stderr");
  errorPath = errorTemplate;
  char outputTemplate[] = "/tmp/demo-stdout-XXXXXX";
  const int outputFile = streams.standardOutputFull ? open("/dev/full", O_WRONLY | O_CLOEXEC)
                                                    : mkstemp(outputTemplate);
  if (outputFile < 0) throw std::runtime_error("cannot create a file for the demo's stdout");
  if (!streams.standardOutputFull) outputPath = outputTemplate;
  // Built before the fork: the child makes only async-signal-safe calls.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = environmentWith(environment);
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(variables);
  child = fork();
  if (child == 0) {
    dup2(outputFile, STDOUT_FILENO);
    dup2(errorFile, STDERR_FILENO);
    if (streams.standardErrorClosed) close(STDERR_FILENO);
    close(outputFile);
    close(errorFile);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(outputFile);
  close(errorFile);
  if (child < 0) throw std::runtime_error("cannot fork for " + program);
}

DemoProcess::~DemoProcess() {
  if (running()) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  unlink(errorPath.c_str());
  if (!outputPath.empty()) unlink(outputPath.c_str());
}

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
  for (int waited = 0; running() && waited < limitMilliseconds; waited += PollMilliseconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(PollMilliseconds));
  if (running()) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    end = endOf(status);
    end->timedOut = true;
  }
  return *end;
}

std::string DemoProcess::standardError() const {
  std::ifstream file(errorPath);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string DemoProcess::standardOutput() const {
  std::ifstream file(outputPath);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace test_support
