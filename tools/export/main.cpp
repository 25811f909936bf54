// city-export: the city of a seed, generated in memory by the demo's own
// code, written as a glTF 2.0 asset (.gltf or .glb). It needs no GL and no
// display.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "city/city.h"
#include "city/layout_options.h"
#include "cli/arguments.h"
#include "common/tool_main.h"
#include "export/export_options.h"
#include "export/gltf_camera.h"
#include "export/gltf_export.h"
#include "export/texture_encoder.h"
#include "system/output_file.h"

namespace {

const char* const ToolName = "city-export";

// The model of the seed's city of that layout, with the asset's cameras and
// the layout recorded. The city, its planes and the PNGs on their own are
// gone once it returns, before the file is written.
tinygltf::Model cityAsset(uint32_t seed, const LayoutChoice& layout,
                          const std::vector<exporter::AssetView>& views) {
  // Each building's mesh and textures are made while the rest of the city is.
  exporter::ModelDuringGeneration making;
  CityDesc desc;
  desc.seed = seed;
  desc.layout = layoutFor(layout);
  desc.observer = &making;
  const City city(desc);
  tinygltf::Model model = making.finish("city of seed " + std::to_string(seed));
  exporter::addViews(model, views);
  exporter::recordLayout(model, seed, layout);
  return model;
}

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
  const std::string layoutWords = layoutArguments(options.layout);
  const uint32_t seed = tool::seedOrClock(options.seed, stdout, layoutWords);
  tinygltf::Model model =
      cityAsset(seed, options.layout, exporter::assetViews(exporter::ownCamera(options)));
  tool::writeOutputFile(options.out, [&](const tool::WriteBytes& write) {
    exporter::writeModel(std::move(model), options.format, write);
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain(ToolName, [&] { return run(argc, argv); });
}
