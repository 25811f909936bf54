#pragma once
// What city-export is asked to write, read from its command line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "camera/camera.h"
#include "city/city.h"
#include "cli/arguments.h"
#include "cli/option_table.h"

namespace exporter {

// .gltf: one JSON file with the binary data embedded; .glb: the binary
// container, JSON and data in one file.
enum class GltfFormat { Text, Binary };

struct ExportOptions : cli::CommonOptions {
  LayoutChoice layout;
  std::string out;
  GltfFormat format = GltfFormat::Binary;
  // A camera of the user's own, as city-snapshot places its camera; none
  // given: the asset has only its own two.
  std::optional<std::array<float, 3>> offset;
  std::optional<std::array<float, 3>> angles;
};

// The camera --offset and --angles ask for, the start camera's values where
// one of them is not given; none when neither is.
std::optional<Camera> ownCamera(const ExportOptions& options);

// The format that the file name's extension asks for (.gltf or .glb, in any
// letter case). Throws cli::UsageError for any other name.
GltfFormat formatOfPath(const std::string& option, const std::string& path);

// Every option city-export takes: what it parses and what --help lists.
const cli::OptionTable<ExportOptions>& exportOptionTable();

// Throws cli::UsageError for anything it cannot take: unknown options,
// malformed values, a missing --out (unless --help or --version).
ExportOptions parseExportOptions(int argc, const char* const* argv);

// The text --help prints.
std::string usageText();

}  // namespace exporter
