// city-export: the city of a seed, generated offscreen by the demo's own
// code, written as a glTF 2.0 asset (.gltf or .glb).
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "common/offscreen_city.h"
#include "common/tool_main.h"
#include "export/export_options.h"
#include "export/gltf_export.h"
#include "system/output_file.h"

namespace {

const char* const ToolName = "city-export";

// The drawable only shows the progress screen while the city is generated;
// nothing is read back from it.
constexpr tool::ImageSize ProgressSize{64, 48};

// Like the demo's, the generated scene lives until the process ends.
tool::OffscreenCity* generatedScene = nullptr;

int run(int argc, char** argv) {
  const exporter::ExportOptions options = exporter::parseExportOptions(argc, argv);
  if (options.help) {
    std::fputs(exporter::usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts(cli::versionLine(ToolName).c_str());
    return 0;
  }
  // Before the city is generated, not after.
  sys::checkOutputTarget(options.out);
  const uint32_t seed = tool::seedOrClock(options.seed);
  generatedScene = tool::makeOffscreenCity(ProgressSize, seed).release();
  const tinygltf::Model model = exporter::cityModel(generatedScene->city->buildings,
                                                    "city of seed " + std::to_string(seed));
  sys::writeWholeFile(options.out, exporter::serialise(model, options.format));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain(ToolName, [&] { return run(argc, argv); });
}
