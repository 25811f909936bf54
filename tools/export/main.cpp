// city-export: the city of a seed, generated offscreen by the demo's own
// code, written as a glTF 2.0 asset (.gltf or .glb).
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "common/atomic_file.h"
#include "common/offscreen_city.h"
#include "common/tool_main.h"
#include "export/export_options.h"
#include "export/gltf_export.h"

namespace {

// The drawable only shows the progress screen while the city is generated;
// nothing is read back from it.
constexpr tool::ImageSize ProgressSize{64, 48};

// Like the demo's, the generated scene lives until the process ends.
tool::OffscreenCity* generatedScene = nullptr;

void writeWhole(const std::string& bytes, const std::string& path) {
  tool::AtomicFile file(path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
    throw std::runtime_error("cannot write " + path);
  }
  file.commit();
}

int run(int argc, char** argv) {
  const exporter::ExportOptions options = exporter::parseExportOptions(argc, argv);
  if (options.help) {
    std::cout << exporter::usageText();
    return 0;
  }
  // Before the city is generated, not after.
  tool::checkWritable(options.out);
  const uint32_t seed = tool::seedOrClock(options.seed);
  generatedScene = tool::makeOffscreenCity(ProgressSize, seed).release();
  const tinygltf::Model model = exporter::cityModel(generatedScene->city->buildings,
                                                    "city of seed " + std::to_string(seed));
  writeWhole(exporter::serialise(model, options.format), options.out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain("city-export", [&] { return run(argc, argv); });
}
