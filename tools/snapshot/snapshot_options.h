#pragma once
// What city-snapshot is asked to draw, read from its command line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "city/city.h"
#include "cli/arguments.h"
#include "cli/option_table.h"
#include "render/renderer.h"

namespace snapshot {

// Keys held together for a number of camera passes, as in "WL:30".
struct KeyHold {
  std::string keys;  // upper-case camera letters
  uint32_t passes = 0;
};

constexpr uint32_t DefaultFramesPerSecond = 30;
// The most frames a video may have: as many as a frame count of 32 bits holds.
constexpr uint64_t MaxVideoFrames = 4294967295;

struct SnapshotOptions : cli::CommonOptions {
  LayoutChoice layout;
  std::string out;  // "-": standard output
  cli::ImageSize size{800, 600};
  std::optional<std::array<float, 3>> offset;  // none: the City's start values
  std::optional<std::array<float, 3>> angles;
  // The pilot's camera this many seconds into its flight, in place of
  // offset and angles.
  std::optional<double> flightTime;
  // The angles the `frames` frames are drawn with; none: those of the
  // picture. The picture's centre point shows the view of the frame before.
  std::optional<std::array<float, 3>> anglesBefore;
  std::vector<KeyHold> keys;
  uint32_t frames = 0;
  std::optional<float> progress;  // set: the progress screen, not a frame
  RendererKind renderer = DefaultRenderer;

  // A video instead of a picture: its path, "-" for standard output;
  // empty for a picture.
  std::string video;
  double seconds = 0.0;  // the video's length, given with --video
  uint32_t fps = DefaultFramesPerSecond;
  bool lossless = false;
  bool quiet = false;  // no progress line
};

// The frames a video of these options has: its seconds at its rate, to
// the nearest frame.
uint64_t videoFrames(const SnapshotOptions& options);

// The twelve letters the camera reads.
extern const char CameraKeys[];

// The --out that means standard output.
extern const char StandardOutputName[];

// Every option city-snapshot takes: what it parses and what --help lists.
const cli::OptionTable<SnapshotOptions>& snapshotOptionTable();

// Throws cli::UsageError for anything it cannot take: unknown options,
// malformed values, neither --out nor --video or both (unless --help or
// --version), an --out not ending in .png (in any letter case) other than
// "-", a --video not ending in .mp4 or .webm, --flight-time beside
// --offset or --angles (the pilot places the camera), camera or frame
// options beside --progress, which draws no camera, the options of a
// picture's frames beside --video and those of a video without it.
SnapshotOptions parseSnapshotOptions(int argc, const char* const* argv);

// "W:30,L:450" or "WL:30": letters held together, then their pass count.
std::vector<KeyHold> parseKeyHolds(const std::string& option, const std::string& text);

// The text --help prints.
std::string usageText();

}  // namespace snapshot
