// city-export: the city of a seed, generated in memory by the demo's own
// code, written as a glTF 2.0 asset (.gltf or .glb). It needs no GL and no
// display.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "city/city.h"
#include "common/atomic_file.h"
#include "common/tool_main.h"
#include "export/export_options.h"
#include "export/gltf_export.h"

namespace {

// Like the demo's, the generated city lives until the process ends.
City* generatedCity = nullptr;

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
  GenerationObserver nobodyWatching;
  generatedCity = new City(seed, nobodyWatching);
  const tinygltf::Model model =
      exporter::cityModel(generatedCity->buildings, "city of seed " + std::to_string(seed));
  writeWhole(exporter::serialise(model, options.format), options.out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain("city-export", [&] { return run(argc, argv); });
}
