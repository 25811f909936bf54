// The two renderers' frames of one city, alternating in one run: each
// iteration draws the immediate renderer's frame and then the retained
// renderer's, of the same city through the same camera, in one offscreen
// 800 x 600 context, each frame presented and finished (glFinish: the
// offscreen swap does not wait for the rasteriser). The medians of each
// and their ratio come out as counters, for the demo's city (552
// buildings) and one of about ten times its buildings; beside them the
// median CPU time of a frame, of every thread of the process (llvmpipe's
// rasterising threads among them) and of the calling thread alone: what
// bounds each frame.
//
// BM_CountedFrames draws a few frames of one renderer with callgrind's
// instrumentation on around them alone (run it under
// `valgrind --tool=callgrind --instr-atstart=no`): the work of a frame in
// instructions, which the machine's load does not change.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "render/gl_api.h"
#include "render/immediate_renderer.h"
#include "render/offscreen_context.h"
#include "render/retained_renderer.h"

namespace {

constexpr int32_t DemoWindowWidth = 800;
constexpr int32_t DemoWindowHeight = 600;
constexpr uint32_t BenchSeed = 1;
constexpr int CountedFrames = 5;
// Frames before any is measured: the first few compile llvmpipe's variants
// (after three, the retained renderer's fourth and fifth frames still
// compiled two, 60 M instructions a frame under callgrind; after eight none).
constexpr int WarmUpFrames = 8;

enum CitySize : int { DemoCity = 0, LargeCity = 1 };

// The demo's layout, or that of --avenues 12 --rings 19: 5,448 buildings,
// 9.9 times the demo's 552.
LayoutParams layoutOf(CitySize size) { return size == LargeCity ? layoutFor({12, 19}) : LayoutParams{}; }

// Generation tells both renderers of every building, the immediate one
// first; the retained one binds last, as it would alone.
class BothRenderers : public GenerationObserver {
 public:
  BothRenderers(Renderer& first, Renderer& second) : first(first), second(second) {}
  void buildingMade(Building& building) override {
    first.buildingMade(building);
    second.buildingMade(building);
  }
  void progressReached(float) override {}

 private:
  Renderer& first;
  Renderer& second;
};

// One context, both renderers started on it, one city made for both; kept
// to the end of the process.
struct Scene {
  ImmediateRenderer immediate;
  RetainedRenderer retained;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<City> city;
  Camera camera;
};

Scene& scene(CitySize size) {
  static std::map<int, Scene*> scenes;
  Scene*& made = scenes[size];
  if (made) return *made;
  made = new Scene;
  made->window = openOffscreenContext(DemoWindowWidth, DemoWindowHeight, made->immediate);
  platform::Window& window = *made->window;
  const std::string failure = made->retained.init([&window](const char* name) { return window.procAddress(name); });
  if (!failure.empty()) throw std::runtime_error(failure);
  made->city = std::make_unique<City>(layoutOf(size));
  BothRenderers both(made->immediate, made->retained);
  made->city->generate(BenchSeed, both, availableWorkers());
  made->immediate.cityMade(*made->city);
  made->retained.cityMade(*made->city);
  return *made;
}

double clockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

// One frame's times, in milliseconds.
struct FrameTimes {
  double wall;
  double allThreads;
  double callingThread;
};

FrameTimes timedFrame(Scene& demo, Renderer& renderer) {
  const double process = clockMs(CLOCK_PROCESS_CPUTIME_ID);
  const double thread = clockMs(CLOCK_THREAD_CPUTIME_ID);
  const double wall = clockMs(CLOCK_MONOTONIC);
  renderer.drawFrame(*demo.city, demo.camera);
  demo.window->swapBuffers();
  glFinish();
  return {clockMs(CLOCK_MONOTONIC) - wall, clockMs(CLOCK_PROCESS_CPUTIME_ID) - process,
          clockMs(CLOCK_THREAD_CPUTIME_ID) - thread};
}

double median(const std::vector<FrameTimes>& frames, double FrameTimes::*time) {
  std::vector<double> values;
  for (const FrameTimes& frame : frames) values.push_back(frame.*time);
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_Alternating(benchmark::State& state) {
  Scene& demo = scene(static_cast<CitySize>(state.range(0)));
  for (int frame = 0; frame < WarmUpFrames; ++frame) {
    timedFrame(demo, demo.immediate);
    timedFrame(demo, demo.retained);
  }
  std::vector<FrameTimes> immediate;
  std::vector<FrameTimes> retained;
  for (auto _ : state) {
    immediate.push_back(timedFrame(demo, demo.immediate));
    retained.push_back(timedFrame(demo, demo.retained));
    state.SetIterationTime((immediate.back().wall + retained.back().wall) / 1000.0);
  }
  state.counters["buildings"] = static_cast<double>(demo.city->buildings.size());
  state.counters["immediate_ms"] = median(immediate, &FrameTimes::wall);
  state.counters["retained_ms"] = median(retained, &FrameTimes::wall);
  state.counters["ratio"] = median(retained, &FrameTimes::wall) / median(immediate, &FrameTimes::wall);
  state.counters["immediate_cpu_ms"] = median(immediate, &FrameTimes::allThreads);
  state.counters["retained_cpu_ms"] = median(retained, &FrameTimes::allThreads);
  state.counters["immediate_calling_ms"] = median(immediate, &FrameTimes::callingThread);
  state.counters["retained_calling_ms"] = median(retained, &FrameTimes::callingThread);
}

void BM_CountedFrames(benchmark::State& state) {
  Scene& demo = scene(static_cast<CitySize>(state.range(1)));
  Renderer& renderer = state.range(0) == 0 ? static_cast<Renderer&>(demo.immediate) : demo.retained;
  for (int frame = 0; frame < WarmUpFrames; ++frame) timedFrame(demo, renderer);
  for (auto _ : state) {
    CALLGRIND_START_INSTRUMENTATION;
    timedFrame(demo, renderer);
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  state.SetLabel(state.range(0) == 0 ? "immediate" : "retained");
}

}  // namespace

BENCHMARK(BM_Alternating)->Arg(DemoCity)->Arg(LargeCity)->UseManualTime()->Unit(benchmark::kMillisecond);
// Arguments: the renderer (0 immediate, 1 retained), the city.
BENCHMARK(BM_CountedFrames)
    ->Args({0, DemoCity})
    ->Args({1, DemoCity})
    ->Args({0, LargeCity})
    ->Args({1, LargeCity})
    ->Iterations(CountedFrames)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
