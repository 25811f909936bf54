// city-snapshot as a user runs it: a separate process with no display
// server, judged by its exit code, its messages and the files it leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "flight/pilot.h"
#include "support/colour_probe.h"
#include "support/laid_out_city.h"
#include "support/layout_pin.h"
#include "support/png_reader.h"
#include "support/files.h"
#include "support/process.h"
#include "support/seed_line.h"

namespace {

namespace fs = std::filesystem;

using test_support::fileContents;
using ToolRun = test_support::ProcessRun;

// Compared as a whole, so that a failure does not print two PNGs.
bool sameBytes(const fs::path& first, const fs::path& second) {
  return fileContents(first) == fileContents(second);
}

class SnapshotTool : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder); }

  // Runs the tool as a user runs it, with no display server.
  ToolRun runTool(const std::vector<std::string>& arguments) const {
    return test_support::runToEnd({SNAPSHOT_TOOL, arguments, test_support::withoutDisplay()});
  }

  std::string picture(const std::string& name) const { return (folder / name).string(); }

  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  test_support::ScratchFolder scratch{"city-snapshot"};
  const fs::path folder = scratch.path() / "pictures";
};

// The clear colour of a frame, as 8-bit channels.
bool isSky(const uint8_t* rgb) {
  static const test_support::Rgb sky = test_support::skyColour();
  return test_support::near({rgb[0], rgb[1], rgb[2]}, sky, test_support::FlatTolerance);
}

bool isBlack(const uint8_t* rgb) { return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0; }

// A view from outside the city (800 from its centre, 40 above the ground),
// looking along +y across it: whatever the seed, the middle of the picture
// runs through rows of buildings, every one at least 64 high, while the
// corners look up into the sky or down past the ground, which is not drawn.
// (The start view is no use here: buildings reach into its corners.)
const std::vector<std::string> AcrossTheCity = {"--offset", "0,800,-40", "--angles", "-90,0,0"};

std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TEST_F(SnapshotTool, SameSeedAndCameraGiveTheSameBytes) {
  std::vector<std::string> common = {"--seed", "7", "--size", "160x120", "--frames", "2"};
  ToolRun first = runTool(with(with(common, AcrossTheCity), {"--out", picture("first.png")}));
  ToolRun second = runTool(with(with(common, AcrossTheCity), {"--out", picture("second.png")}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_GT(fs::file_size(picture("first.png")), 100u);
  EXPECT_TRUE(sameBytes(picture("first.png"), picture("second.png")));
  ToolRun otherSeed = runTool(with(with({"--seed", "8", "--size", "160x120", "--frames", "2"}, AcrossTheCity),
                           {"--out", picture("other.png")}));
  ASSERT_EQ(otherSeed.exitCode, 0) << otherSeed.err;
  EXPECT_FALSE(sameBytes(picture("first.png"), picture("other.png")));
}

// The tool as a user runs it, either renderer: a frame after others, the
// same bytes from both (the renderers' frames and progress screens are
// compared in depth by the renderers' own tests).
TEST_F(SnapshotTool, TheRetainedRendererWritesTheSameBytes) {
  const std::vector<std::string> frame =
      with({"--seed", "7", "--size", "160x120", "--frames", "2", "--angles-before", "-80,0,5"}, AcrossTheCity);
  ToolRun first = runTool(with(frame, {"--out", picture("immediate.png")}));
  ToolRun second = runTool(with(frame, {"--renderer", "retained", "--out", picture("retained.png")}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_TRUE(sameBytes(picture("immediate.png"), picture("retained.png")));
}

TEST_F(SnapshotTool, ThePictureHasTheRequestedSizeSkyInTheCornersAndBuildingsInTheMiddle) {
  // An odd width: rows of 3 x 161 bytes are not 4-byte aligned.
  ToolRun result = runTool(with({"--seed", "11", "--size", "161x121", "--out", picture("city.png")},
                        AcrossTheCity));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  DecodedPng png = readPng(picture("city.png"));
  ASSERT_TRUE(png.ok) << png.message;
  ASSERT_EQ(png.width, 161);
  ASSERT_EQ(png.height, 121);
  for (int y : {0, png.height - 1}) {
    for (int x : {0, png.width - 1}) EXPECT_TRUE(isSky(png.pixel(x, y))) << x << "," << y;
  }
  int covered = 0;
  for (int y = png.height / 2 - 3; y <= png.height / 2 + 3; ++y) {
    for (int x = png.width / 2 - 3; x <= png.width / 2 + 3; ++x) covered += isSky(png.pixel(x, y)) ? 0 : 1;
  }
  EXPECT_EQ(covered, 7 * 7);
}

TEST_F(SnapshotTool, KeysMoveTheCameraAsThatManyPassesOfTheDemo) {
  // 30 passes of W take offsetY from 20 to -40; 450 of J add -0.2 to
  // angleX 450 times, each sum rounded to float as the camera does.
  float angleX = 0.0f;
  for (int pass = 0; pass < 450; ++pass) angleX = static_cast<float>(angleX - 0.2);
  char angles[64];
  std::snprintf(angles, sizeof angles, "%.9g,0,0", angleX);
  std::vector<std::string> common = {"--seed", "5", "--size", "120x90"};
  ToolRun byKeys = runTool(with(common, {"--keys", "W:30,J:450", "--offset", "20,20,-40",
                                 "--out", picture("keys.png")}));
  ToolRun byValues = runTool(with(common, {"--offset", "20,-40,-40", "--angles", angles,
                                   "--out", picture("values.png")}));
  ASSERT_EQ(byKeys.exitCode, 0) << byKeys.err;
  ASSERT_EQ(byValues.exitCode, 0) << byValues.err;
  EXPECT_TRUE(sameBytes(picture("keys.png"), picture("values.png")));
  // Held together, W and S cancel.
  ToolRun cancelled = runTool(with(common, {"--keys", "WS:30,J:450", "--offset", "20,20,-40",
                                    "--out", picture("cancelled.png")}));
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_FALSE(sameBytes(picture("keys.png"), picture("cancelled.png")));
}

// Nine significant digits tell every float apart.
std::string triple(float x, float y, float z) {
  char text[96];
  std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g", x, y, z);
  return text;
}

TEST_F(SnapshotTool, AFlightTimeDrawsThePilotsCameraOfThatMoment) {
  // 42.5 s in, among the buildings of seed 5's round.
  const Camera pilots = Pilot(*test_support::laidOutCity(5)).cameraAt(42.5);
  std::vector<std::string> common = {"--seed", "5", "--size", "120x90", "--frames", "1"};
  ToolRun byTime = runTool(with(common, {"--flight-time", "42.5", "--out", picture("time.png")}));
  ToolRun byCamera = runTool(with(common, {"--offset", triple(pilots.offsetX, pilots.offsetY, pilots.offsetZ),
                                    "--angles", triple(pilots.angleX, pilots.angleY, pilots.angleZ),
                                    "--out", picture("camera.png")}));
  ASSERT_EQ(byTime.exitCode, 0) << byTime.err;
  ASSERT_EQ(byCamera.exitCode, 0) << byCamera.err;
  EXPECT_TRUE(sameBytes(picture("time.png"), picture("camera.png")));
  // The flight starts at the start view.
  ToolRun atStart = runTool(with(common, {"--flight-time", "0", "--out", picture("start.png")}));
  ToolRun plain = runTool(with(common, {"--out", picture("plain.png")}));
  ASSERT_EQ(atStart.exitCode, 0) << atStart.err;
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_TRUE(sameBytes(picture("start.png"), picture("plain.png")));
  EXPECT_FALSE(sameBytes(picture("start.png"), picture("time.png")));
}

TEST_F(SnapshotTool, TheProgressScreenAtOneHalfFillsTheBarToTheMiddle) {
  // The bar shows the textures of the surface made at the half, which is
  // seed 3's under the layout this test was written for.
  ASSERT_TRUE(test_support::hasPinnedLayout(LayoutParams{}));
  ToolRun result = runTool({"--seed", "3", "--size", "200x100", "--progress", "0.5", "--out",
                    picture("progress.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  DecodedPng png = readPng(picture("progress.png"));
  ASSERT_TRUE(png.ok) << png.message;
  // Black all round the outline, black in the empty right half of the bar,
  // texture in its left half. Bar: x from -0.8 to 0 (pixels 20 to 100).
  EXPECT_TRUE(isBlack(png.pixel(0, 0)));
  EXPECT_TRUE(isBlack(png.pixel(199, 99)));
  EXPECT_TRUE(isBlack(png.pixel(100, 10)));
  int lit = 0;
  for (int x = 24; x < 96; ++x) lit += isBlack(png.pixel(x, 50)) ? 0 : 1;
  EXPECT_GT(lit, 36);
  for (int x = 104; x < 176; ++x) EXPECT_TRUE(isBlack(png.pixel(x, 50))) << x;
}

TEST_F(SnapshotTool, WithoutASeedItPrintsTheOneThatMakesThePictureAgain) {
  ToolRun fromClock = runTool({"--size", "64x48", "--out", picture("fromClock.png")});
  ASSERT_EQ(fromClock.exitCode, 0) << fromClock.err;
  std::istringstream printed(fromClock.out);
  std::string word;
  uint32_t seed = 0;
  printed >> word >> seed;
  ASSERT_EQ(word, "seed") << fromClock.out;
  ToolRun again = runTool({"--seed", std::to_string(seed), "--size", "64x48", "--out", picture("again.png")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_TRUE(sameBytes(picture("fromClock.png"), picture("again.png")));
}

// With another layout the printed line carries it, and the seed and those
// options make the same picture again; it is not the default city's.
TEST_F(SnapshotTool, AnotherLayoutIsPrintedBesideTheSeed) {
  ToolRun fromClock = runTool({"--rings", "1", "--size", "64x48", "--out", picture("clock.png")});
  ASSERT_EQ(fromClock.exitCode, 0) << fromClock.err;
  const test_support::SeedLine line = test_support::seedLineOf(fromClock.out);
  ASSERT_TRUE(line.found) << fromClock.out;
  EXPECT_EQ(line.rest, " --rings 1");
  const std::string seedText = std::to_string(line.seed);
  ToolRun again = runTool({"--seed", seedText, "--rings", "1", "--size", "64x48", "--out",
                           picture("again.png")});
  ToolRun defaults = runTool({"--seed", seedText, "--size", "64x48", "--out", picture("default.png")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
  EXPECT_TRUE(sameBytes(picture("clock.png"), picture("again.png")));
  EXPECT_FALSE(sameBytes(picture("clock.png"), picture("default.png")));
}

TEST_F(SnapshotTool, BadInputExitsWithTwoAndOneLineAndWritesNothing) {
  fs::create_directory(folder / "sub.png");
  const std::string out = picture("city.png");
  const std::string missingFolder = (folder / "none" / "city.png").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--out", out, "--zoom", "2"}, "unknown option --zoom (see --help)"},
      {{"--out", out, "--seed", "12ab"}, "--seed: '12ab' is not a whole number from 0 to 4294967295"},
      {{"--out", out, "--avenues", "33"}, "--avenues: '33' is not a whole number from 6 to 32"},
      {{"--out", out, "--rings", "0"}, "--rings: '0' is not a whole number from 1 to 24"},
      {{"--out", out, "--frames", "-3"}, "--frames: '-3' is not a whole number from 0 to 4294967295"},
      {{"--out", out, "--offset", "1,2,three"}, "--offset: '1,2,three' is not three numbers X,Y,Z"},
      {{"--out", out, "--size", "800by600"},
       "--size: '800by600' is not a size WxH from 1x1 to 16384x16384"},
      {{"--out", out, "--size", "0x0"}, "--size: '0x0' is not a size WxH from 1x1 to 16384x16384"},
      {{"--out", out, "--size", "16384x16385"},
       "--size: '16384x16385' is not a size WxH from 1x1 to 16384x16384"},
      {{"--seed", "1"}, "--out FILE.png or --video FILE is required (see --help)"},
      {{"--out", missingFolder}, "cannot write '" + missingFolder + "': No such file or directory"},
      {{"--out", picture("sub.png")}, "cannot write '" + picture("sub.png") + "': it is a folder"},
      {{"--out", "--frames", "3"}, "--out: a value must follow, not the option '--frames'"},
      {{"--bogus", "--out", out}, "unknown option --bogus (see --help)"},
      {{"--out", picture("city.jpg")}, "--out: '" + picture("city.jpg") + "' does not end in .png (PNG is the only form)"},
      {{"--out", out, "--offset", "1e-400,0,0"}, "--offset: '1e-400' is out of range"},
      {{"-h=1"}, "'-h=1' is not an option (options start with --)"},
  };
  for (const Case& c : cases) {
    ToolRun result = runTool(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.err, "city-snapshot: " + c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"sub.png"});
}

TEST_F(SnapshotTool, HelpExplainsAndWritesNothing) {
  for (const char* help : {"--help", "-h"}) {
    ToolRun result = runTool({help});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("usage: city-snapshot --out FILE.png", 0), 0u) << help;
    EXPECT_NE(result.out.find("Exit codes: 0 done; 1 the output could not be written; 2 bad input"),
              std::string::npos);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_TRUE(filesInFolder().empty());
}

}  // namespace
