// Generating a city from a seed, whole and in its parts: as the demo does it
// in a real offscreen context (every surface uploaded, every progress screen
// presented) and in memory alone, the street levels (memory), a city's
// worth of texture painting (memory), the same textures' upload with
// mip-maps (GL), the 184 progress screens (GL), and the time from process
// start to the first city frame.
//
// The first frame is measured in this process, not by running the demo:
// BM_FirstFrame runs first and makes the process's only context, so its
// figure covers the dynamic loader, SDL and EGL start-up, the renderer's set-up, the
// generation and one frame drawn and presented, as the demo does them (less
// the real window). Run it on its own (--benchmark_filter=FirstFrame) for a clean
// figure.
//
// Times are wall-clock and every GL benchmark ends with glFinish: llvmpipe
// renders on worker threads that the benchmark thread's CPU time never sees.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "render/immediate_renderer.h"
#include "render/offscreen_context.h"
#include "render/surface_upload.h"
#include "texture/surface_texture.h"

namespace {

constexpr uint32_t BenchSeed = 1;
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
const int ProgressScreens = LayoutParams{}.progressSteps();

ImmediateRenderer& renderer() {
  static ImmediateRenderer* const shared = new ImmediateRenderer;
  return *shared;
}

// The process's one context, made on first use and kept to the end.
platform::Window& window() {
  static platform::Window* const shared =
      openOffscreenContext(WindowWidth, WindowHeight, renderer()).release();
  return *shared;
}

// Generation as the demo shows it: uploads, binds, progress screens.
GenerationDisplay& display() {
  static GenerationDisplay* const shared = new GenerationDisplay(renderer(), [] { window().swapBuffers(); });
  return *shared;
}

// The cities made again and again upload through a renderer of their own,
// on the same context, which gives their textures back after each.
ImmediateRenderer& scratchRenderer() {
  static ImmediateRenderer* const shared = [] {
    window();
    auto made = new ImmediateRenderer;
    made->init([](const char* name) { return window().procAddress(name); });
    return made;
  }();
  return *shared;
}

GenerationDisplay& scratchDisplay() {
  static GenerationDisplay* const shared =
      new GenerationDisplay(scratchRenderer(), [] { window().swapBuffers(); });
  return *shared;
}

// Seconds since the kernel started this process (field 22 of
// /proc/self/stat, in clock ticks since boot).
double secondsSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(statFile)),
                         std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses: field 3 first.
  std::string rest = stat.substr(stat.rfind(')') + 2);
  for (int field = 3; field < 22; ++field) rest = rest.substr(rest.find(' ') + 1);
  const double startTicks = std::stod(rest.substr(0, rest.find(' ')));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec + now.tv_nsec * 1e-9 - startTicks / sysconf(_SC_CLK_TCK);
}

void destroy(City* city) { delete city; }

// A city made once, as the demo makes it, for the style and colour of each
// of its buildings.
City& referenceCity() {
  static City* const city = new City(BenchSeed, display());
  return *city;
}

void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    platform::Window& gl = window();
    const auto contextReady = std::chrono::steady_clock::now();
    City& city = referenceCity();
    const auto generated = std::chrono::steady_clock::now();
    renderer().drawFrame(city, Camera());
    gl.swapBuffers();
    glFinish();
    const auto drawn = std::chrono::steady_clock::now();
    state.counters["since_process_start_s"] = secondsSinceProcessStart();
    state.counters["context_s"] = std::chrono::duration<double>(contextReady - begin).count();
    state.counters["generation_s"] = std::chrono::duration<double>(generated - contextReady).count();
    state.counters["first_frame_s"] = std::chrono::duration<double>(drawn - generated).count();
  }
}

void BM_WholeCity(benchmark::State& state) {
  for (auto _ : state) {
    City* city = new City(BenchSeed, scratchDisplay());
    glFinish();
    state.PauseTiming();
    // The GL's textures are the renderer's to give back, since a city makes many.
    scratchRenderer().shutdown();
    destroy(city);
    state.ResumeTiming();
  }
}

// The same city with no one watching: what city-export generates.
void BM_WholeCityInMemory(benchmark::State& state) {
  GenerationObserver nobody;
  for (auto _ : state) {
    City* city = new City(BenchSeed, nobody);
    benchmark::DoNotOptimize(city->buildings.data());
    state.PauseTiming();
    destroy(city);
    state.ResumeTiming();
  }
}

void BM_StreetLevels(benchmark::State& state) {
  GenerationObserver nobody;
  for (auto _ : state) {
    City* city = new City();
    Generation generation(BenchSeed, nobody);
    city->addAvenues(generation);
    city->addWedges(generation);
    city->addRingBlocks(generation);
    city->addCrossBlocks(generation);
    benchmark::DoNotOptimize(city->laneSides.data());
    destroy(city);
  }
}

// The default city's surfaces painted in memory, cap then side for each building's style
// and colour, as the buildings of a city paint them.
void BM_PaintCityTextures(benchmark::State& state) {
  const City& city = referenceCity();
  SurfaceTexture* scratch = new SurfaceTexture;
  for (auto _ : state) {
    RandomGenerator random(BenchSeed);
    for (const auto& b : city.buildings) {
      paintSurface(*scratch, {SurfaceKind::Cap, b->style, b->baseColour}, random);
      paintSurface(*scratch, {SurfaceKind::Side, b->style, b->baseColour}, random);
    }
    benchmark::DoNotOptimize(scratch->colourPlane());
  }
  delete scratch;
}

// The same surfaces uploaded again with their mip-map chains; the
// new textures are given back untimed.
void BM_UploadCityTextures(benchmark::State& state) {
  const City& city = referenceCity();
  std::vector<SurfaceTexture*> surfaces;
  for (const auto& b : city.buildings) {
    surfaces.push_back(b->capTexture.get());
    surfaces.push_back(b->sideTexture.get());
  }
  std::vector<GLuint> made;
  for (auto _ : state) {
    for (SurfaceTexture* surface : surfaces) {
      const SurfaceNames names = uploadSurface(*surface);
      made.push_back(names.colour);
      made.push_back(names.normal);
    }
    glFinish();
    state.PauseTiming();
    glDeleteTextures(static_cast<GLsizei>(made.size()), made.data());
    made.clear();
    state.ResumeTiming();
  }
}

// Drawn and presented, with the textures the reference city left bound.
void BM_ProgressScreens(benchmark::State& state) {
  referenceCity();
  for (auto _ : state) {
    for (int i = 0; i < ProgressScreens; ++i) {
      display().progressReached(static_cast<float>(static_cast<double>(i) / ProgressScreens));
    }
    glFinish();
  }
}

BENCHMARK(BM_FirstFrame)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCity)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCityInMemory)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreetLevels)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintCityTextures)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadCityTextures)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressScreens)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
