// Painting a surface texture in memory: the design, the normal plane and the
// flip, per kind and style. Each iteration takes the next seed, so the bump
// scatter (0..49 hundred groups) averages over its range.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "texture/surface_texture.h"

namespace {

const PackedColour BaseColour = packColour(180, 120, 90, 255);

void setLabels(benchmark::State& state) {
  const bool side = state.range(0) == static_cast<int>(SurfaceKind::Side);
  state.SetLabel(std::string(side ? "Side" : "Cap") + " style " +
                 std::to_string(state.range(1)));
}

// Paints from the next seed on every iteration with the given work.
template <void (*Paint)(SurfaceTexture&, SurfaceKind, int, RandomGenerator&)>
void paintBench(benchmark::State& state) {
  const SurfaceKind kind = static_cast<SurfaceKind>(state.range(0));
  const int style = static_cast<int>(state.range(1));
  auto texture = std::make_unique<SurfaceTexture>();
  uint32_t seed = 1;
  for (auto _ : state) {
    RandomGenerator random(seed++);
    Paint(*texture, kind, style, random);
    benchmark::DoNotOptimize(texture->normalPlane()[0]);
    benchmark::DoNotOptimize(texture->heightPlane()[0]);
  }
  setLabels(state);
}

void paintAll(SurfaceTexture& texture, SurfaceKind kind, int style, RandomGenerator& random) {
  paintSurface(texture, {kind, style, BaseColour}, random);
}

void paintDesignOnly(SurfaceTexture& texture, SurfaceKind kind, int style,
                     RandomGenerator& random) {
  texture.paintDesign({kind, style, BaseColour}, random);
}

void designArguments(benchmark::internal::Benchmark* bench) {
  for (SurfaceKind kind : {SurfaceKind::Side, SurfaceKind::Cap})
    for (int style = 1; style <= 3; ++style) bench->Args({static_cast<int>(kind), style});
}

void deriveNormalsBench(benchmark::State& state) {
  auto texture = std::make_unique<SurfaceTexture>();
  RandomGenerator random(1);
  texture->paintDesign({SurfaceKind::Side, 2, BaseColour}, random);
  for (auto _ : state) {
    texture->deriveNormals();
    benchmark::DoNotOptimize(texture->normalPlane()[0]);
  }
}

void flipColourPlaneBench(benchmark::State& state) {
  auto texture = std::make_unique<SurfaceTexture>();
  for (auto _ : state) {
    texture->flipColourPlane();
    benchmark::DoNotOptimize(texture->colourPlane()[0]);
  }
}

// One group of five bumps with its three draws: the unit of the scatter.
void scatterHundredBench(benchmark::State& state) {
  auto texture = std::make_unique<SurfaceTexture>();
  texture->fill(BaseColour);
  RandomGenerator random(1);
  for (auto _ : state) {
    texture->scatterBumps(1, 10, 0.1f, random);
    benchmark::DoNotOptimize(texture->heightPlane()[0]);
  }
}

// One draw of the city's generator.
void nextDrawBench(benchmark::State& state) {
  RandomGenerator random(1);
  for (auto _ : state) benchmark::DoNotOptimize(random.next());
}

}  // namespace

BENCHMARK(paintBench<paintAll>)->Name("paintSurface")->Apply(designArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintBench<paintDesignOnly>)->Name("paintDesign")->Apply(designArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(deriveNormalsBench)->Unit(benchmark::kMicrosecond);
BENCHMARK(flipColourPlaneBench)->Unit(benchmark::kMicrosecond);
BENCHMARK(scatterHundredBench)->Unit(benchmark::kMicrosecond);
BENCHMARK(nextDrawBench);
