// The city-snapshot command the screenshot key prints after 1 frame of
// flight and after 3,000, each run as printed by the shell, in turns: the
// CPU time of each (user and system, every thread; the median of the runs)
// and their ratio, measured in one run of this program. The flight's length
// should not show: both ask for the frames that give the picture.
//
//   bench_printed_command [--runs N]   (default 3)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/screenshot.h"

namespace {

constexpr uint32_t Seed = 2026;
const uint64_t Flights[] = {1, 3000};

double cpuSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The children's CPU time that running `command` by the shell took.
double runAndTime(const std::string& command) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench_printed_command: failed: %s\n", command.c_str());
    std::exit(1);
  }
  getrusage(RUSAGE_CHILDREN, &after);
  return cpuSeconds(after) - cpuSeconds(before);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  char folder[] = "/tmp/bench-printed-command-XXXXXX";
  if (!mkdtemp(folder)) return 1;

  std::vector<std::string> commands, outputs;
  for (uint64_t flight : Flights) {
    FrameRecipe frame;
    frame.seed = Seed;
    frame.width = 800;
    frame.height = 600;
    frame.framesBefore = flight;
    outputs.push_back(std::string(folder) + "/after-" + std::to_string(flight) + ".png");
    commands.push_back(snapshotCommand(frame, CITY_SNAPSHOT_PATH, outputs.back()));
    std::printf("after %llu frames flown: %s\n", static_cast<unsigned long long>(flight),
                commands.back().c_str());
  }
  std::vector<std::vector<double>> seconds(commands.size());
  for (int run = 0; run < runs; ++run)
    for (size_t i = 0; i < commands.size(); ++i) seconds[i].push_back(runAndTime(commands[i] + " >/dev/null"));

  std::printf("machine: %s, %ld cores online; %d runs each, in turns\n", cpuModel().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN), runs);
  for (size_t i = 0; i < commands.size(); ++i)
    std::printf("after %5llu frames flown: %.3f s CPU (median)\n", static_cast<unsigned long long>(Flights[i]),
                median(seconds[i]));
  std::printf("ratio 3000 / 1: %.3f\n", median(seconds[1]) / median(seconds[0]));
  const bool same = fileBytes(outputs[0]) == fileBytes(outputs[1]);
  std::printf("pictures: %s\n", same ? "the same bytes" : "DIFFERENT");
  for (const std::string& out : outputs) std::remove(out.c_str());
  rmdir(folder);
  return same ? 0 : 1;
}
