// What city-export spends once the city is generated: the model of all 552
// buildings (2208 PNG encodings among it), and its bytes in each form. The
// city is generated once, in memory as city-export makes it, outside the
// timing.
#include <benchmark/benchmark.h>

#include "city/city.h"
#include "export/gltf_export.h"

namespace {

constexpr uint32_t Seed = 2026;

const Buildings& cityBuildings() {
  // Kept to the end of the process, as the demo keeps its scene.
  static GenerationObserver nobody;
  static City* const city = new City(Seed, nobody);
  return city->buildings;
}

void modelBench(benchmark::State& state) {
  const Buildings& buildings = cityBuildings();
  for (auto _ : state) {
    tinygltf::Model model = exporter::cityModel(buildings, "bench");
    benchmark::DoNotOptimize(model.buffers.data());
  }
  state.counters["buildings"] = static_cast<double>(buildings.size());
}
BENCHMARK(modelBench)->Unit(benchmark::kMillisecond);

void serialiseBench(benchmark::State& state) {
  const exporter::GltfFormat format = static_cast<exporter::GltfFormat>(state.range(0));
  const tinygltf::Model model = exporter::cityModel(cityBuildings(), "bench");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = exporter::serialise(model, format);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetLabel(format == exporter::GltfFormat::Text ? ".gltf" : ".glb");
}
BENCHMARK(serialiseBench)
    ->Arg(static_cast<int>(exporter::GltfFormat::Text))
    ->Arg(static_cast<int>(exporter::GltfFormat::Binary))
    ->Unit(benchmark::kMillisecond);

}  // namespace
