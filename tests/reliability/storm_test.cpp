// An event storm against the real binary in a real X window under Xvfb:
// thousands of key presses and releases over every X key code (some remapped
// to symbols far above 255), keys held through thousands of passes, resizes
// from 1 x 1 to 2048 x 2048 and announced sizes of 0 x 0, minimising and
// restoring, focus lost and regained, bursts of pointer motion; then a
// close. The run must end with code 1 and nothing on stderr but the exit
// report (SAMPLE_EXIT_REPORT), whose key table holds only the key still down
// and whose viewport is the last client size.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

#include "app/shell.h"
#include "storm_plan.h"
#include "support/demo_under_xvfb.h"
#include "support/exit_report_line.h"
#include "support/files.h"

namespace {

using test_support::ExitReport;
using test_support::parseExitReport;
using test_support::ProcessEnd;

constexpr uint32_t StormSeed = 20261222;
// A watchdog against a hang, not a measurement. The demo takes one event per
// frame, so draining the storm takes some tens of thousands of frames.
constexpr std::chrono::minutes DrainLimit{30};
constexpr uint32_t VirtualKeyW = 'W';

// Keys whose symbols become characters above 255: the layer must pass them
// by (Win32 has no virtual-key code for them) without harm.
const unsigned long Remapped[][2] = {
    {XK_q, 0x1000100},  // U+0100
    {XK_e, 0x10020AC},  // U+20AC
    {XK_t, 0x1002603},  // U+2603
    {XK_y, 0x101F600},  // U+1F600
};

TEST(EventStorm, TheShellSurvivesAndEndsWithTheRightKeysAndViewport) {
  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
  for (const auto& [keysym, character] : Remapped) driver.mapKeycode(driver.keycodeOf(keysym), character);
  driver.sync();

  // The storm presses F12 too: its screenshots go to a folder of their own.
  const test_support::ScratchFolder folder{"storm"};
  test_support::DemoLaunch launch;
  launch.workingDirectory = folder.path().string();
  launch.exitReport = true;
  x.start(launch);
  ASSERT_TRUE(x.waitForWindow());
  driver.focusWindow();

  storm::PlanSettings settings;
  settings.seed = StormSeed;
  settings.longHeldKeys = {driver.keycodeOf(XK_w), driver.keycodeOf(XK_j)};
  const storm::Plan plan = storm::makePlan(settings);
  ASSERT_GE(plan.actions.size(), 10000u);
  storm::play(plan, driver);
  int width = 0, height = 0;
  driver.clientSize(width, height);
  EXPECT_EQ(width, static_cast<int>(plan.finalWidth));
  EXPECT_EQ(height, static_cast<int>(plan.finalHeight));
  driver.requestClose();
  driver.sync();

  const ProcessEnd end = x.waitForEnd(DrainLimit);
  ASSERT_TRUE(end.exited && !end.timedOut)
      << "the storm's close did not end the run within " << test_support::describe(DrainLimit)
      << ": " << end << "; " << x.said();
  EXPECT_EQ(end.exitCode, ExitClosed) << x.said();
  EXPECT_EQ(driver.errors(), 0) << driver.firstError();

  // Nothing else on stderr: no sanitizer report, no warning.
  const auto lines = test_support::linesOf(x.demo().standardError());
  ASSERT_EQ(lines.size(), 1u) << x.demo().standardError();
  const ExitReport report = parseExitReport(lines[0]);
  ASSERT_TRUE(report.found) << lines[0];
  EXPECT_EQ(report.heldKeys, std::set<uint32_t>{VirtualKeyW});
  EXPECT_EQ(report.viewport[0], 0);
  EXPECT_EQ(report.viewport[1], 0);
  EXPECT_EQ(report.viewport[2], width);
  EXPECT_EQ(report.viewport[3], height);
  EXPECT_EQ(report.drawable[0], width);
  EXPECT_EQ(report.drawable[1], height);
  std::cout << "storm: " << plan.actions.size() << " X input actions played; the demo drew "
            << report.frames << " frames, one event at most per frame\n";
}

}  // namespace
