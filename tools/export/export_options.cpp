/*
 * Turns the command line of the exporter into an ExportOptions and produces its help text. One
 * option table drives both: parsing runs the handler of each option found, and the handlers store
 * checked values in the options. Rules that span several options are applied after the whole line
 * has been read.
 */
#include "export/export_options.h"

#include <cctype>
#include <vector>

#include "city/layout_options.h"
#include "cli/printable.h"
#include "common/tool_main.h"

namespace exporter {
namespace {

using cli::UsageError;

// tolower is undefined for negative values other than EOF, so each char goes through unsigned
// char; this matters for non-ASCII file names.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The text must be strictly longer than the ending, so a file called just ".glb" does not match.
bool endsWith(const std::string& text, const std::string& ending) {
  return text.size() > ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void applyOut(ExportOptions& options, const cli::Option& option) {
  if (option.value.empty()) throw UsageError("--out: the path is empty");
  // Runs before the path is stored, so a name with the wrong extension throws and leaves `out` as
  // it was.
  options.format = formatOfPath(option.name, option.value);
  options.out = option.value;
}

// The field is a template argument, so each use is a plain function with the signature of
// applyOut, and --offset and --angles share one body.
template <std::optional<std::array<float, 3>> ExportOptions::*Field>
void applyTriple(ExportOptions& options, const cli::Option& option) {
  options.*Field = cli::parseTriple(option.name, option.value);
}

// Where --help's descriptions start.
constexpr size_t HelpColumn = 24;

}  // namespace

const cli::OptionTable<ExportOptions>& exportOptionTable() {
  using Options = ExportOptions;
  // Built on the first call and kept for the life of the program. Both --out rows use applyOut, so
  // the extension of the path decides the format, not the row.
  static const cli::OptionTable<Options> table{
      cli::joined<Options>({
          {cli::seedEntry<Options>("seed of the city (default: the current time, printed)")},
          layoutEntries<Options>(),
          {
              {"--out", "FILE.gltf", "one JSON file, binary data embedded (base64)", applyOut},
              {"--out", "FILE.glb", "one binary glTF file", applyOut},
              {"--offset", "X,Y,Z",
               "a camera of your own, the asset's first, where a\n"
               "viewer opens: its offset (default 20,20,-300)",
               applyTriple<&Options::offset>},
              {"--angles", "X,Y,Z", "and its angles (default 0,0,0), as city-snapshot's",
               applyTriple<&Options::angles>},
              cli::helpEntry<Options>(),
              cli::versionEntry<Options>(),
          },
      }),
      HelpColumn};
  return table;
}

GltfFormat formatOfPath(const std::string& option, const std::string& path) {
  // The folder part may hold dots of its own; only the file name counts.
  const std::string::size_type slash = path.find_last_of('/');
  // "v1.2/City.GLB" becomes "city.glb" and is Binary. Testing the whole path instead would accept
  // "out/.glb", whose file name has nothing before the extension.
  const std::string fileName = lowerCase(slash == std::string::npos ? path : path.substr(slash + 1));
  if (endsWith(fileName, ".gltf")) return GltfFormat::Text;
  if (endsWith(fileName, ".glb")) return GltfFormat::Binary;
  throw UsageError(option + ": " + cli::quoted(path) + " does not end in .gltf or .glb");
}

std::optional<Camera> ownCamera(const ExportOptions& options) {
  // One of the two options is enough for a camera; placeCamera gets both optionals and sees which
  // is unset.
  if (!options.offset && !options.angles) return std::nullopt;
  Camera camera;
  placeCamera(camera, options.offset, options.angles);
  return camera;
}

ExportOptions parseExportOptions(int argc, const char* const* argv) {
  ExportOptions options;
  cli::parseOptions(exportOptionTable(), options, argc, argv);
  // applyOut refuses an empty path, so an empty `out` here means that --out was not given.
  if (!options.help && !options.version && options.out.empty()) {
    throw UsageError("--out FILE.gltf or FILE.glb is required (see --help)");
  }
  return options;
}

// The option list comes from the table, but the usage lines above it are written by hand and need
// the same change when an option is added or renamed.
std::string usageText() {
  return "usage: city-export --out FILE.gltf|FILE.glb [--seed N] [--avenues N]\n"
         "                   [--rings N] [--offset X,Y,Z] [--angles X,Y,Z]\n"
         "Generates the city of a seed in memory (no GL, no display needed) and writes\n"
         "it as a glTF 2.0 asset:\n"
         "every building a mesh, its painted colour and normal textures as PNG.\n"
         + cli::optionHelp(exportOptionTable()) + tool::FilesText +
         "Exit codes: 0 done; 1 the output could not be written (also a full disk,\n"
         "or a pipe nobody reads); 2 bad input, a refused file or out of memory;\n"
         "128+N stopped by signal N, nothing written. Failures: one line on stderr.\n";
}

}  // namespace exporter
