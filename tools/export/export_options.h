#pragma once
// What city-export is asked to write, read from its command line.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/option_table.h"

namespace exporter {

// .gltf: one JSON file with the binary data embedded; .glb: the binary
// container, JSON and data in one file.
enum class GltfFormat { Text, Binary };

struct ExportOptions : cli::CommonOptions {
  std::string out;
  GltfFormat format = GltfFormat::Binary;
};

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
