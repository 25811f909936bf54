// A surface texture's whole construction (paint, normals, flip, upload with
// mip-maps, bind) and its upload and binding alone, in a real offscreen Mesa
// context. Wall-clock, each iteration ending with glFinish: llvmpipe works on
// threads of its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render/gl_api.h"
#include "render/immediate_renderer.h"
#include "render/offscreen_context.h"
#include "render/surface_upload.h"
#include "texture/surface_texture.h"

namespace {

const PackedColour BaseColour = packColour(180, 120, 90, 255);
constexpr int32_t ContextSize = 64;

ImmediateRenderer& renderer() {
  static ImmediateRenderer* const shared = new ImmediateRenderer;
  return *shared;
}

// The process's one context, made on first use and kept to the end.
platform::Window& context() {
  static platform::Window* const shared = openOffscreenContext(ContextSize, ContextSize, renderer()).release();
  return *shared;
}

// The program keeps every texture; a benchmark that makes thousands must not.
void releaseTextures(SurfaceNames names) {
  const GLuint both[2] = {names.colour, names.normal};
  glDeleteTextures(2, both);
}

void constructBench(benchmark::State& state) {
  context();
  const SurfaceKind kind = static_cast<SurfaceKind>(state.range(0));
  const int style = static_cast<int>(state.range(1));
  uint32_t seed = 1;
  for (auto _ : state) {
    RandomGenerator random(seed++);
    auto texture = std::make_unique<SurfaceTexture>(SurfaceDesign{kind, style, BaseColour}, random);
    const SurfaceNames names = uploadSurface(*texture);
    bindSurface(renderer().entryPoints(), names);
    glFinish();
    state.PauseTiming();
    releaseTextures(names);
    state.ResumeTiming();
  }
  state.SetLabel(std::string(kind == SurfaceKind::Side ? "Side" : "Cap") + " style " +
                 std::to_string(style));
}

void uploadAndBindBench(benchmark::State& state) {
  context();
  auto texture = std::make_unique<SurfaceTexture>();
  RandomGenerator random(1);
  paintSurface(*texture, {SurfaceKind::Side, 2, BaseColour}, random);
  for (auto _ : state) {
    const SurfaceNames names = uploadSurface(*texture);
    bindSurface(renderer().entryPoints(), names);
    glFinish();
    state.PauseTiming();
    releaseTextures(names);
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
