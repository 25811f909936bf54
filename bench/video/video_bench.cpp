// What recording a video costs, against its floors, in one run of this
// program on one machine:
//
//   speed   the same frames of the autopilot's flight at 800 x 600, in
//           turns: drawn and read back alone (the frames' floor), encoded
//           alone from memory (the encoder's floor), and recorded as
//           city-snapshot records them, the encoding of frame K overlapping
//           the drawing of K + 1. The medians of the rounds and the ratio
//           of the whole to the slower floor (the goal: 1.2 at most).
//   memory  this process's resident memory after 10, 100 and 1,000 frames
//           of one recording, as city-snapshot records (an MP4, the
//           container whose index grows with the frames); the first phase
//           of a run, before anything else is drawn or kept.
//   flight  city-snapshot recording 30 seconds of the flight at 800 x 600
//           (900 frames): wall and CPU time, the file's size.
//
//   bench_video [memory|speed|flight]... [--rounds N] [--frames N]
//
// Run it on 2 cores as `LP_NUM_THREADS=2 taskset -c 0,1 bench_video`: the
// tool's threads (llvmpipe's, the painters', the encoder's) follow the
// cores it may use.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "parallel/workers.h"
#include "snapshot/snapshot.h"
#include "snapshot/video_module.h"
#include "snapshot/video_recording.h"
#include "snapshot/video_sinks.h"
#include "support/phases.h"
#include "system/output_file.h"

namespace {

constexpr uint32_t Seed = 2026;
constexpr uint32_t FramesPerSecond = 30;
// On the pilot's round, past its descent.
constexpr double FlightStart = 20.0;
const cli::ImageSize Size{800, 600};

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

video::EncoderDesc encoderDesc() {
  video::EncoderDesc desc;
  desc.width = Size.width;
  desc.height = Size.height;
  desc.fps = FramesPerSecond;
  desc.container = video::Container::WebM;
  desc.threads = availableWorkers();
  return desc;
}

// A file in the scratch folder, written and then dropped: what the tool
// writes, without keeping it.
struct ScratchVideo {
  explicit ScratchVideo(const std::string& path) : file(path), sink(file) {}
  sys::OutputFile file;
  video::FileSink sink;
};

// The CPU time of every thread of this process so far.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A phase's wall and CPU seconds.
struct Spent {
  double wall = 0;
  double cpu = 0;
};

template <typename Work>
Spent spend(Work work) {
  const double wall = bench::wallNow();
  const double cpu = processCpuSeconds();
  work();
  return {bench::wallNow() - wall, processCpuSeconds() - cpu};
}

void speed(int rounds, uint64_t frames, const std::string& folder) {
  snapshot::OffscreenScene scene(Size, Seed);
  const video::FrameCamera camera = video::pilotCamera(scene.generatedCity(), FlightStart, FramesPerSecond);
  std::vector<Picture> pictures;
  std::vector<double> drawn, encoded, whole, drawnCpu, encodedCpu, wholeCpu;
  for (int round = 0; round < rounds; ++round) {
    const bool keep = pictures.empty();
    const Spent drawing = spend([&] {
      for (uint64_t frame = 0; frame < frames; ++frame) {
        scene.drawFrame(camera(frame));
        Picture picture = scene.read();
        if (keep) pictures.push_back(std::move(picture));
      }
    });
    const Spent encoding = spend([&] {
      ScratchVideo video(folder + "/alone.webm");
      std::unique_ptr<video::FrameEncoder> encoder = video::openEncoder(encoderDesc(), video.sink, VIDEO_MODULE);
      for (const Picture& picture : pictures) encoder->addFrame(picture);
      encoder->finish();
    });
    const Spent recording = spend([&] {
      ScratchVideo video(folder + "/whole.webm");
      std::unique_ptr<video::FrameEncoder> encoder = video::openEncoder(encoderDesc(), video.sink, VIDEO_MODULE);
      video::recordFrames(scene, camera, frames, *encoder);
    });
    drawn.push_back(drawing.wall);
    encoded.push_back(encoding.wall);
    whole.push_back(recording.wall);
    drawnCpu.push_back(drawing.cpu);
    encodedCpu.push_back(encoding.cpu);
    wholeCpu.push_back(recording.cpu);
    std::printf("round %d: frames alone %.3f s (CPU %.3f s), encoder alone %.3f s (CPU %.3f s), whole %.3f s "
                "(CPU %.3f s)\n",
                round + 1, drawing.wall, drawing.cpu, encoding.wall, encoding.cpu, recording.wall, recording.cpu);
  }
  const double slower = std::max(median(drawn), median(encoded));
  const double n = static_cast<double>(frames);
  std::printf("speed: %llu frames of %dx%d, medians of %d rounds: frames alone %.1f fps, encoder alone %.1f fps,\n"
              "       whole %.1f fps; whole / slower floor = %.3f (goal: at most 1.2)\n"
              "       CPU per frame: frames %.1f ms, encoder %.1f ms, whole %.1f ms\n",
              static_cast<unsigned long long>(frames), Size.width, Size.height, rounds, n / median(drawn),
              n / median(encoded), n / median(whole), median(whole) / slower, 1000 * median(drawnCpu) / n,
              1000 * median(encodedCpu) / n, 1000 * median(wholeCpu) / n);
}

struct ToolRun {
  double wall = 0;
  double cpu = 0;
  long peakKib = 0;
};

ToolRun runTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::vector<std::string> words = arguments;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const double start = bench::wallNow();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ToolRun run;
  run.wall = bench::wallNow() - start;
  run.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakKib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_video: %s failed\n", argv[0]);
    std::exit(1);
  }
  return run;
}

std::vector<std::string> recording(const std::string& out, const char* seconds, const char* fps) {
  return {CITY_SNAPSHOT_PATH, "--seed", std::to_string(Seed), "--quiet", "--video", out, "--seconds", seconds,
          "--fps", fps};
}

// This process's resident memory now, from /proc.
long residentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void memory(const std::string& folder) {
  snapshot::OffscreenScene scene(Size, Seed);
  const video::FrameCamera camera = video::pilotCamera(scene.generatedCity(), FlightStart, FramesPerSecond);
  ScratchVideo video(folder + "/memory.mp4");
  video::EncoderDesc desc = encoderDesc();
  desc.container = video::Container::Mp4;
  std::unique_ptr<video::FrameEncoder> encoder = video::openEncoder(desc, video.sink, VIDEO_MODULE);
  const uint64_t checkpoints[] = {10, 100, 1000};
  std::printf("memory: resident while recording an 800x600 MP4 (the container whose index grows):");
  video::recordFrames(scene, camera, 1000, *encoder, [&](uint64_t drawn) {
    for (uint64_t checkpoint : checkpoints)
      if (drawn == checkpoint) std::printf(" after %llu frames %ld KiB;", static_cast<unsigned long long>(drawn), residentKib());
  });
  std::printf("\n");
}

void flight(const std::string& folder) {
  const std::string out = folder + "/flight.webm";
  const ToolRun run = runTool(recording(out, "30", "30"));
  std::printf("flight: 30 s of flight at 800x600 (900 frames): %.1f s, %.1f s of CPU, %.1f MB, peak %ld KiB\n",
              run.wall, run.cpu, std::filesystem::file_size(out) / 1e6, run.peakKib);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  uint64_t frames = 90;
  std::vector<std::string> phases;
  for (int at = 1; at < argc; ++at) {
    if (std::strcmp(argv[at], "--rounds") == 0 && at + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++at]));
    } else if (std::strcmp(argv[at], "--frames") == 0 && at + 1 < argc) {
      frames = static_cast<uint64_t>(std::max(1, std::atoi(argv[++at])));
    } else {
      phases.push_back(argv[at]);
    }
  }
  // Memory first, while nothing else has been drawn or kept.
  if (phases.empty()) phases = {"memory", "speed", "flight"};
  char folder[] = "/tmp/bench-video-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const char* lpThreads = std::getenv("LP_NUM_THREADS");
  std::printf("machine: %s; %u cores for this run; LP_NUM_THREADS %s\n", cpuModel().c_str(), availableWorkers(),
              lpThreads != nullptr ? lpThreads : "unset");
  for (const std::string& phase : phases) {
    if (phase == "speed") {
      speed(rounds, frames, folder);
    } else if (phase == "memory") {
      memory(folder);
    } else if (phase == "flight") {
      flight(folder);
    } else {
      std::fprintf(stderr, "usage: bench_video [memory|speed|flight]... [--rounds N] [--frames N]\n");
      return 2;
    }
    std::fflush(stdout);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
