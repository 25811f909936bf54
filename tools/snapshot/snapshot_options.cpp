/*
 * Turns the command line into SnapshotOptions and refuses input that makes no sense. One table
 * drives both parsing and the help text; its handlers check each value alone and throw UsageError
 * on a bad one. Rules that span several options wait for checkCombination(), which runs once
 * everything is parsed and also looks at the list of options given, since a field cannot show
 * whether a default was typed. Code that uses the result, such as videoFrames(), relies on those
 * checks having passed.
 */
#include "snapshot/snapshot_options.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "city/layout_options.h"
#include "cli/printable.h"
#include "common/tool_main.h"
#include "video/video_encoder.h"

namespace snapshot {

const char CameraKeys[] = "WSADRFIKJLUO";
const char StandardOutputName[] = "-";

namespace {

using cli::UsageError;

// Compares the last path component without regard to case: out/City.PNG passes. A name of four
// characters or fewer is refused, so a bare .png, which has nothing before the extension, does not
// count.
bool endsInPng(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() <= 4) return false;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.compare(name.size() - 4, 4, ".png") == 0;
}

// Splits at the first colon: WL:30 becomes the keys WL and 30 passes. A missing colon or one in
// front is refused here, so the letters are not empty; what follows the colon is left to
// parseUnsigned().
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
    // strchr() also finds the terminating null, so a null byte needs its own test. The length test
    // stops a character of several bytes from being judged by its first byte.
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
  // 0 is a valid time and differs from leaving the option out: placedCamera() asks whether the
  // field is set, not what it holds.
  if (seconds < 0.0) {
    throw UsageError(option.name + ": " + cli::quoted(option.value) + " is not a time of 0 seconds or more");
  }
  options.flightTime = seconds;
}

void applyVideo(SnapshotOptions& options, const cli::Option& option) {
  const std::string& value = option.value;
  if (value.empty()) throw UsageError("--video: the path is empty");
  // writeVideo() dereferences containerOfName() without a test of its own and counts on this one.
  if (value != StandardOutputName && !video::containerOfName(value)) {
    throw UsageError("--video: " + cli::quoted(value) + " does not end in .mp4 or .webm");
  }
  options.video = value;
}

void applySeconds(SnapshotOptions& options, const cli::Option& option) {
  options.seconds = cli::parseNumber(option.name, option.value);
  if (options.seconds <= 0.0) {
    throw UsageError(option.name + ": " + cli::quoted(option.value) + " is not a length above 0");
  }
}

void applyFps(SnapshotOptions& options, const cli::Option& option) {
  options.fps = cli::parseWholeNumber(option.name, option.value, 1, video::MaxFramesPerSecond);
}

// --offset, --angles and --angles-before.
template <std::optional<std::array<float, 3>> SnapshotOptions::*Field>
void applyTriple(SnapshotOptions& options, const cli::Option& option) {
  // The member is a template argument, so each use is a plain function that the table can hold
  // without a capture.
  options.*Field = cli::parseTriple(option.name, option.value);
}

// Where --help's descriptions start.
constexpr size_t HelpColumn = 20;

// The options that shape a picture's frames only, and a video's only.
const char* const PictureFrameOptions[] = {"--frames", "--angles-before", "--progress"};
// checkVideoCombination() refuses these for a picture. An option added for videos alone belongs
// here too, or a picture would take it without a word.
const char* const VideoOptions[] = {"--seconds", "--fps", "--lossless", "--quiet"};

// Goes by the names typed, not by the values, so --fps 30 counts as given although 30 is the
// default.
bool isGiven(const std::vector<cli::Option>& given, const char* name) {
  for (const cli::Option& option : given)
    if (option.name == name) return true;
  return false;
}

// A video's frames follow one another from the start; its options mean
// nothing to a picture.
void checkVideoCombination(const SnapshotOptions& options, const std::vector<cli::Option>& given) {
  if (options.video.empty()) {
    for (const char* name : VideoOptions)
      if (isGiven(given, name)) throw UsageError(std::string(name) + " is for a video: --video FILE");
    return;
  }
  if (!options.out.empty()) throw UsageError("--out and --video: one output at a time");
  for (const char* name : PictureFrameOptions)
    if (isGiven(given, name)) throw UsageError(std::string(name) + " is for a picture, not a video");
  if (!isGiven(given, "--seconds")) throw UsageError("--video needs --seconds S, the video's length");
  // By the formula in the message 16384x16384 comes to 16512 x 16512 = 272646144 and 16384x16128
  // to 16512 x 16256 = 268419072, so a size that suits a picture can still be too large here.
  if (!video::frameSizeFits(options.size.width, options.size.height)) {
    throw UsageError("--size: " + std::to_string(options.size.width) + "x" + std::to_string(options.size.height) +
                     " is larger than a video's frame can be ((W + 128) x (H + 128) at most " +
                     std::to_string(video::MaxFrameAreaWithMargins) + ", such as 16384x16128)");
  }
  // Without keys the pilot flies, and places the camera itself.
  if (options.keys.empty() && (options.offset || options.angles)) {
    // With both given the message names --offset. With --keys they are welcome, since
    // videoCamera() starts from placedCamera().
    throw UsageError(std::string(options.offset ? "--offset" : "--angles") +
                     " places the camera that --keys moves; without them the pilot flies the video");
  }
  // Needs both --seconds and --fps, hence checked after parsing. The bounds follow the rounding in
  // videoFrames(): 0.01 s at 30 is 0.3 frames and refused, 0.02 s is 0.6 and becomes one frame.
  const double frames = options.seconds * options.fps;
  if (frames < 0.5) {
    throw UsageError("--seconds: shorter than one frame at " + std::to_string(options.fps) + " frames a second");
  }
  // A product half a frame above the limit would round up to one frame too many, so it is already
  // refused.
  if (frames >= static_cast<double>(MaxVideoFrames) + 0.5) {
    throw UsageError("--seconds: more than " + std::to_string(MaxVideoFrames) + " frames at " +
                     std::to_string(options.fps) + " frames a second");
  }
}

void checkCombination(const SnapshotOptions& options, const std::vector<cli::Option>& given) {
  // run() answers these two before it looks at an output, so none has to be named.
  if (options.help || options.version) return;
  if (options.out.empty() && options.video.empty()) {
    throw UsageError("--out FILE.png or --video FILE is required (see --help)");
  }
  if (options.flightTime && (options.offset || options.angles)) {
    throw UsageError(std::string(options.offset ? "--offset" : "--angles") +
                     " cannot go with --flight-time, whose pilot places the camera");
  }
  // This also refuses --progress with a video, so the checks below concern pictures only.
  checkVideoCombination(options, given);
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

// Built on the first call and shared by parseSnapshotOptions() and usageText(), so a new row is
// parsed and documented at once. --video has two rows with one handler, which gives the help an
// entry for each container. Rows with a null value name are switches, and their handlers ignore
// the option's value.
const cli::OptionTable<SnapshotOptions>& snapshotOptionTable() {
  using Options = SnapshotOptions;
  using cli::Option;
  static const cli::OptionTable<Options> table{
      cli::joined<Options>({
          {cli::seedEntry<Options>("seed of the city (default: the current time, printed)")},
          layoutEntries<Options>(),
          {
              {"--out", "FILE.png",
               "the picture to write (or --video); - writes it to\n"
               "standard output, which must not be a terminal",
               applyOut},
              {"--size", "WxH", "picture or video size, 1x1 to 16384x16384 (default\n"
               "800x600; a video's at most 16384x16128)",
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
                 // Large counts cost no more, since takeSnapshot() draws framesThatShow() of them,
                 // one for every K from 1 up.
                 options.frames = cli::parseUnsigned(option.name, option.value);
               }},
              {"--angles-before", "X,Y,Z",
               "the angles of those K frames (default: the picture's);\n"
               "the centre point shows the view of the frame before it",
               applyTriple<&Options::anglesBefore>},
              {"--progress", "F", "the progress screen at fraction F (0 to 1) instead",
               applyProgress},
              {"--video", "FILE.mp4", "a video of frames instead of a picture: VP9 in MP4",
               applyVideo},
              {"--video", "FILE.webm",
               "or VP9 in WebM; - writes WebM to standard output, which\n"
               "must not be a terminal",
               applyVideo},
              {"--seconds", "S", "the video's length (required with --video)", applySeconds},
              {"--fps", "N", "the video's frames a second, 1 to 240 (default 30)", applyFps},
              {"--lossless", nullptr, "every pixel of the video as drawn (files far larger)",
               [](Options& options, const Option&) { options.lossless = true; }},
              {"--quiet", nullptr, "no progress line for the video on a terminal",
               [](Options& options, const Option&) { options.quiet = true; }},
              {"--renderer", "NAME",
               "what draws it, as in the demo: immediate (the default)\n"
               "or retained, the same bytes from buffers made once",
               [](Options& options, const Option& option) {
                 // What parseChoice() returns for the name is cast straight to the enum, so
                 // rendererNames() and RendererKind have to stay in step.
                 options.renderer =
                     static_cast<RendererKind>(
                         cli::parseChoice(option.name, option.value, rendererNames()));
               }},
              cli::helpEntry<Options>(),
              cli::versionEntry<Options>(),
          },
      }),
      HelpColumn};
  return table;
}

// W:30,AL:5 gives two holds in that order, and holdKeys() plays them one after the other. An empty
// text or a trailing comma yields an empty item, which parseKeyHold() refuses; the result
// therefore holds at least one entry.
std::vector<KeyHold> parseKeyHolds(const std::string& option, const std::string& text) {
  std::vector<KeyHold> holds;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type comma = text.find(',', start);
    // Without a further comma the length is npos minus start, which substr() cuts to the rest of
    // the text.
    holds.push_back(parseKeyHold(option, text.substr(start, comma - start)));
    if (comma == std::string::npos) return holds;
    start = comma + 1;
  }
}

// Rounds to the nearest frame: 1.99 s at 30 is 59.7 and gives 60. The range comes from
// checkVideoCombination(), so call it on options that passed for a video.
uint64_t videoFrames(const SnapshotOptions& options) {
  return static_cast<uint64_t>(std::llround(options.seconds * options.fps));
}

SnapshotOptions parseSnapshotOptions(int argc, const char* const* argv) {
  SnapshotOptions options;
  const std::vector<cli::Option> given =
      cli::parseOptions(snapshotOptionTable(), options, argc, argv);
  checkCombination(options, given);
  return options;
}

// The option list comes from the table, but the prose around it is written by hand and has to
// follow changes in drawing or exit codes.
std::string usageText() {
  return "usage: city-snapshot --out FILE.png [options]\n"
         "       city-snapshot --video FILE.mp4|FILE.webm --seconds S [options]\n"
         "Generates the city of a seed, draws it in an offscreen GL context (no display\n"
         "needed) and writes one picture of it as PNG, or a video of its frames.\n"
         + cli::optionHelp(snapshotOptionTable()) +
         "The frames before change only the centre marker: it is lit with the state the\n"
         "frame before left (the last building's texture, normal and eye direction), its\n"
         "colour depending on the seed and the view. Every K from 1 up gives the\n"
         "picture of K = 1, and one frame is drawn for it.\n"
         "A video follows the autopilot from --flight-time on (frame K at that time\n"
         "plus K/fps), or the camera --keys moves, one pass a frame. Each frame is lit\n"
         "by the one before, as in the demo: frame K is the picture of its camera with\n"
         "--frames 1 and --angles-before the angles of frame K-1 (frame 0: --frames 0).\n"
         "On a terminal one line shows the progress.\n"
         + std::string(tool::FilesText) +
         "Exit codes: 0 done; 1 the output could not be written; 2 bad input, a\n"
         "refused file, no offscreen GL or out of memory; 128+N stopped by signal N,\n"
         "nothing written. Failures: one line on stderr.\n";
}

}  // namespace snapshot
