// --fullscreen on a bare Xvfb, with no window manager to act on the
// fullscreen state: the window covers the screen from its corner, the
// frame is drawn for it, F12 saves what it shows and the printed command
// makes the same picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/process.h"

// Last: Xlib's macros (None, Bool, ...) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using test_support::Command;

// The screen of test_support::XvfbServer.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr std::chrono::seconds OutputLimit{60};

struct Placement {
  int x = -1, y = -1;
};

// Where the window's client area starts on the screen, as the server has it.
Placement placementOf(const std::string& display, unsigned long window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return {};
  Placement placement;
  ::Window child = 0;
  XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &placement.x,
                        &placement.y, &child);
  XCloseDisplay(connection);
  return placement;
}

// The picture as 0xRRGGBB, rows from the top, as the X server's.
std::vector<uint32_t> coloursOf(const DecodedPng& png) {
  std::vector<uint32_t> colours;
  for (size_t i = 0; i + 2 < png.rgb.size(); i += 3)
    colours.push_back((uint32_t{png.rgb[i]} << 16) | (uint32_t{png.rgb[i + 1]} << 8) |
                      png.rgb[i + 2]);
  return colours;
}

TEST(FullscreenWithoutWindowManager, TheWindowCoversTheScreenAndF12SavesWhatItShows) {
  test_support::ScratchFolder scratch{"fullscreen"};
  test_support::DemoUnderXvfb x;
  test_support::DemoLaunch launch;
  launch.arguments = {"--fullscreen", "--seed", "5"};
  launch.workingDirectory = scratch.path().string();
  x.start(launch);
  ASSERT_TRUE(x.waitForFlight());

  int width = 0, height = 0;
  x.driver().clientSize(width, height);
  EXPECT_EQ(width, ScreenWidth);
  EXPECT_EQ(height, ScreenHeight);
  const Placement placement = placementOf(x.display(), x.driver().windowId());
  EXPECT_EQ(placement.x, 0);
  EXPECT_EQ(placement.y, 0);

  x.driver().pressKey(x.driver().keycodeOf(XK_F12));
  x.driver().releaseKey(x.driver().keycodeOf(XK_F12));
  x.driver().sync();
  // The seed's line, then the screenshot's name and command.
  const auto printed = [](const std::string& out) { return test_support::linesOf(out).size() >= 3; };
  ASSERT_TRUE(x.demo().waitForOutput(printed, OutputLimit))
      << x.said() << "; " << x.driver().focusAndWindowsTitled(MainWindowTitle);
  // At rest every frame is the same: the window shows the one saved.
  const test_support::WindowPicture shown = x.driver().capture();
  x.driver().requestClose();
  x.driver().sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));

  const std::vector<std::string> lines = test_support::linesOf(x.demo().standardOutput());
  const std::string savedName = lines[1];
  const DecodedPng saved = readPng((scratch.path() / savedName).string());
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(saved.width, shown.width);
  EXPECT_EQ(saved.height, shown.height);
  EXPECT_TRUE(coloursOf(saved) == shown.rgb) << savedName << " is not what the window shows";

  // The printed command, as a user pastes it, with this build's tool.
  const std::string& command = lines[2];
  const std::string toolFolder = std::filesystem::path(SNAPSHOT_TOOL).parent_path().string();
  Command snapshot{"sh", {"-c", command},
                   test_support::withoutDisplay({{"PATH", toolFolder + ":/usr/bin:/bin"}})};
  snapshot.workingDirectory = scratch.path().string();
  const test_support::ProcessRun run = test_support::runToEnd(snapshot);
  ASSERT_EQ(run.exitCode, 0) << command << ": " << run.err;
  const std::string madeName = command.substr(command.rfind(' ') + 1);
  EXPECT_EQ(test_support::fileContents(scratch.path() / madeName),
            test_support::fileContents(scratch.path() / savedName))
      << command << " made another picture than " << savedName;
}

}  // namespace
