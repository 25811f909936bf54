#include "export/export_options.h"

#include <cctype>
#include <vector>

#include "cli/printable.h"
#include "common/tool_main.h"

namespace exporter {
namespace {

using cli::UsageError;

const std::vector<cli::KnownOption> KnownOptions = {
    {"--help", false}, {"--version", false}, {"--seed", true}, {"--out", true}};

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool endsWith(const std::string& text, const std::string& ending) {
  return text.size() > ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void applyOption(ExportOptions& options, const cli::Option& option) {
  const std::string& name = option.name;
  const std::string& value = option.value;
  if (cli::takeCommonOption(options, option)) return;
  if (name == "--out") {
    if (value.empty()) throw UsageError("--out: the path is empty");
    options.format = formatOfPath(name, value);
    options.out = value;
  }
}

}  // namespace

GltfFormat formatOfPath(const std::string& option, const std::string& path) {
  // The folder part may hold dots of its own; only the file name counts.
  const std::string::size_type slash = path.find_last_of('/');
  const std::string fileName = lowerCase(slash == std::string::npos ? path : path.substr(slash + 1));
  if (endsWith(fileName, ".gltf")) return GltfFormat::Text;
  if (endsWith(fileName, ".glb")) return GltfFormat::Binary;
  throw UsageError(option + ": " + cli::quoted(path) + " does not end in .gltf or .glb");
}

ExportOptions parseExportOptions(int argc, const char* const* argv) {
  const std::vector<cli::Option> given = cli::splitOptions(argc, argv, KnownOptions);
  ExportOptions options;
  for (const cli::Option& option : given) applyOption(options, option);
  if (!options.help && !options.version && options.out.empty()) {
    throw UsageError("--out FILE.gltf or FILE.glb is required (see --help)");
  }
  return options;
}

std::string usageText() {
  return "usage: city-export --out FILE.gltf|FILE.glb [--seed N]\n"
         "Generates the city of a seed in memory (no GL, no display needed) and writes\n"
         "it as a glTF 2.0 asset:\n"
         "every building a mesh, its painted colour and normal textures as PNG.\n"
         "  --seed N              seed of the city (default: the current time, printed)\n"
         "  --out FILE.gltf       one JSON file, binary data embedded (base64)\n"
         "  --out FILE.glb        one binary glTF file\n"
         "  -h, --help            this text\n"
         "  --version             the program's name and version\n"
         + std::string(tool::FilesText) +
         "Exit codes: 0 done; 1 the output could not be written (also a full disk,\n"
         "or a pipe nobody reads); 2 bad input, a refused file or out of memory;\n"
         "128+N stopped by signal N, nothing written. Failures: one line on stderr.\n";
}

}  // namespace exporter
