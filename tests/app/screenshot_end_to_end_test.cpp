// The screenshot key on the real binary under Xvfb: fly with held camera
// keys, press F12 (while flying, then at rest), run each city-snapshot
// command the demo prints as printed, by the shell in another folder, and
// the tool's PNG is the demo's, byte for byte:
// the frame drawn by llvmpipe in a GLX window is the one it draws in an EGL
// pbuffer offscreen.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "support/centre_marker.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/screenshot_key.h"

namespace {

namespace fs = std::filesystem;

// X's pointer buttons: the left one, and a notch of the wheel up.
constexpr unsigned Button1 = 1;
constexpr unsigned WheelUp = 4;

// A watchdog against a hang, not a measurement.
constexpr std::chrono::seconds MoveLimit{60};

// Where the demo runs: its window on a usual screen, or fullscreen on a
// desktop wider than 8192 pixels (city-snapshot once took no larger size);
// and a city of another layout, which the printed command must carry.
struct Desktop {
  const char* name;
  const char* screen;
  std::vector<std::string> arguments;
};
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }
const Desktop Desktops[] = {{"Window", "1024x768x24", {}},
                            {"FullscreenWiderThan8192", "9000x1200x24", {"--fullscreen"}},
                            {"WindowRetainedRenderer", "1024x768x24", {"--renderer", "retained"}},
                            {"AnotherLayout", "1024x768x24", {"--avenues", "7", "--rings", "1"}}};

// Whether the run was asked for the retained renderer.
bool retainedRenderer(const Desktop& desktop) {
  const std::vector<std::string>& words = desktop.arguments;
  return std::find(words.begin(), words.end(), "retained") != words.end();
}

// The demo under Xvfb in a scratch folder of its own, where F12 saves, with
// its window focused.
class Session {
 public:
  Session(const char* screen, std::vector<std::string> arguments) : x(screen) {
    test_support::DemoLaunch launch;
    launch.arguments = std::move(arguments);
    launch.workingDirectory = scratch.path().string();
    x.start(launch);
  }

  ::testing::AssertionResult flying() {
    ::testing::AssertionResult window = x.waitForWindow();
    if (!window) return window;
    driver.focusWindow();
    driver.sync();
    return x.waitForFlight();
  }

  void tap(unsigned long keysym) { test_support::tapKey(driver, keysym); }

  // F12, and the two lines it prints: the file's name, then the command.
  std::vector<std::string> screenshot() {
    const std::optional<test_support::PrintedScreenshot> printed = test_support::pressScreenshotKey(x);
    if (!printed) return {};
    return {printed->file, printed->command};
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
    return test_support::snapshotMatches(test_support::PrintedScreenshot{printed[0], printed[1]},
                                         scratch.path(), scratch.path() / "elsewhere",
                                         SNAPSHOT_TOOL);
  }

  test_support::ScratchFolder scratch{"screenshot-e2e"};
  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
};

class ScreenshotOnXvfb : public ::testing::TestWithParam<Desktop> {
 protected:
  Session session{GetParam().screen, GetParam().arguments};
  test_support::DemoUnderXvfb& x = session.x;
  test_support::XDriver& driver = session.driver;
};

TEST_P(ScreenshotOnXvfb, TheSnapshotCommandPrintedMakesTheSamePngByteForByte) {
  ASSERT_TRUE(session.flying());
  // Forward, down, and turning about all three axes at once, until the
  // picture has moved on.
  const std::vector<uint32_t> start = driver.capture().rgb;
  const std::vector<unsigned long> flight = {XK_w, XK_f, XK_i, XK_l, XK_u};
  session.hold(flight, true);
  EXPECT_TRUE(test_support::pollUntil([&] { return driver.capture().rgb != start; }, MoveLimit))
      << "the picture did not change within " << test_support::describe(MoveLimit)
      << " of holding W, F, I, L and U";
  const std::vector<std::string> flying = session.screenshot();
  session.hold(flight, false);
  const std::vector<std::string> atRest = session.screenshot();
  driver.requestClose();
  driver.sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");

  ASSERT_EQ(flying.size(), 2u) << x.demo().standardOutput();
  ASSERT_EQ(atRest.size(), 2u) << x.demo().standardOutput();
  EXPECT_TRUE(session.snapshotMatches(flying));
  EXPECT_TRUE(session.snapshotMatches(atRest));
  // Both saved side by side, the first not overwritten by the second.
  EXPECT_NE(flying[0], atRest[0]);
  // Saved while turning: the frame before had other angles.
  EXPECT_NE(flying[1].find("--angles-before "), std::string::npos) << flying[1];
  EXPECT_EQ(atRest[1].find("--angles-before "), std::string::npos) << atRest[1];
  // The renderer is named where it is not the default, and city-snapshot's
  // own renderer drew the bytes compared.
  for (const std::string& command : {flying[1], atRest[1]})
    EXPECT_EQ(command.find(" --renderer retained ") != std::string::npos, retainedRenderer(GetParam())) << command;
}

// The numbers that follow `name` in a printed command: "--angles -18,-22.5,0".
std::vector<double> numbersAfter(const std::vector<std::string>& words, const std::string& name) {
  std::vector<double> numbers;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != name) continue;
    std::istringstream list(words[i + 1]);
    for (std::string number; std::getline(list, number, ',');) numbers.push_back(std::stod(number));
  }
  return numbers;
}

// Where the frame draws the city's centre, the world's origin: moved by the
// offsets, turned about z, y and x (glRotatef's degrees), through the square
// 90-degree frustum stretched over the client area; pixels from the top left.
test_support::MarkerPoint whereTheCentreIsDrawn(const std::vector<double>& angles,
                                                const std::vector<double>& offset, int width,
                                                int height) {
  double x = offset[0], y = offset[1], z = offset[2];
  // a' = a cos t - b sin t, b' = a sin t + b cos t
  const auto turn = [](double& a, double& b, double degrees) {
    const double t = degrees * M_PI / 180.0;
    const double a0 = a;
    a = a0 * std::cos(t) - b * std::sin(t);
    b = a0 * std::sin(t) + b * std::cos(t);
  };
  turn(x, y, angles[2]);
  turn(z, x, angles[1]);
  turn(y, z, angles[0]);
  return {(x / -z + 1.0) / 2.0 * width, (1.0 - y / -z) / 2.0 * height};
}

// A left drag through the X server (100 pixels right, then 60 down, of the
// 800 x 600 window) turns the view by 22.5 and 18 degrees, the scene
// following the pointer; three notches of the wheel up bring it 60 nearer.
// The window shows the centre where that camera draws it, F12's command
// names that camera and draws the frame byte for byte, and Esc ends the run
// as closing the window does.
TEST(ScreenshotAfterADrag, TheViewTurnsWithThePointerAndTheCommandPrintedDrawsItByteForByte) {
  Session session{"1024x768x24", {"--seed", "2026"}};
  ASSERT_TRUE(session.flying());
  test_support::XDriver& driver = session.driver;
  std::optional<test_support::MarkerPoint> start;
  ASSERT_TRUE(test_support::pollUntil(
      [&] { return (start = test_support::centreMarker(driver.capture())).has_value(); }, MoveLimit))
      << "no centre marker in the first frames";
  const test_support::MarkerPoint expectedStart =
      whereTheCentreIsDrawn({0, 0, 0}, {20, 20, -300}, MainWindowWidth, MainWindowHeight);
  EXPECT_NEAR(start->x, expectedStart.x, 1.0);
  EXPECT_NEAR(start->y, expectedStart.y, 1.0);

  driver.movePointer(400, 300);
  driver.sync();
  driver.pressButton(Button1);
  driver.movePointer(500, 300);
  driver.movePointer(500, 360);
  driver.releaseButton(Button1);
  for (int notch = 0; notch < 3; ++notch) {
    driver.pressButton(WheelUp);
    driver.releaseButton(WheelUp);
  }
  driver.sync();
  // F12 comes after them: its frame shows them all.
  const std::vector<std::string> printed = session.screenshot();
  ASSERT_EQ(printed.size(), 2u);
  const std::vector<std::string> words = test_support::wordsOf(printed[1]);
  const std::vector<double> angles = numbersAfter(words, "--angles");
  const std::vector<double> offset = numbersAfter(words, "--offset");
  ASSERT_EQ(angles.size(), 3u) << printed[1];
  ASSERT_EQ(offset.size(), 3u) << printed[1];
  EXPECT_NEAR(angles[0], -18.0, 1e-4) << printed[1];
  EXPECT_NEAR(angles[1], -22.5, 1e-4) << printed[1];
  EXPECT_EQ(angles[2], 0.0) << printed[1];
  EXPECT_EQ(offset, (std::vector<double>{20, 20, -240})) << printed[1];
  EXPECT_TRUE(session.snapshotMatches(printed));

  // At rest every frame is that one.
  const std::optional<test_support::MarkerPoint> turned =
      test_support::centreMarker(driver.capture());
  ASSERT_TRUE(turned) << "the centre marker is gone after the drag";
  const test_support::MarkerPoint expected =
      whereTheCentreIsDrawn(angles, offset, MainWindowWidth, MainWindowHeight);
  EXPECT_NEAR(turned->x, expected.x, 1.0);
  EXPECT_NEAR(turned->y, expected.y, 1.0);
  EXPECT_GT(turned->x, start->x + 100) << "the scene follows the pointer to the right";
  EXPECT_GT(turned->y, start->y + 50) << "and down";

  session.tap(XK_Escape);
  EXPECT_TRUE(session.x.endsWith(ExitClosed));
  EXPECT_EQ(session.x.demo().standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreenshotOnXvfb, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return info.param.name; });

}  // namespace
