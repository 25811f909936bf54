// The screenshot key's side in memory (the file name, the city-snapshot
// command and its floats read back by the tool's own parser) and in a real
// offscreen GL context: the frame just drawn saved as a PNG that decodes to
// the pixels drawn, under the first free name, nothing overwritten, and the
// GL state as it was.
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "render/frame.h"
#include "render/gl_api.h"
#include "support/files.h"
#include "support/gl_context.h"
#include "support/png_reader.h"
#include "support/probes.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Seed = 7;
constexpr int32_t Width = 64;
constexpr int32_t Height = 48;

// The word that follows `option` in the command line.
std::string valueOf(const std::string& command, const std::string& option) {
  const std::string::size_type at = command.find(" " + option + " ");
  if (at == std::string::npos) return {};
  const std::string::size_type start = at + option.size() + 2;
  return command.substr(start, command.find(' ', start) - start);
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ScreenshotName, NamesTheSeedAndTheNumber) {
  EXPECT_EQ(screenshotName(4294967295u, 1), "opengl-sample-4294967295-1.png");
  EXPECT_EQ(screenshotName(0, 12), "opengl-sample-0-12.png");
}

TEST(SnapshotCommand, AsksForTheSeedSizeCameraAndFramesBefore) {
  FrameRecipe frame;
  frame.seed = 1767225600;
  frame.width = 798;
  frame.height = 575;
  frame.framesBefore = 41;
  EXPECT_EQ(snapshotCommand(frame, "city-snapshot", "out.png"),
            "city-snapshot --seed 1767225600 --size 798x575 --offset 20,20,-300 --angles 0,0,0 "
            "--frames 1 --out out.png");
  frame.anglesBefore = std::array<float, 3>{-0.2f, 0, 0};
  EXPECT_EQ(snapshotCommand(frame, "'/opt/my city/city-snapshot'", "out.png"),
            "'/opt/my city/city-snapshot' --seed 1767225600 --size 798x575 --offset 20,20,-300 "
            "--angles 0,0,0 --frames 1 --angles-before -0.200000003,0,0 --out out.png");
  frame.layoutArguments = " --avenues 12 --rings 19";
  EXPECT_EQ(snapshotCommand(frame, "city-snapshot", "out.png"),
            "city-snapshot --seed 1767225600 --avenues 12 --rings 19 --size 798x575 --offset "
            "20,20,-300 --angles 0,0,0 --frames 1 --angles-before -0.200000003,0,0 --out out.png");
}

// The default renderer goes unnamed, so the command is the one it always was.
TEST(SnapshotCommand, NamesTheRendererWhenItIsNotTheDefault) {
  FrameRecipe frame;
  frame.seed = 7;
  frame.width = 800;
  frame.height = 600;
  frame.framesBefore = 2;
  EXPECT_EQ(snapshotCommand(frame, "city-snapshot", "out.png").find("--renderer"), std::string::npos);
  frame.renderer = RendererKind::Retained;
  EXPECT_EQ(snapshotCommand(frame, "city-snapshot", "out.png"),
            "city-snapshot --seed 7 --size 800x600 --offset 20,20,-300 --angles 0,0,0 --frames 1 "
            "--renderer retained --out out.png");
}

// However long the flight, the command asks for the fewest frames that give
// its picture: none stays none, any other count is one.
TEST(SnapshotCommand, AsksForTheFewestFramesThatGiveThePicture) {
  const uint64_t cases[][2] = {{0, 0}, {1, 1}, {2, 1}, {3850, 1}, {4294967296u, 1}, {UINT64_MAX, 1}};
  for (const auto& c : cases) EXPECT_EQ(framesThatShow(c[0]), c[1]) << c[0];
}

// The autopilot's camera is asked for by its moment of the flight, printed
// so that it reads back as the very same double.
TEST(SnapshotCommand, AsksForTheAutopilotsCameraByItsFlightTime) {
  FrameRecipe frame;
  frame.seed = 7;
  frame.width = 800;
  frame.height = 600;
  frame.framesBefore = 900;
  frame.flightTime = 12.5;
  frame.camera.offsetX = 99.0f;  // the pilot's, which the time gives again
  frame.anglesBefore = std::array<float, 3>{-80.25f, 0, 91.5f};
  EXPECT_EQ(snapshotCommand(frame, "city-snapshot", "out.png"),
            "city-snapshot --seed 7 --size 800x600 --flight-time 12.5 --frames 1 "
            "--angles-before -80.25,0,91.5 --out out.png");
  for (double seconds : {0.1, 1.0 / 3.0, 86400.000001, 5e-324, 1e300}) {
    frame.flightTime = seconds;
    const std::string command = snapshotCommand(frame, "city-snapshot", "x.png");
    EXPECT_EQ(cli::parseNumber("--flight-time", valueOf(command, "--flight-time")), seconds) << command;
  }
}

// The city-snapshot of the demo's own build or install, in a tree laid out
// as either, against what PATH finds.
class SnapshotProgram : public ::testing::Test {
 protected:
  fs::path program(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }
  test_support::ScratchFolder scratch{"snapshot-program"};
  const fs::path tree = scratch.path();
};

TEST_F(SnapshotProgram, IsTheNameWherePathFindsThatOneElseItsPath) {
  const fs::path installedDemo = program(tree / "usr/bin/opengl-sample");
  const fs::path installed = program(tree / "usr/bin/city-snapshot");
  const fs::path builtDemo = program(tree / "build/src/app/opengl-sample");
  const fs::path built = program(tree / "build/src/app" / SAMPLE_SNAPSHOT_FROM_DEMO);
  const fs::path spaced = program(tree / "my demo/opengl-sample");
  program(tree / "my demo/city-snapshot");
  const fs::path lone = program(tree / "alone/opengl-sample");
  const std::string other = (tree / "other").string();
  program(other + "/city-snapshot");
  const std::string bin = installed.parent_path().string();
  const struct {
    fs::path demo;
    std::string path;
    std::string word;
  } cases[] = {
      {installedDemo, "/nowhere:" + bin, "city-snapshot"},
      {installedDemo, other + ":" + bin, installed.string()},
      {installedDemo, "", installed.string()},
      {builtDemo, bin, fs::path(built).lexically_normal().string()},
      {builtDemo, built.parent_path().lexically_normal().string(), "city-snapshot"},
      // A relative entry finds a program only from one folder.
      {builtDemo, ".", fs::path(built).lexically_normal().string()},
      {spaced, "", "'" + (tree / "my demo/city-snapshot").string() + "'"},
      {lone, bin, "city-snapshot"},
  };
  for (const auto& c : cases) EXPECT_EQ(snapshotProgram(c.demo, c.path), c.word) << c.demo << " PATH=" << c.path;
}

// Each camera's floats, printed and read back by city-snapshot's parser,
// are the very same floats.
TEST(SnapshotCommand, ItsFloatsReadBackAsTheSameFloats) {
  const float awkward[][3] = {
      {0.1f, -0.2f, 12.9999924f},
      {-0.0f, 1e-7f, -3.4e38f},
      {std::nextafter(1.0f, 2.0f), std::nextafter(-300.0f, 0.0f), 16777217.0f},
      {std::numeric_limits<float>::denorm_min(), 1.17549435e-38f, 123456.789f},
  };
  for (const auto& values : awkward) {
    FrameRecipe frame;
    frame.camera.offsetX = values[0];
    frame.camera.offsetY = values[1];
    frame.camera.offsetZ = values[2];
    frame.camera.angleX = values[2];
    frame.camera.angleY = values[0];
    frame.camera.angleZ = values[1];
    frame.anglesBefore = std::array<float, 3>{values[1], values[2], values[0]};
    const std::string command = snapshotCommand(frame, "city-snapshot", "x.png");
    const std::array<float, 3> offset = cli::parseTriple("--offset", valueOf(command, "--offset"));
    const std::array<float, 3> angles = cli::parseTriple("--angles", valueOf(command, "--angles"));
    const std::array<float, 3> before =
        cli::parseTriple("--angles-before", valueOf(command, "--angles-before"));
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(sameBits(offset[i], values[i])) << command;
      EXPECT_TRUE(sameBits(angles[i], values[(i + 2) % 3])) << command;
      EXPECT_TRUE(sameBits(before[i], values[(i + 1) % 3])) << command;
    }
  }
}

// The test runs in a scratch folder, as the demo does in the user's.
class ScreenshotsInGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    // Four quadrants of different colours: a picture turned or mirrored
    // would not match.
    glEnable(GL_SCISSOR_TEST);
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int q = 0; q < 4; ++q) {
      glScissor((q % 2) * Width / 2, (q / 2) * Height / 2, Width / 2, Height / 2);
      glClearColor(colours[q][0], colours[q][1], colours[q][2], 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  void TearDown() override { EXPECT_EQ(chdir(folderBefore.c_str()), 0); }

  // Asks, then hands over the frame drawn; what went to stdout and stderr.
  void save(Screenshots& screenshots, const Camera& camera = {}, uint64_t framesBefore = 0) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    screenshots.ask();
    screenshots.frameDrawn(camera, framesBefore);
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const fs::path folderBefore = fs::current_path();
  test_support::ScratchFolder scratch{"screenshot-test"};
  test_support::GlContext context{Width, Height};
  std::string out;
  std::string err;
};

TEST_F(ScreenshotsInGl, TheFrameDrawnIsSavedAsItWasDrawnAndNamedOnStdout) {
  const test_support::Pixels drawn = test_support::readPixels(GL_BACK);
  Screenshots screenshots(Seed, "city-snapshot");
  Camera camera;
  camera.angleY = 0.2f;
  save(screenshots, camera, 5);

  EXPECT_EQ(err, "");
  EXPECT_EQ(out,
            "opengl-sample-7-1.png\n"
            "city-snapshot --seed 7 --size 64x48 --offset 20,20,-300 --angles 0,0.200000003,0 "
            "--frames 1 --out opengl-sample-7-1-snapshot.png\n");
  const DecodedPng png = readPng("opengl-sample-7-1.png");
  ASSERT_TRUE(png.ok) << png.message;
  ASSERT_EQ(png.width, Width);
  ASSERT_EQ(png.height, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const test_support::Rgba pixel = drawn.at(x, y);
      const uint8_t* saved = png.pixel(x, y);
      ASSERT_EQ((std::vector<int>{saved[0], saved[1], saved[2]}),
                (std::vector<int>{pixel.r, pixel.g, pixel.b}))
          << "at " << x << ", " << y;
    }
}

// The frame saved shows the view of the frame before it in its centre
// point: the command names that frame's angles when they differ.
TEST_F(ScreenshotsInGl, TheCommandNamesTheAnglesOfTheFrameBeforeWhereTheyDiffer) {
  Screenshots screenshots(Seed, "city-snapshot");
  Camera camera;
  save(screenshots, camera, 0);
  EXPECT_EQ(out.find("--angles-before"), std::string::npos) << "no frame came before";
  save(screenshots, camera, 1);
  EXPECT_EQ(out.find("--angles-before"), std::string::npos) << "the same angles";
  camera.angleX = 0.2f;
  camera.angleZ = -0.2f;
  save(screenshots, camera, 2);
  EXPECT_NE(out.find(" --frames 1 --angles-before 0,0,0 --out "), std::string::npos) << out;
  camera.offsetY = 18;
  save(screenshots, camera, 3);
  EXPECT_EQ(out.find("--angles-before"), std::string::npos) << "only the offset moved";
}

TEST_F(ScreenshotsInGl, ItLeavesThePixelStoreAsItWas) {
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  Screenshots screenshots(Seed, "city-snapshot");
  save(screenshots);
  GLint alignment = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenshotsInGl, NothingIsSavedUnlessAskedForAndOnlyOncePerAsking) {
  Screenshots screenshots(Seed, "city-snapshot");
  ::testing::internal::CaptureStdout();
  screenshots.frameDrawn({}, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(files().empty());

  save(screenshots);
  ::testing::internal::CaptureStdout();
  screenshots.frameDrawn({}, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(files(), std::vector<std::string>{"opengl-sample-7-1.png"});
}

TEST_F(ScreenshotsInGl, EachTakesTheFirstFreeNumberAndNoFileIsTouched) {
  { std::ofstream("opengl-sample-7-2.png") << "mine"; }
  // A link that names nothing is a name taken too: nothing is made through it.
  fs::create_symlink("nowhere.png", "opengl-sample-7-4.png");
  Screenshots screenshots(Seed, "city-snapshot");
  for (const char* expected :
       {"opengl-sample-7-1.png\n", "opengl-sample-7-3.png\n", "opengl-sample-7-5.png\n"}) {
    save(screenshots);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), expected);
  }
  EXPECT_EQ(test_support::fileContents("opengl-sample-7-2.png"), "mine");
  EXPECT_TRUE(fs::is_symlink("opengl-sample-7-4.png"));
  EXPECT_EQ(files(), (std::vector<std::string>{"opengl-sample-7-1.png", "opengl-sample-7-2.png",
                                               "opengl-sample-7-3.png", "opengl-sample-7-4.png",
                                               "opengl-sample-7-5.png"}));
}

TEST_F(ScreenshotsInGl, AFolderThatCannotTakeTheFileGivesOneLineAndTheRunGoesOn) {
  // The current folder is gone: no file can be made in it.
  ASSERT_EQ(rmdir(scratch.path().c_str()), 0);
  Screenshots screenshots(Seed, "city-snapshot");
  save(screenshots);
  EXPECT_EQ(out, "");
  // One line, whatever reason the system gives.
  const std::string line = "opengl-sample: screenshot: cannot write 'opengl-sample-7-1.png': ";
  EXPECT_EQ(err.rfind(line, 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  fs::create_directory(scratch.path());
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  save(screenshots);
  EXPECT_EQ(out.substr(0, out.find('\n')), "opengl-sample-7-1.png");
}

}  // namespace
