// What a city ten times the default costs per building, against the
// default, as ratios measured in one run of this program: generation in
// memory, the PNG encoding of its images alone, the model and its .glb
// serialisation alone (each a fresh process of itself, as city-export
// runs them), and city-export end to end (.glb), for the default city and
// for --avenues 12 --rings 19 (5,448 buildings), the two sizes taken in
// turn so that both meet the same load.
//
//   bench_scale [--runs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "city/city.h"
#include "export/gltf_export.h"
#include "parallel/workers.h"
#include "support/phases.h"

namespace {

using bench::report;
using bench::wallNow;

constexpr uint32_t Seed = 25;
constexpr int DefaultRuns = 3;

struct Size {
  const char* name;
  LayoutChoice choice;
};
const Size Sizes[] = {{"1x", {}}, {"10x", {12, 19}}};

const Size& sizeNamed(const std::string& name) {
  for (const Size& size : Sizes) {
    if (name == size.name) return size;
  }
  throw std::runtime_error("unknown size " + name);
}

std::string outputOf(const Size& size) {
  return std::string(OUTPUT_FOLDER) + "/scale-" + size.name + ".glb";
}

std::vector<std::string> exportCommand(const Size& size) {
  return {CITY_EXPORT_PATH, "--seed",  std::to_string(Seed),
          "--avenues",      std::to_string(size.choice.avenues),
          "--rings",        std::to_string(size.choice.rings),
          "--out",          outputOf(size)};
}

// "generation-1x", "encoding-10x", "serialise-1x": one phase of one size.
int runPhase(const std::string& phase) {
  const size_t dash = phase.find('-');
  const std::string what = phase.substr(0, dash);
  CityDesc desc;
  desc.seed = Seed;
  desc.layout = layoutFor(sizeNamed(phase.substr(dash + 1)).choice);
  double begin = wallNow();
  const City city(desc);
  if (what == "generation") {
    report("seconds", wallNow() - begin);
  } else if (what == "encoding") {
    const std::vector<exporter::TextureImage> images = exporter::textureImagesOf(city.buildings);
    begin = wallNow();
    const std::vector<std::string> pngs = exporter::texturePngs(images);
    report("seconds", wallNow() - begin);
  } else if (what == "serialise") {
    begin = wallNow();
    const std::string bytes = exporter::serialise(exporter::cityModel(city.buildings, "city"),
                                                  exporter::GltfFormat::Binary);
    report("seconds", wallNow() - begin);
  } else {
    throw std::runtime_error("unknown phase " + phase);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// What is measured, in the order of the table's columns.
const char* const Phases[] = {"generation", "encoding", "serialise"};
constexpr size_t Columns = std::size(Phases) + 1;

int drive(int runs) {
  // [size][column]: the phases, then city-export end to end.
  std::vector<std::vector<std::vector<double>>> times(
      std::size(Sizes), std::vector<std::vector<double>>(Columns));
  for (int run = 0; run < runs; ++run) {
    for (size_t s = 0; s < std::size(Sizes); ++s) {
      for (size_t p = 0; p < std::size(Phases); ++p) {
        const std::string phase = std::string(Phases[p]) + "-" + Sizes[s].name;
        times[s][p].push_back(bench::runPhaseProcess(phase).at("seconds"));
      }
      times[s][Columns - 1].push_back(bench::runProcess(exportCommand(Sizes[s])).at("elapsed_s"));
    }
  }
  std::printf("workers %u, medians of %d processes each, seed %u; seconds, and microseconds "
              "per building\n\n",
              availableWorkers(), runs, Seed);
  std::printf("| city | buildings | generation | encoding | model + .glb | city-export .glb |\n"
              "|---|---|---|---|---|---|\n");
  std::vector<std::vector<double>> perBuilding(std::size(Sizes), std::vector<double>(Columns));
  for (size_t s = 0; s < std::size(Sizes); ++s) {
    const double buildings = layoutFor(Sizes[s].choice).buildingCount();
    std::printf("| %s | %.0f |", Sizes[s].name, buildings);
    for (size_t c = 0; c < Columns; ++c) {
      const double seconds = bench::median(times[s][c]);
      perBuilding[s][c] = seconds / buildings;
      std::printf(" %.3f s, %.0f us |", seconds, perBuilding[s][c] * 1e6);
    }
    std::printf("\n");
    std::remove(outputOf(Sizes[s]).c_str());
  }
  std::printf("| per building, 10x / 1x | |");
  for (size_t c = 0; c < Columns; ++c) std::printf(" %.2f |", perBuilding[1][c] / perBuilding[0][c]);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto phase = [](const std::string& name, double) { return runPhase(name); };
  return bench::phasedMain(argc, argv, "bench_scale", DefaultRuns, phase, drive);
}
