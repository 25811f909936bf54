// The real binary under a flood of X key events (XTest, eight keys pressed
// and released in turn, a fraction of a millisecond apart): the demo takes
// one event per frame, so the flood queues up. A SIGTERM after it ends the
// run within a second; a close in the middle of it is reached in input order
// (after every event before it) and the run then ends at once; and once
// SDL's queue has overflowed and dropped the key-ups of keys that were held,
// no released key is left held (the exit report, SAMPLE_EXIT_REPORT, lists
// the held keys).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "support/flight_wait.h"
#include "support/process.h"
#include "support/exit_report_line.h"
#include "support/xvfb_server.h"
#include "support/x_driver.h"

namespace {

using test_support::Command;
using test_support::ExitReport;
using test_support::Process;
using test_support::ProcessEnd;

const char* const Title = "OpenGL Sample";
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
// The bound the runs must end within once they should end at once.
constexpr std::chrono::milliseconds AtOnce{1000};
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr int FlightPolls = 6000;  // 10 ms apart
constexpr int ClosePolls = 60000;  // 10 ms apart: the demo takes the flood one event a frame
constexpr std::chrono::milliseconds DrainLimit{120000};

class DemoUnderFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    demo.emplace(Command{test_support::demoBinary(),
                         {},
                         {{"DISPLAY", xvfb.display()},
                          {"SDL_VIDEODRIVER", std::nullopt},
                          {"SAMPLE_EXIT_REPORT", "1"}}});
    ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
    driver.focusWindow();
    driver.sync();
    // The flood comes while the loop runs, not into the generation.
    ASSERT_TRUE(test_support::waitForFlight(driver, FlightPolls)) << demo->standardError();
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

  // The run's end: code 1 and nothing on stderr but the exit report.
  ExitReport expectClosedWithReport(const ProcessEnd& end) {
    EXPECT_TRUE(end.exited) << "killed by signal " << end.signal;
    EXPECT_EQ(end.exitCode, 1) << demo->standardError();
    const auto lines = test_support::linesOf(demo->standardError());
    EXPECT_EQ(lines.size(), 1u) << demo->standardError();
    const ExitReport report = test_support::parseExitReport(lines.empty() ? "" : lines[0]);
    EXPECT_TRUE(report.found) << demo->standardError();
    return report;
  }

  test_support::XvfbServer xvfb;
  std::optional<Process> demo;
  test_support::XDriver driver{xvfb.display()};
};

TEST_F(DemoUnderFlood, SigtermAfterAFloodEndsTheRunWithinASecond) {
  flood(FloodEvents);
  demo->sendSignal(SIGTERM);
  const ProcessEnd end = demo->waitForEnd(AtOnce);
  ASSERT_FALSE(end.timedOut) << "still running a second after SIGTERM";
  const ExitReport report = expectClosedWithReport(end);
  EXPECT_EQ(report.heldKeys, std::set<uint32_t>{});
}

TEST_F(DemoUnderFlood, ACloseInAFloodIsReachedInInputOrderAndTheRunThenEndsAtOnce) {
  flood(FloodEvents / 2);
  driver.requestClose();
  driver.sync();
  flood(FloodEvents / 2);

  // The close destroys the window: it leaves the screen.
  int polls = 0;
  while (driver.viewable() && demo->running() && polls++ < ClosePolls)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(driver.viewable()) << "the close was never reached";
  const ProcessEnd end = demo->waitForEnd(AtOnce);
  ASSERT_FALSE(end.timedOut) << "still running a second after the window went";
  const ExitReport report = expectClosedWithReport(end);
  // Each event before the close took a pass, and each pass before it drew.
  EXPECT_GE(report.frames, FloodEvents / 2);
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
  demo->sendSignal(SIGTERM);
  const ProcessEnd end = demo->waitForEnd(DrainLimit);
  ASSERT_FALSE(end.timedOut) << "the overflowed run did not end after SIGTERM";
  const ExitReport report = expectClosedWithReport(end);
  EXPECT_EQ(report.heldKeys, std::set<uint32_t>{});
  std::cout << "overflow: " << OverflowEvents + EventsAfterRelease + 4
            << " key events sent; the demo drew " << report.frames << " frames\n";
}

}  // namespace
