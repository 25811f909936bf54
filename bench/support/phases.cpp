/*
 * Runs a benchmark's phases as child processes and gathers the figures they print. The driver side
 * goes from medianOf through runPhaseProcess to runProcess, which spawns the program, reads its
 * standard output through a pipe and parses it into a map. In the child, phasedMain sees `--phase`
 * and calls the phase, whose report lines travel back up that pipe. Failures on either side
 * surface as exceptions, which phasedMain turns into exit code 1.
 */
#include "support/phases.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

extern char** environ;

namespace bench {

double wallNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The name must be one word of at most 63 characters, since runProcess reads it back with `%63s`.
void report(const char* name, double value) { std::printf("%s %.6f\n", name, value); }

Figures runProcess(std::vector<std::string> arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  // These pointers reach into the strings of `arguments`, which must stay unchanged until the
  // spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const double start = wallNow();
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or the read loop below would never see end of
  // file.
  close(pipeEnds[1]);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  std::string output;
  char buffer[4096];
  // Drained before waitpid: a child printing more than the pipe holds would otherwise block on its
  // write and never exit.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const double end = wallNow();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : "") +
                             " failed");
  }
  Figures figures;
  figures["elapsed_s"] = end - start;
  char name[64];
  double value = 0;
  // Parsing stops at the first line that is not a word and a number; a repeated name keeps its
  // last value.
  for (const char* line = output.c_str(); std::sscanf(line, "%63s %lf", name, &value) == 2;) {
    figures[name] = value;
    line = std::strchr(line, '\n');
    if (!line) break;
    ++line;
  }
  return figures;
}

std::string selfPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw std::runtime_error("cannot read /proc/self/exe");
  // readlink writes no terminating zero, so the length bounds the string.
  return std::string(path, static_cast<size_t>(length));
}

// The start time travels as text, exact to the nanosecond.
Figures runPhaseProcess(const std::string& phase) {
  char start[64];
  std::snprintf(start, sizeof start, "%.9f", wallNow());
  return runProcess({selfPath(), "--phase", phase, start});
}

int phasedMain(int argc, char** argv, const char* program, int defaultRuns,
               const std::function<int(const std::string&, double)>& phase,
               const std::function<int(int)>& drive) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--phase") return phase(argv[2], std::stod(argv[3]));
    int runs = defaultRuns;
    // Zero, negative or non-numeric text becomes 1 run, so median gets at least one value.
    if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
    return drive(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.what());
    return 1;
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count averages the middle two: 1, 2, 4, 9 gives 3.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Figures medianOf(const std::string& phase, int runs) {
  std::map<std::string, std::vector<double>> all;
  for (int run = 0; run < runs; ++run) {
    for (const auto& [name, value] : runPhaseProcess(phase)) all[name].push_back(value);
  }
  Figures medians;
  for (const auto& [name, values] : all) medians[name] = median(values);
  return medians;
}

}  // namespace bench
