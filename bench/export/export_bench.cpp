// city-export against its floors, as ratios measured in one run of this
// program. Every figure comes from fresh processes (one per phase and
// repetition, the median kept), so that each starts as city-export starts.
//
//   city-export end to end, each form   vs  generation alone
//                                           + the parallel encoding alone
//                                           + writing the same bytes
//
// Each floor is a span of a process that did everything before it untimed:
// the city generated in memory as city-export generates it; the 2,208
// PNGs made from its planes (pixels and encoding, on every core); the
// finished file written as city-export writes it (a temporary file,
// synced, linked into place), into the folder city-export writes to, on
// the build's disk. Beside them, to show where the rest goes: the model
// (the encoding included) and tinygltf's serialisation.
//
// Run it as it is for all cores and under `taskset -c 0,1` for two: the
// phases and city-export inherit the affinity.
//
//   bench_export [--runs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "city/city.h"
#include "common/tool_main.h"
#include "export/gltf_export.h"
#include "parallel/workers.h"
#include "support/phases.h"

namespace {

using bench::Figures;
using bench::medianOf;
using bench::report;
using bench::wallNow;
using exporter::GltfFormat;

constexpr uint32_t Seed = 25;
constexpr int DefaultRuns = 5;

struct Form {
  const char* name;
  GltfFormat format;
};
const Form Forms[] = {{"glb", GltfFormat::Binary}, {"gltf", GltfFormat::Text}};

GenerationObserver nobody;

std::string outputPath(const char* who, const Form& form) {
  return std::string(OUTPUT_FOLDER) + "/" + who + "." + form.name;
}

std::string sceneName() { return "city of seed " + std::to_string(Seed); }

void generationPhase() {
  const double begin = wallNow();
  const City city(Seed, nobody);
  report("generation_s", wallNow() - begin);
}

void encodingPhase() {
  const City city(Seed, nobody);
  const std::vector<exporter::TextureImage> images = exporter::textureImagesOf(city.buildings);
  const double begin = wallNow();
  const std::vector<std::string> pngs = exporter::texturePngs(images);
  report("encoding_s", wallNow() - begin);
}

void modelPhase() {
  const City city(Seed, nobody);
  const double begin = wallNow();
  const tinygltf::Model model = exporter::cityModel(city.buildings, sceneName());
  report("model_s", wallNow() - begin);
}

void serialisePhase(const Form& form) {
  const City city(Seed, nobody);
  tinygltf::Model model = exporter::cityModel(city.buildings, sceneName());
  const double begin = wallNow();
  const std::string bytes = exporter::serialise(std::move(model), form.format);
  report("serialise_s", wallNow() - begin);
  report("bytes", static_cast<double>(bytes.size()));
}

void writingPhase(const Form& form) {
  const City city(Seed, nobody);
  const std::string bytes =
      exporter::serialise(exporter::cityModel(city.buildings, sceneName()), form.format);
  const double begin = wallNow();
  tool::writeOutputFile(outputPath("floor", form), bytes);
  report("writing_s", wallNow() - begin);
}

const Form& formNamed(const std::string& name) {
  for (const Form& form : Forms) {
    if (name == form.name) return form;
  }
  throw std::runtime_error("unknown form " + name);
}

int runPhase(const std::string& phase) {
  const size_t dash = phase.find('-');
  const std::string what = phase.substr(0, dash);
  if (what == "generation") generationPhase();
  else if (what == "encoding") encodingPhase();
  else if (what == "model") modelPhase();
  else if (what == "serialise") serialisePhase(formNamed(phase.substr(dash + 1)));
  else if (what == "writing") writingPhase(formNamed(phase.substr(dash + 1)));
  else throw std::runtime_error("unknown phase " + phase);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

double exportSeconds(const Form& form, int runs) {
  std::vector<double> times;
  const std::string out = outputPath("city-export", form);
  for (int run = 0; run < runs; ++run) {
    times.push_back(
        bench::runProcess({CITY_EXPORT_PATH, "--seed", std::to_string(Seed), "--out", out})
            .at("elapsed_s"));
  }
  return bench::median(times);
}

int drive(int runs) {
  const Figures generation = medianOf("generation", runs);
  const Figures encoding = medianOf("encoding", runs);
  const Figures model = medianOf("model", runs);
  std::printf("workers %u, medians of %d processes each, seed %u\n\n", availableWorkers(), runs,
              Seed);
  std::printf("| form | end to end | generation | encoding | writing | sum of floors | ratio |"
              " model | serialisation | MB |\n|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Form& form : Forms) {
    const Figures writing = medianOf(std::string("writing-") + form.name, runs);
    const Figures serialised = medianOf(std::string("serialise-") + form.name, runs);
    const double whole = exportSeconds(form, runs);
    const double floors =
        generation.at("generation_s") + encoding.at("encoding_s") + writing.at("writing_s");
    std::printf("| .%s | %.3f s | %.3f s | %.3f s | %.3f s | %.3f s | %.2f | %.3f s | %.3f s |"
                " %.2f |\n",
                form.name, whole, generation.at("generation_s"), encoding.at("encoding_s"),
                writing.at("writing_s"), floors, whole / floors, model.at("model_s"),
                serialised.at("serialise_s"), serialised.at("bytes") / 1e6);
    for (const char* who : {"floor", "city-export"}) std::remove(outputPath(who, form).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto phase = [](const std::string& name, double) { return runPhase(name); };
  return bench::phasedMain(argc, argv, "bench_export", DefaultRuns, phase, drive);
}
