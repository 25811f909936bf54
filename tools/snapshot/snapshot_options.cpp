#include "snapshot/snapshot_options.h"

#include <cctype>
#include <cstring>

#include "cli/printable.h"
#include "common/tool_main.h"

namespace snapshot {

const char CameraKeys[] = "WSADRFIKJLUO";
const char StandardOutputName[] = "-";

namespace {

using cli::UsageError;

bool endsInPng(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() <= 4) return false;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.compare(name.size() - 4, 4, ".png") == 0;
}

KeyHold parseKeyHold(const std::string& option, const std::string& item) {
  std::string::size_type colon = item.find(':');
  if (colon == std::string::npos || colon == 0) {
    throw UsageError(option + ": " + cli::quoted(item) + " is not KEYS:PASSES, such as W:30");
  }
  KeyHold hold;
  const std::string letters = item.substr(0, colon);
  for (size_t at = 0; at < letters.size();) {
    // A letter of any script is one, however many bytes it takes.
    const size_t length = cli::characterLength(letters, at);
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[at])));
    if (length > 1 || std::strchr(CameraKeys, key) == nullptr || key == '\0') {
      throw UsageError(option + ": " + cli::quoted(letters.substr(at, length)) +
                       " is not a camera key (W S A D R F I K J L U O)");
    }
    hold.keys += key;
    at += length;
  }
  hold.passes = cli::parseUnsigned(option, item.substr(colon + 1));
  return hold;
}

void applyOut(SnapshotOptions& options, const cli::Option& option) {
  const std::string& value = option.value;
  if (value.empty()) throw UsageError("--out: the path is empty");
  if (value != StandardOutputName && !endsInPng(value)) {
    throw UsageError("--out: " + cli::quoted(value) + " does not end in .png (PNG is the only form)");
  }
  options.out = value;
}

void applyProgress(SnapshotOptions& options, const cli::Option& option) {
  const double fraction = cli::parseNumber(option.name, option.value);
  if (fraction < 0.0 || fraction > 1.0) {
    throw UsageError(option.name + ": " + cli::quoted(option.value) + " is not a fraction from 0 to 1");
  }
  options.progress = static_cast<float>(fraction);
}

void applyFlightTime(SnapshotOptions& options, const cli::Option& option) {
  const double seconds = cli::parseNumber(option.name, option.value);
  if (seconds < 0.0) {
    throw UsageError(option.name + ": " + cli::quoted(option.value) + " is not a time of 0 seconds or more");
  }
  options.flightTime = seconds;
}

// --offset, --angles and --angles-before.
template <std::optional<std::array<float, 3>> SnapshotOptions::*Field>
void applyTriple(SnapshotOptions& options, const cli::Option& option) {
  options.*Field = cli::parseTriple(option.name, option.value);
}

// Where --help's descriptions start.
constexpr size_t HelpColumn = 20;

void checkCombination(const SnapshotOptions& options, const std::vector<cli::Option>& given) {
  if (options.help || options.version) return;
  if (options.out.empty()) throw UsageError("--out FILE.png is required (see --help)");
  if (options.flightTime && (options.offset || options.angles)) {
    throw UsageError(std::string(options.offset ? "--offset" : "--angles") +
                     " cannot go with --flight-time, whose pilot places the camera");
  }
  if (!options.progress) return;
  for (const cli::Option& option : given) {
    bool camera = option.name == "--offset" || option.name == "--angles" ||
                  option.name == "--flight-time" || option.name == "--angles-before" ||
                  option.name == "--keys" || option.name == "--frames";
    if (camera) {
      throw UsageError(option.name + " has no effect on the progress screen of --progress");
    }
  }
}

}  // namespace

const cli::OptionTable<SnapshotOptions>& snapshotOptionTable() {
  using Options = SnapshotOptions;
  using cli::Option;
  static const cli::OptionTable<Options> table{
      {
          cli::seedEntry<Options>("seed of the city (default: the current time, printed)"),
          {"--out", "FILE.png",
           "the picture to write (required); - writes it to\n"
           "standard output, which must not be a terminal",
           applyOut},
          {"--size", "WxH", "picture size, 1x1 to 16384x16384 (default 800x600)",
           [](Options& options, const Option& option) {
             options.size = cli::parseSize(option.name, option.value);
           }},
          {"--offset", "X,Y,Z", "camera offset (default 20,20,-300)",
           applyTriple<&Options::offset>},
          {"--angles", "X,Y,Z", "camera angles (default 0,0,0)",
           applyTriple<&Options::angles>},
          {"--flight-time", "SECONDS",
           "the camera of the demo's autopilot SECONDS into its\n"
           "flight (0 or more), instead of --offset and --angles",
           applyFlightTime},
          {"--keys", "K:N,...",
           "then hold camera keys K for N passes each, in turn;\n"
           "letters written together are held together (WL:30)",
           [](Options& options, const Option& option) {
             options.keys = parseKeyHolds(option.name, option.value);
           }},
          {"--frames", "K", "the picture after K frames of flight (default 0)",
           [](Options& options, const Option& option) {
             options.frames = cli::parseUnsigned(option.name, option.value);
           }},
          {"--angles-before", "X,Y,Z",
           "the angles of those K frames (default: the picture's);\n"
           "the centre point shows the view of the frame before it",
           applyTriple<&Options::anglesBefore>},
          {"--progress", "F", "the progress screen at fraction F (0 to 1) instead", applyProgress},
          cli::helpEntry<Options>(),
          cli::versionEntry<Options>(),
      },
      HelpColumn};
  return table;
}

std::vector<KeyHold> parseKeyHolds(const std::string& option, const std::string& text) {
  std::vector<KeyHold> holds;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type comma = text.find(',', start);
    holds.push_back(parseKeyHold(option, text.substr(start, comma - start)));
    if (comma == std::string::npos) return holds;
    start = comma + 1;
  }
}

SnapshotOptions parseSnapshotOptions(int argc, const char* const* argv) {
  SnapshotOptions options;
  const std::vector<cli::Option> given =
      cli::parseOptions(snapshotOptionTable(), options, argc, argv);
  checkCombination(options, given);
  return options;
}

std::string usageText() {
  return "usage: city-snapshot --out FILE.png [options]\n"
         "Generates the city of a seed, draws it in an offscreen GL context (no display\n"
         "needed) and writes one picture of it as PNG.\n"
         + cli::optionHelp(snapshotOptionTable()) +
         "The frames before change only the centre marker: it is lit with the state the\n"
         "frame before left (the last building's texture, normal and eye direction), its\n"
         "colour depending on the seed and the view. Every K from 1 up gives the\n"
         "picture of K = 1, and one frame is drawn for it.\n"
         + std::string(tool::FilesText) +
         "Exit codes: 0 done; 1 the output could not be written; 2 bad input, a\n"
         "refused file, no offscreen GL or out of memory; 128+N stopped by signal N,\n"
         "nothing written. Failures: one line on stderr.\n";
}

}  // namespace snapshot
