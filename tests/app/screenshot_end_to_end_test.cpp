// The screenshot key on the real binary under Xvfb: fly with held camera
// keys, press F12 (while flying, then at rest), run each city-snapshot
// command the demo prints as printed, by the shell in another folder, and
// the tool's PNG is the demo's, byte for byte:
// the frame drawn by llvmpipe in a GLX window is the one it draws in an EGL
// pbuffer offscreen.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using test_support::Command;
using test_support::Process;

// Watchdogs against a hang, not measurements.
constexpr std::chrono::seconds MoveLimit{60};
constexpr std::chrono::seconds OutputLimit{60};

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type space = line.find(' ', start);
    words.push_back(line.substr(start, space - start));
    if (space == std::string::npos) return words;
    start = space + 1;
  }
}

// Where the demo runs: its window on a usual screen, or fullscreen on a
// desktop wider than 8192 pixels (city-snapshot once took no larger size).
struct Desktop {
  const char* name;
  const char* screen;
  std::vector<std::string> arguments;
};
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }
const Desktop Desktops[] = {{"Window", "1024x768x24", {}},
                            {"FullscreenWiderThan8192", "9000x1200x24", {"--fullscreen"}}};

class ScreenshotOnXvfb : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    test_support::DemoLaunch launch;
    launch.arguments = GetParam().arguments;
    launch.workingDirectory = scratch.path().string();
    x.start(launch);
    ASSERT_TRUE(x.waitForWindow());
    driver.focusWindow();
    driver.sync();
  }

  void tap(unsigned long keysym) {
    driver.pressKey(driver.keycodeOf(keysym));
    driver.releaseKey(driver.keycodeOf(keysym));
    driver.sync();
  }

  // F12, and the two lines it prints: the file's name, then the command.
  std::vector<std::string> screenshot() {
    const size_t linesBefore = test_support::linesOf(x.demo().standardOutput()).size();
    tap(XK_F12);
    const auto printed = [&](const std::string& out) {
      return test_support::linesOf(out).size() >= linesBefore + 2;
    };
    if (!x.demo().waitForOutput(printed, OutputLimit)) {
      ADD_FAILURE() << "F12 printed no screenshot within " << test_support::describe(OutputLimit)
                    << "; " << x.said();
      return {};
    }
    const std::vector<std::string> lines = test_support::linesOf(x.demo().standardOutput());
    return {lines[linesBefore], lines[linesBefore + 1]};
  }

  void hold(const std::vector<unsigned long>& keysyms, bool down) {
    for (unsigned long keysym : keysyms) {
      if (down)
        driver.pressKey(driver.keycodeOf(keysym));
      else
        driver.releaseKey(driver.keycodeOf(keysym));
    }
    driver.sync();
  }

  // Runs the printed command as printed, by the shell, in a folder other
  // than the screenshot's; true when it started the city-snapshot this build
  // made (no other is on PATH) and its picture is the screenshot.
  ::testing::AssertionResult snapshotMatches(const std::vector<std::string>& printed) {
    if (printed.size() != 2) return ::testing::AssertionFailure() << "no screenshot printed";
    const std::vector<std::string> arguments = wordsOf(printed[1]);
    if (arguments.empty() || arguments[0] != SNAPSHOT_TOOL)
      return ::testing::AssertionFailure() << "not this build's city-snapshot: " << printed[1];
    const fs::path elsewhere = scratch.path() / "elsewhere";
    fs::create_directories(elsewhere);
    Command command{"/bin/sh", {"-c", printed[1]}, test_support::withoutDisplay()};
    command.workingDirectory = elsewhere.string();
    const test_support::ProcessRun run = test_support::runToEnd(command);
    if (run.exitCode != 0)
      return ::testing::AssertionFailure() << printed[1] << " failed: " << run.err;
    const std::string shot = test_support::fileContents(scratch.path() / printed[0]);
    const std::string again = test_support::fileContents(elsewhere / arguments.back());
    if (shot.empty() || shot != again)
      return ::testing::AssertionFailure()
             << printed[0] << " (" << shot.size() << " bytes) differs from what " << printed[1]
             << " wrote (" << again.size() << " bytes)";
    return ::testing::AssertionSuccess();
  }

  test_support::ScratchFolder scratch{"screenshot-e2e"};
  test_support::DemoUnderXvfb x{GetParam().screen};
  test_support::XDriver& driver = x.driver();
};

TEST_P(ScreenshotOnXvfb, TheSnapshotCommandPrintedMakesTheSamePngByteForByte) {
  ASSERT_TRUE(x.waitForFlight());
  // Forward, down, and turning about all three axes at once, until the
  // picture has moved on.
  const std::vector<uint32_t> start = driver.capture().rgb;
  const std::vector<unsigned long> flight = {XK_w, XK_f, XK_i, XK_l, XK_u};
  hold(flight, true);
  EXPECT_TRUE(test_support::pollUntil([&] { return driver.capture().rgb != start; }, MoveLimit))
      << "the picture did not change within " << test_support::describe(MoveLimit)
      << " of holding W, F, I, L and U";
  const std::vector<std::string> flying = screenshot();
  hold(flight, false);
  const std::vector<std::string> atRest = screenshot();
  driver.requestClose();
  driver.sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");

  ASSERT_EQ(flying.size(), 2u) << x.demo().standardOutput();
  ASSERT_EQ(atRest.size(), 2u) << x.demo().standardOutput();
  EXPECT_TRUE(snapshotMatches(flying));
  EXPECT_TRUE(snapshotMatches(atRest));
  // Both saved side by side, the first not overwritten by the second.
  EXPECT_NE(flying[0], atRest[0]);
  // Saved while turning: the frame before had other angles.
  EXPECT_NE(flying[1].find("--angles-before "), std::string::npos) << flying[1];
  EXPECT_EQ(atRest[1].find("--angles-before "), std::string::npos) << atRest[1];
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreenshotOnXvfb, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return info.param.name; });

}  // namespace
