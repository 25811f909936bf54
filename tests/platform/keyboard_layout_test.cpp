// The real demo under Xvfb while the keyboard layout changes (setxkbmap, as
// a user switching layouts does): the letter keys act by their place on the
// keyboard, so every layout flies, and a key held while the layout changes
// is released by its own release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/demo_under_xvfb.h"
#include "support/exit_report_line.h"
#include "support/files.h"
#include "support/process.h"

// Last: Xlib's macros (None, Bool, ...) clash with the headers above.
#include <X11/keysym.h>

namespace {

const char* const SetXkbMap = "/usr/bin/setxkbmap";
// A watchdog: a screenshot is read back and encoded in well under a second,
// and in a sanitizer build on a loaded machine in many.
constexpr std::chrono::seconds OutputLimit{180};

// The twelve movement keys, by the letter a US keyboard has in their place.
const unsigned long MovementKeys[] = {XK_w, XK_s, XK_a, XK_d, XK_r, XK_f,
                                      XK_i, XK_k, XK_j, XK_l, XK_u, XK_o};

::testing::AssertionResult switchLayout(const std::string& display, const std::string& layout) {
  const test_support::ProcessRun run =
      test_support::runToEnd(test_support::Command{SetXkbMap, {"-display", display, layout}});
  if (run.exited && run.exitCode == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "setxkbmap " << layout << " ended with " << run << ": " << run.err;
}

std::string exitReportOf(const std::string& err) {
  for (const std::string& line : test_support::linesOf(err))
    if (line.rfind("opengl-sample: exit report: ", 0) == 0) return line;
  return {};
}

TEST(KeyboardLayouts, KeysActByTheirPlaceAndAReleaseUnderAnotherLayoutReleasesThePress) {
  if (::access(SetXkbMap, X_OK) != 0) GTEST_SKIP() << "setxkbmap is not installed (Debian: x11-xkb-utils)";
  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
  // The places, named as on a US keyboard, before the layout changes them.
  const uint8_t w = driver.keycodeOf(XK_w);
  const uint8_t q = driver.keycodeOf(XK_q);
  const uint8_t semicolon = driver.keycodeOf(XK_semicolon);
  std::vector<uint8_t> movement;
  for (unsigned long key : MovementKeys) movement.push_back(driver.keycodeOf(key));

  const test_support::ScratchFolder screenshots{"layouts"};
  test_support::DemoLaunch launch;
  launch.workingDirectory = screenshots.path().string();
  launch.exitReport = true;
  x.start(launch);
  ASSERT_TRUE(x.waitForFlight());
  driver.focusWindow();

  // Held under US. SDL reads what a key types as it reads the key's event
  // from the server, so the presses must have been read before the layout
  // changes: an F12 behind them, saved, says they were.
  driver.pressKey(semicolon);
  driver.pressKey(w);
  driver.pressKey(driver.keycodeOf(XK_F12));
  driver.releaseKey(driver.keycodeOf(XK_F12));
  driver.sync();
  // The seed's line, then the screenshot's two.
  const auto saved = [](const std::string& out) { return test_support::linesOf(out).size() >= 3; };
  ASSERT_TRUE(x.demo().waitForOutput(saved, OutputLimit))
      << "no screenshot within " << test_support::describe(OutputLimit) << "; " << x.said();
  // Released under French, where W's place types z and ';'s types m.
  ASSERT_TRUE(switchLayout(x.display(), "fr"));
  driver.releaseKey(w);
  driver.releaseKey(semicolon);
  // Q's place types a there: it is Q's key, not A's.
  driver.pressKey(q);
  driver.sync();
  // Russian types no Latin letter at all: every movement key still acts.
  ASSERT_TRUE(switchLayout(x.display(), "ru"));
  for (uint8_t key : movement) driver.pressKey(key);
  driver.sync();
  driver.requestClose();
  driver.sync();

  ASSERT_TRUE(x.endsWith(1));
  const test_support::ExitReport report = test_support::parseExitReport(exitReportOf(x.demo().standardError()));
  ASSERT_TRUE(report.found) << x.said();
  // Neither W nor ';' is held, nor A: the twelve and Q.
  const std::set<uint32_t> expected = {'W', 'S', 'A', 'D', 'R', 'F', 'I', 'K', 'J', 'L', 'U', 'O', 'Q'};
  EXPECT_EQ(report.heldKeys, expected) << x.said();
}

}  // namespace
