// Start-up against its floors, as ratios measured in one run of this
// program. Every figure comes from fresh processes of this same program
// (one per phase and repetition, the median kept), so that each phase starts
// as the demo starts: from exec, with nothing loaded or warmed up.
//
//   first city frame, from process start      vs  context set-up + uploads
//                                                 alone + the progress
//                                                 screens alone + one frame
//   generation CPU time (all threads)         vs  the city's draws from the
//                                                 generator alone
//   resident memory after generation          vs  an empty window with the
//                                                 same GL set-up plus the
//                                                 GL's storage of 2,208
//                                                 64 x 64 mip-mapped textures
//   city-export end to end                    vs  generation + encoding
//
// The GL runs on SDL's offscreen driver (llvmpipe), the demo's set-up
// without a display server. Mesa's shader cache is the benchmark's own
// (bench/support/shader_cache.h): emptied first for one cold first frame,
// a user's first launch, and warm for every figure after it. The first city
// frame and its floor are measured again on two cores and on one: the driver
// narrows its own CPU affinity, as `taskset -c 0,1` does, and sets
// LP_NUM_THREADS to match, and the phases it starts inherit both. Run under
// taskset, it measures within the CPUs it was given.
//
//   bench_startup [--runs N]
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "building/building.h"
#include "camera/camera.h"
#include "city/city.h"
#include "export/gltf_export.h"
#include "parallel/workers.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "render/offscreen_context.h"
#include "render/immediate_renderer.h"
#include "render/surface_upload.h"
#include "support/phases.h"
#include "support/shader_cache.h"
#include "texture/surface_texture.h"

namespace {

using bench::Figures;
using bench::median;
using bench::medianOf;
using bench::report;
using bench::runPhaseProcess;
using bench::runProcess;
using bench::wallNow;

constexpr uint32_t Seed = 25;
constexpr int Width = 800;
constexpr int Height = 600;
const int ProgressScreens = LayoutParams{}.progressSteps();
constexpr int DefaultRuns = 5;
constexpr int ColourChannels = 4;
constexpr int NormalChannels = 3;

double clockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}
// Every thread of the process, the generation's painters included.
double cpuNow() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// A "Name:   N kB" line of /proc/self/status, in MiB.
double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  throw std::runtime_error("no " + field + " in /proc/self/status");
}
double residentMiB() { return statusMiB("VmRSS"); }

// Each phase runs in a process of its own, with one renderer.
ImmediateRenderer renderer;

std::unique_ptr<platform::Window> openContext() {
  std::unique_ptr<platform::Window> window = openOffscreenContext(Width, Height, renderer);
  glFinish();
  return window;
}

// Tells nobody: a city in memory.
GenerationObserver nobody;

// ---- The phases, each run in a process of its own. `start` is the
// driver's clock just before it started the process.

void contextPhase(double start) {
  std::unique_ptr<platform::Window> window = openContext();
  report("context_s", wallNow() - start);
}

// The 1,104 surfaces of the city uploaded and bound as generation does,
// painted beforehand.
void uploadsPhase(double) {
  std::unique_ptr<platform::Window> window = openContext();
  const City city(Seed, nobody);
  const double begin = wallNow();
  for (const auto& building : city.buildings) {
    for (SurfaceTexture* surface : {building->capTexture.get(), building->sideTexture.get()})
      bindSurface(renderer.entryPoints(), uploadSurface(*surface));
  }
  glFinish();
  report("uploads_s", wallNow() - begin);
}

// The 184 progress screens, drawn and presented, with a surface bound as
// during generation.
void progressPhase(double) {
  std::unique_ptr<platform::Window> window = openContext();
  RandomGenerator random(Seed);
  SurfaceTexture surface({SurfaceKind::Side, 2, packColour(200, 180, 160, 255)}, random);
  bindSurface(renderer.entryPoints(), uploadSurface(surface));
  glFinish();
  const double begin = wallNow();
  for (int i = 0; i < ProgressScreens; ++i) {
    renderer.drawProgress(static_cast<float>(static_cast<double>(i) / ProgressScreens));
    window->swapBuffers();
  }
  glFinish();
  report("progress_s", wallNow() - begin);
}

// One frame of the generated city, presented.
void framePhase(double) {
  std::unique_ptr<platform::Window> window = openContext();
  GenerationDisplay display(renderer, [&] { window->swapBuffers(); }, PlanesAfterUpload::Release);
  City city(Seed, display);
  renderer.cityMade(city);
  glFinish();
  const double begin = wallNow();
  renderer.drawFrame(city, Camera{});
  window->swapBuffers();
  glFinish();
  report("frame_s", wallNow() - begin);
}

// The demo's start, as main.cpp makes it, up to its first city frame.
void firstFramePhase(double start, unsigned workers, PlanesAfterUpload planes) {
  std::unique_ptr<platform::Window> window = openContext();
  const double contextReady = wallNow();
  GenerationDisplay display(renderer, [&] { window->swapBuffers(); }, planes);
  City& city = *new City(Seed, display, workers);
  renderer.cityMade(city);
  if (planes == PlanesAfterUpload::Release) returnFreedMemory();
  glFinish();
  const double generated = wallNow();
  const double resident = residentMiB();
  renderer.drawFrame(city, Camera{});
  window->swapBuffers();
  glFinish();
  report("first_frame_s", wallNow() - start);
  report("generation_wall_s", generated - contextReady);
  report("resident_mib", resident);
  report("peak_resident_mib", statusMiB("VmHWM"));
}

// An empty window with the demo's GL set-up, then the GL's own storage of
// as many textures as a city has, of the same formats, with mip-maps.
void memoryFloorPhase(double) {
  std::unique_ptr<platform::Window> window = openContext();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window->swapBuffers();
  glFinish();
  report("window_mib", residentMiB());
  std::vector<PackedColour> colours(TexelCount, packColour(128, 128, 128, 255));
  std::vector<Float3> normals(TexelCount, Float3{0.5f, 0.5f, 1.0f});
  for (int surface = 0; surface < 2 * LayoutParams{}.buildingCount(); ++surface) {
    GLuint names[2];
    glGenTextures(2, names);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    gluBuild2DMipmaps(GL_TEXTURE_2D, ColourChannels, TextureSize, TextureSize, GL_RGBA,
                      GL_UNSIGNED_BYTE, colours.data());
    glBindTexture(GL_TEXTURE_2D, names[1]);
    gluBuild2DMipmaps(GL_TEXTURE_2D, NormalChannels, TextureSize, TextureSize, GL_RGB, GL_FLOAT,
                      normals.data());
  }
  glFinish();
  malloc_trim(0);
  report("floor_mib", residentMiB());
}

void generationPhase(double, unsigned workers) {
  const double wall = wallNow();
  const double cpu = cpuNow();
  City city;
  const uint64_t draws = city.generate(Seed, nobody, workers);
  report("generation_cpu_s", cpuNow() - cpu);
  report("generation_wall_s", wallNow() - wall);
  report("draws", static_cast<double>(draws));
}

// The city's draws and nothing else.
void generatorPhase(double) {
  City city;
  const uint64_t draws = city.generate(Seed, nobody, availableWorkers());
  RandomGenerator random(Seed);
  int sink = 0;
  const double cpu = cpuNow();
  for (uint64_t i = 0; i < draws; ++i) sink ^= random.next();
  report("generator_cpu_s", cpuNow() - cpu);
  report("sink", sink & 1);
}

// The export's 2,208 PNGs, made from the planes as the export makes them.
void encodingPhase(double) {
  const City city(Seed, nobody);
  const std::vector<exporter::TextureImage> images = exporter::textureImagesOf(city.buildings);
  const double begin = wallNow();
  const std::vector<std::string> pngs = exporter::texturePngs(images);
  report("encoding_s", wallNow() - begin);
}

int runPhase(const std::string& phase, double start) {
  if (phase == "context") contextPhase(start);
  else if (phase == "uploads") uploadsPhase(start);
  else if (phase == "progress") progressPhase(start);
  else if (phase == "frame") framePhase(start);
  else if (phase == "first-frame") firstFramePhase(start, availableWorkers(), PlanesAfterUpload::Release);
  else if (phase == "first-frame-one-worker") firstFramePhase(start, 1, PlanesAfterUpload::Release);
  else if (phase == "first-frame-as-before") firstFramePhase(start, 1, PlanesAfterUpload::Keep);
  else if (phase == "memory-floor") memoryFloorPhase(start);
  else if (phase == "generation") generationPhase(start, availableWorkers());
  else if (phase == "generation-one-worker") generationPhase(start, 1);
  else if (phase == "generator") generatorPhase(start);
  else if (phase == "encoding") encodingPhase(start);
  else throw std::runtime_error("unknown phase " + phase);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// ---- The driver.

// The CPUs the driver was started with, and LP_NUM_THREADS as it was.
struct StartingCores {
  cpu_set_t cpus;
  std::string llvmpipeThreads;
  bool llvmpipeThreadsSet = false;
};

StartingCores startingCores() {
  StartingCores starting;
  CPU_ZERO(&starting.cpus);
  if (sched_getaffinity(0, sizeof starting.cpus, &starting.cpus) != 0) {
    throw std::runtime_error("cannot read the CPU affinity");
  }
  if (const char* value = std::getenv("LP_NUM_THREADS")) {
    starting.llvmpipeThreads = value;
    starting.llvmpipeThreadsSet = true;
  }
  return starting;
}

// The first `cores` of the starting CPUs for this process and every phase
// it starts, llvmpipe's threads as many.
void narrowCores(const StartingCores& starting, int cores) {
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (!CPU_ISSET(cpu, &starting.cpus)) continue;
    CPU_SET(cpu, &narrowed);
    ++taken;
  }
  if (sched_setaffinity(0, sizeof narrowed, &narrowed) != 0) {
    throw std::runtime_error("cannot narrow the CPU affinity");
  }
  setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
}

void restoreCores(const StartingCores& starting) {
  if (sched_setaffinity(0, sizeof starting.cpus, &starting.cpus) != 0) {
    throw std::runtime_error("cannot restore the CPU affinity");
  }
  if (starting.llvmpipeThreadsSet) {
    setenv("LP_NUM_THREADS", starting.llvmpipeThreads.c_str(), 1);
  } else {
    unsetenv("LP_NUM_THREADS");
  }
}

// The first city frame against its floor, and the peak resident memory
// against the memory once generation has settled, as the CPUs now allowed
// give them.
struct FrameOnCores {
  unsigned workers;
  double firstFrame;
  double floor;
  double peakMiB;
  double settledMiB;
};

FrameOnCores frameOnCores(int runs) {
  const Figures context = medianOf("context", runs);
  const Figures uploads = medianOf("uploads", runs);
  const Figures progress = medianOf("progress", runs);
  const Figures frame = medianOf("frame", runs);
  const Figures first = medianOf("first-frame", runs);
  return {availableWorkers(), first.at("first_frame_s"),
          context.at("context_s") + uploads.at("uploads_s") + progress.at("progress_s") +
              frame.at("frame_s"),
          first.at("peak_resident_mib"), first.at("resident_mib")};
}

void coresRow(const FrameOnCores& f, double goal) {
  std::printf("| %u | %.3f s | %.3f s | %.2f | %.1f | %.1f MiB | %.1f MiB | %.2f |\n", f.workers,
              f.firstFrame, f.floor, f.firstFrame / f.floor, goal, f.peakMiB, f.settledMiB,
              f.peakMiB / f.settledMiB);
}

// All the CPUs, then two, then one.
void framesByCores(int runs) {
  const StartingCores starting = startingCores();
  const FrameOnCores all = frameOnCores(runs);
  narrowCores(starting, 2);
  const FrameOnCores two = frameOnCores(runs);
  narrowCores(starting, 1);
  const FrameOnCores one = frameOnCores(runs);
  restoreCores(starting);
  std::printf("\nfirst city frame and peak memory by cores (LP_NUM_THREADS as many; peak "
              "goal 1.1)\n\n");
  std::printf("| cores | first city frame | floor | ratio | goal | peak resident | settled "
              "resident | peak / settled |\n|---|---|---|---|---|---|---|---|\n");
  coresRow(all, 1.3);
  coresRow(two, 1.1);
  coresRow(one, 1.3);
}

double exportSeconds(int runs) {
  std::vector<double> times;
  const std::string out = "/tmp/bench-startup-" + std::to_string(getpid()) + ".glb";
  for (int run = 0; run < runs; ++run) {
    times.push_back(runProcess({CITY_EXPORT_PATH, "--seed", std::to_string(Seed), "--out", out})
                        .at("elapsed_s"));
  }
  std::remove(out.c_str());
  return median(times);
}

void row(const char* what, double value, const char* unit, const char* floorName, double floor) {
  std::printf("| %s | %.3f %s | %s | %.3f %s | %.2f |\n", what, value, unit, floorName, floor,
              unit, value / floor);
}

int drive(int runs) {
  // A user's first launch: Mesa's shader cache empty, every shader compiled
  // by LLVM. Every later process finds them in the cache.
  bench::emptyShaderCache();
  const Figures cold = runPhaseProcess("first-frame");
  const Figures context = medianOf("context", runs);
  const Figures uploads = medianOf("uploads", runs);
  const Figures progress = medianOf("progress", runs);
  const Figures frame = medianOf("frame", runs);
  const Figures first = medianOf("first-frame", runs);
  const Figures firstOne = medianOf("first-frame-one-worker", runs);
  const Figures before = medianOf("first-frame-as-before", runs);
  const Figures memory = medianOf("memory-floor", runs);
  const Figures generation = medianOf("generation", runs);
  const Figures generationOne = medianOf("generation-one-worker", runs);
  const Figures generator = medianOf("generator", runs);
  const Figures encoding = medianOf("encoding", runs);
  const double exported = exportSeconds(runs);

  const double frameFloor = context.at("context_s") + uploads.at("uploads_s") +
                            progress.at("progress_s") + frame.at("frame_s");
  std::printf("workers %u, medians of %d processes each, seed %u; Mesa's shader cache in %s\n\n",
              availableWorkers(), runs, Seed, bench::shaderCacheFolder().c_str());
  std::printf("| figure | measured | floor | floor value | ratio |\n|---|---|---|---|---|\n");
  row("first city frame from process start", first.at("first_frame_s"), "s",
      "context + uploads + progress screens + frame", frameFloor);
  row("  the same, shader cache cold (a first launch, one process)", cold.at("first_frame_s"),
      "s", "the same floor (cache warm)", frameFloor);
  row("  the same, one worker (planes released)", firstOne.at("first_frame_s"), "s",
      "the same floor", frameFloor);
  row("  the same, one worker, planes kept (as before)", before.at("first_frame_s"), "s",
      "the same floor", frameFloor);
  row("generation CPU time, all workers", generation.at("generation_cpu_s"), "s",
      "the city's draws from random_r alone", generator.at("generator_cpu_s"));
  row("generation CPU time, one worker", generationOne.at("generation_cpu_s"), "s",
      "the same floor", generator.at("generator_cpu_s"));
  row("resident memory after generation", first.at("resident_mib"), "MiB",
      "empty window + GL storage of 2,208 textures", memory.at("floor_mib"));
  row("  the same, planes kept (as before)", before.at("resident_mib"), "MiB", "the same floor",
      memory.at("floor_mib"));
  row("city-export end to end", exported, "s", "generation + encoding, all workers",
      generation.at("generation_wall_s") + encoding.at("encoding_s"));
  row("  the same", exported, "s", "generation alone, all workers",
      generation.at("generation_wall_s"));
  std::printf("\nparts: context %.3f s, uploads %.3f s, progress screens %.3f s, frame %.3f s; "
              "generation wall %.3f s (one worker %.3f s), in the demo's start %.3f s; "
              "encoding %.3f s; empty window %.1f MiB; peak resident %.1f MiB (as before %.1f MiB); "
              "draws %.0f\n",
              context.at("context_s"), uploads.at("uploads_s"), progress.at("progress_s"),
              frame.at("frame_s"), generation.at("generation_wall_s"),
              generationOne.at("generation_wall_s"), first.at("generation_wall_s"),
              encoding.at("encoding_s"), memory.at("window_mib"), first.at("peak_resident_mib"),
              before.at("peak_resident_mib"), generation.at("draws"));
  framesByCores(runs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::phasedMain(argc, argv, "bench_startup", DefaultRuns, runPhase, drive);
}
