// A surface texture's whole construction (paint, normals, flip, upload with
// mip-maps, bind) and its upload and binding alone, in a real offscreen Mesa
// context. Wall-clock, each iteration ending with glFinish: llvmpipe works on
// threads of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/gl_api.h"
#include "support/gl_context.h"
#include "texture/surface_texture.h"

namespace {

const PackedColour BaseColour = packColour(180, 120, 90, 255);

test_support::GlContext& context() {
  static test_support::GlContext* const shared = new test_support::GlContext();
  return *shared;
}

// The program keeps every texture; a benchmark that makes thousands must not.
void releaseTextures(SurfaceTexture& texture) {
  const GLuint names[2] = {texture.colourTexture, texture.normalTexture};
  glDeleteTextures(2, names);
}

void constructBench(benchmark::State& state) {
  context();
  const SurfaceKind kind = static_cast<SurfaceKind>(state.range(0));
  const int style = static_cast<int>(state.range(1));
  unsigned seed = 1;
  for (auto _ : state) {
    srand(seed++);
    auto texture = std::make_unique<SurfaceTexture>(kind, style, BaseColour);
    glFinish();
    state.PauseTiming();
    releaseTextures(*texture);
    state.ResumeTiming();
  }
  state.SetLabel(std::string(kind == SurfaceKind::Side ? "Side" : "Cap") + " style " +
                 std::to_string(style));
}

void uploadAndBindBench(benchmark::State& state) {
  context();
  auto texture = std::make_unique<SurfaceTexture>();
  srand(1);
  paintSurface(*texture, SurfaceKind::Side, 2, BaseColour);
  for (auto _ : state) {
    texture->upload();
    texture->bind();
    glFinish();
    state.PauseTiming();
    releaseTextures(*texture);
    state.ResumeTiming();
  }
}

void designArguments(benchmark::internal::Benchmark* bench) {
  for (SurfaceKind kind : {SurfaceKind::Side, SurfaceKind::Cap})
    for (int style = 1; style <= 3; ++style) bench->Args({static_cast<int>(kind), style});
}

}  // namespace

BENCHMARK(constructBench)->Name("construct")->Apply(designArguments)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(uploadAndBindBench)->Name("uploadAndBind")->UseRealTime()->Unit(benchmark::kMicrosecond);
