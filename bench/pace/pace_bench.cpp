// --max-fps at work: the demo's own main loop (runMainLoop, with the wait
// the demo's option gives it) drawing a generated city in a small offscreen
// window, where llvmpipe draws far faster than the paces asked for. Each run
// counts the loop's own frames over the interval they span, from the first
// frame's start to the last's, on the monotonic clock the pace keeps to:
// fps is frames per second of that interval, and fps_per_target its ratio
// to the pace (at most 1). Pace 0 is the loop without a wait, which shows
// what the GL would draw.
//
// Each frame ends with glFinish: the offscreen drawable's swap does not wait
// for the renderer, and a frame counts once its pixels exist.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/frame_pace.h"
#include "app/shell.h"
#include "camera/camera.h"
#include "city/city.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "render/immediate_renderer.h"
#include "render/offscreen_context.h"
#include "system/monotonic_clock.h"

namespace {

// Small, so that the GL outruns every pace measured.
constexpr int32_t WindowWidth = 64;
constexpr int32_t WindowHeight = 48;
constexpr uint32_t BenchSeed = 1;
constexpr std::chrono::seconds ObservedInterval{3};

struct Scene {
  ImmediateRenderer renderer;
  std::unique_ptr<platform::Window> window;
  City* city = nullptr;
};

// Generated once, and kept to the end of the process as the demo keeps it.
Scene& scene() {
  static Scene* const shared = [] {
    auto made = new Scene;
    made->window = openOffscreenContext(WindowWidth, WindowHeight, made->renderer);
    GenerationDisplay display(made->renderer, [made] { made->window->swapBuffers(); });
    made->city = new City(BenchSeed, display);
    made->renderer.cityMade(*made->city);
    return made;
  }();
  return *shared;
}

void BM_PacedLoop(benchmark::State& state) {
  Scene& demo = scene();
  const auto pace = static_cast<uint32_t>(state.range(0));
  double framesPerSecond = 0;
  for (auto _ : state) {
    std::vector<sys::MonotonicTime> starts;
    bool quitPosted = false;
    Camera camera;
    InputState input;
    FrameSteps steps{[&] {
                       starts.push_back(sys::monotonicNow());
                       demo.renderer.drawFrame(*demo.city, camera);
                       demo.window->swapBuffers();
                       glFinish();
                       if (!quitPosted && starts.back() - starts.front() >= ObservedInterval) {
                         demo.window->postQuit();
                         quitPosted = true;
                       }
                     },
                     [&] { moveCamera(camera, input, *demo.window); }};
    steps.awaitFrame = frameWait(pace);
    runMainLoop(*demo.window, input, steps);
    const double seconds = std::chrono::duration<double>(starts.back() - starts.front()).count();
    framesPerSecond = static_cast<double>(starts.size() - 1) / seconds;
    state.SetIterationTime(seconds);
    state.counters["frames"] = static_cast<double>(starts.size());
  }
  state.counters["target"] = pace;
  state.counters["fps"] = framesPerSecond;
  if (pace > 0) state.counters["fps_per_target"] = framesPerSecond / pace;
}
BENCHMARK(BM_PacedLoop)->Arg(0)->Arg(10)->Arg(20)->Arg(40)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
