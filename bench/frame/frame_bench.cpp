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

#include "app/gl_api.h"
#include "common/offscreen_city.h"

namespace {

constexpr tool::ImageSize DemoWindow{800, 600};
constexpr uint32_t BenchSeed = 1;

tool::OffscreenCity& scene() {
  static std::unique_ptr<tool::OffscreenCity> city = tool::makeOffscreenCity(DemoWindow, BenchSeed);
  return *city;
}

void countFrames(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state) {
  tool::OffscreenCity& city = scene();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    city.window->swapBuffers();
    glFinish();
  }
  countFrames(state);
}

// Every pixel once through the program, with the textures the last building
// left bound: the cost of shading the window with no geometry to speak of.
void drawFullWindowQuad() {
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
  tool::OffscreenCity& city = scene();
  for (auto _ : state) {
    drawFullWindowQuad();
    city.window->swapBuffers();
    glFinish();
  }
  countFrames(state);
}

void BM_DrawFrame(benchmark::State& state) {
  City& city = *scene().city;
  for (auto _ : state) {
    city.drawFrame();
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
