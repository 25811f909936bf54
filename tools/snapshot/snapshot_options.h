#pragma once
// What city-snapshot is asked to draw, read from its command line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/option_table.h"

namespace snapshot {

// Keys held together for a number of camera passes, as in "WL:30".
struct KeyHold {
  std::string keys;  // upper-case camera letters
  uint32_t passes = 0;
};

struct SnapshotOptions : cli::CommonOptions {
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
};

// The twelve letters the camera reads.
extern const char CameraKeys[];

// The --out that means standard output.
extern const char StandardOutputName[];

// Every option city-snapshot takes: what it parses and what --help lists.
const cli::OptionTable<SnapshotOptions>& snapshotOptionTable();

// Throws cli::UsageError for anything it cannot take: unknown options,
// malformed values, a missing --out (unless --help or --version), an --out
// not ending in .png (in any letter case) other than "-", --flight-time
// beside --offset or --angles (the pilot places the camera), and camera or
// frame options beside --progress, which draws no camera.
SnapshotOptions parseSnapshotOptions(int argc, const char* const* argv);

// "W:30,L:450" or "WL:30": letters held together, then their pass count.
std::vector<KeyHold> parseKeyHolds(const std::string& option, const std::string& text);

// The text --help prints.
std::string usageText();

}  // namespace snapshot
