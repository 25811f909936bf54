// The real binary under a flood of X key events (XTest, eight keys pressed
// and released in turn, a fraction of a millisecond apart): the demo takes
// one event per frame, so a flood queues up. The flood is sent while the
// demo is stopped (SIGSTOP), so all of it is queued when the demo goes on,
// however fast or slow the machine: a SIGTERM then is taken ahead of the
// queued events (an F12 queued at the flood's end saves nothing); a close
// in the middle of a flood is reached in input order (an F12 just before it
// saves its picture, one just after it saves none); and once SDL's queue
// has overflowed and dropped the key-ups of keys that were held, no
// released key is left held (the exit report, SAMPLE_EXIT_REPORT, lists the
// held keys).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/exit_report_line.h"
#include "support/files.h"

namespace {

using test_support::ExitReport;
using test_support::ProcessEnd;

// As many key events as a flood a user met: about 190 a second for 16 s.
constexpr uint32_t FloodEvents = 3040;
// Enough for SDL's queue (65,535 events) to fill while the demo takes one
// event a frame from it.
constexpr uint32_t OverflowEvents = 80000;
// After the held keys are let go, while the queue is still full.
constexpr uint32_t EventsAfterRelease = 200;
// Keys that move nothing. SDL takes a key's release followed within 2 ms by
// a press of the same key for auto-repeat and drops both: with eight keys in
// turn, 15 events come between the two, more than 2 ms apart at this pace.
const unsigned long FloodKeys[] = {XK_z, XK_x, XK_c, XK_v, XK_b, XK_n, XK_m, XK_g};
constexpr std::chrono::microseconds FloodPace{250};
// A watchdog against a hang, not a measurement: the demo takes a queued
// flood one event a frame, some tens of frames a second on a loaded machine.
constexpr std::chrono::minutes DrainLimit{10};
// The seed's line; each screenshot adds two.
constexpr size_t SeedLines = 1;
constexpr size_t ScreenshotLines = 2;

class DemoUnderFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::DemoLaunch launch;
    launch.workingDirectory = folder.path().string();
    launch.exitReport = true;
    x.start(launch);
    ASSERT_TRUE(x.waitForWindow());
    driver.focusWindow();
    driver.sync();
    // The flood comes while the loop runs, not into the generation.
    ASSERT_TRUE(x.waitForFlight());
  }

  // The flood keys pressed and released in turn, `events` key events in
  // all, each one done by the server before the next is sent.
  void flood(uint32_t events) {
    constexpr size_t KeyCount = sizeof FloodKeys / sizeof FloodKeys[0];
    for (uint32_t event = 0; event < events; ++event) {
      const uint8_t key = driver.keycodeOf(FloodKeys[(event / 2) % KeyCount]);
      if (event % 2 == 0)
        driver.pressKey(key);
      else
        driver.releaseKey(key);
      driver.sync();
      std::this_thread::sleep_for(FloodPace);
    }
  }

  void tapScreenshotKey() {
    const uint8_t f12 = driver.keycodeOf(XK_F12);
    driver.pressKey(f12);
    driver.releaseKey(f12);
    driver.sync();
  }

  // The demo stopped, so that what follows queues up whole.
  ::testing::AssertionResult stopDemo() {
    x.demo().sendSignal(SIGSTOP);
    if (x.demo().waitUntilStopped(test_support::EndLimit)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "SIGSTOP did not stop the demo; " << x.said();
  }

  // The run's end: code 1 and nothing on stderr but the exit report.
  ExitReport expectClosedWithReport(const ProcessEnd& end) {
    EXPECT_FALSE(end.timedOut) << "the run did not end within "
                               << test_support::describe(DrainLimit) << "; " << x.said();
    EXPECT_TRUE(end.exited && end.exitCode == ExitClosed) << end << "; " << x.said();
    const auto lines = test_support::linesOf(x.demo().standardError());
    EXPECT_EQ(lines.size(), 1u) << x.demo().standardError();
    const ExitReport report = test_support::parseExitReport(lines.empty() ? "" : lines[0]);
    EXPECT_TRUE(report.found) << x.demo().standardError();
    return report;
  }

  size_t screenshotsSaved() {
    const size_t lines = test_support::linesOf(x.demo().standardOutput()).size();
    return lines < SeedLines ? 0 : (lines - SeedLines) / ScreenshotLines;
  }

  test_support::ScratchFolder folder{"flood"};
  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
};

TEST_F(DemoUnderFlood, SigtermAfterAFloodIsTakenAheadOfTheQueuedEvents) {
  ASSERT_TRUE(stopDemo());
  flood(FloodEvents);
  tapScreenshotKey();
  x.demo().sendSignal(SIGTERM);
  x.demo().sendSignal(SIGCONT);
  const ExitReport report = expectClosedWithReport(x.waitForEnd(DrainLimit));
  EXPECT_EQ(screenshotsSaved(), 0u)
      << "the F12 queued after the flood was taken before the SIGTERM: " << x.said();
  EXPECT_EQ(report.heldKeys, std::set<uint32_t>{});
}

TEST_F(DemoUnderFlood, ACloseInAFloodIsReachedInInputOrderAndNothingAfterItIsTaken) {
  ASSERT_TRUE(stopDemo());
  flood(FloodEvents / 2);
  tapScreenshotKey();
  driver.requestClose();
  tapScreenshotKey();
  flood(FloodEvents / 2);
  x.demo().sendSignal(SIGCONT);
  const ExitReport report = expectClosedWithReport(x.waitForEnd(DrainLimit));
  // Each event before the close took a pass, and each pass before it drew.
  EXPECT_GE(report.frames, FloodEvents / 2);
  EXPECT_EQ(screenshotsSaved(), 1u)
      << "expected the F12 before the close to save its picture and the one after it none; "
      << x.said();
  EXPECT_EQ(report.heldKeys, std::set<uint32_t>{});
}

TEST_F(DemoUnderFlood, AfterTheQueueOverflowsNoReleasedKeyIsHeld) {
  // W and J go down, then the flood fills SDL's queue, so their key-ups
  // find it full.
  const uint8_t held[] = {driver.keycodeOf(XK_w), driver.keycodeOf(XK_j)};
  for (uint8_t key : held) driver.pressKey(key);
  flood(OverflowEvents);
  for (uint8_t key : held) driver.releaseKey(key);
  flood(EventsAfterRelease);
  x.demo().sendSignal(SIGTERM);
  const ExitReport report = expectClosedWithReport(x.waitForEnd(DrainLimit));
  EXPECT_EQ(report.heldKeys, std::set<uint32_t>{});
  std::cout << "overflow: " << OverflowEvents + EventsAfterRelease + 4
            << " key events sent; the demo drew " << report.frames << " frames\n";
}

}  // namespace
