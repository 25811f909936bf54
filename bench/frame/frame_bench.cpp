// Frames per second of the demo's frame for a generated city, beside two
// floors measured in the same context and run: an empty frame (clear and
// swap) and one full-window quad through the fragment program.
//
// The offscreen drawable's swap does not wait for the renderer, so every
// frame ends with glFinish: a frame counts once its pixels exist, as a real
// window's swap would make it. Times are wall-clock, since llvmpipe renders
// on worker threads the benchmark thread's CPU time never sees.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "render/immediate_renderer.h"
#include "render/offscreen_context.h"

namespace {

constexpr int32_t DemoWindowWidth = 800;
constexpr int32_t DemoWindowHeight = 600;
constexpr uint32_t BenchSeed = 1;

// The demo's window and city, generated as the demo generates it; kept to
// the end of the process, as the demo keeps its scene.
struct Scene {
  ImmediateRenderer renderer;
  std::unique_ptr<platform::Window> window;
  City* city = nullptr;
  Camera camera;
};

Scene& scene() {
  static Scene* const shared = [] {
    auto made = new Scene;
    made->window = openOffscreenContext(DemoWindowWidth, DemoWindowHeight, made->renderer);
    GenerationDisplay display(made->renderer, [made] { made->window->swapBuffers(); });
    made->city = new City(BenchSeed, display);
    made->renderer.cityMade(*made->city);
    return made;
  }();
  return *shared;
}

void countFrames(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state) {
  Scene& demo = scene();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo.window->swapBuffers();
    glFinish();
  }
  countFrames(state);
}

// Every pixel once through the program, with the textures the last building
// left bound: the cost of shading the window with no geometry to speak of.
void drawFullWindowQuad(const ExtensionEntryPoints& extensions) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  glBegin(GL_QUADS);
  for (const float* corner : corners) {
    const float s = (corner[0] + 1.0f) * 0.5f;
    const float t = (corner[1] + 1.0f) * 0.5f;
    extensions.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s, t);
    extensions.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s, t);
    extensions.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, 0.5f, 0.5f, 1.0f);
    glVertex2f(corner[0], corner[1]);
  }
  glEnd();
}

void BM_FullWindowQuad(benchmark::State& state) {
  Scene& demo = scene();
  for (auto _ : state) {
    drawFullWindowQuad(demo.renderer.entryPoints());
    demo.window->swapBuffers();
    glFinish();
  }
  countFrames(state);
}

// As the demo's loop shows a frame: drawn, then presented.
void BM_DrawFrame(benchmark::State& state) {
  Scene& demo = scene();
  for (auto _ : state) {
    demo.renderer.drawFrame(*demo.city, demo.camera);
    demo.window->swapBuffers();
    glFinish();
  }
  countFrames(state);
}

// On a machine shared with other work the fastest repetition is the one
// least disturbed; run with --benchmark_repetitions to get it.
double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FullWindowQuad)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DrawFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
