// Standard output that nobody reads, or that cannot take a line, on the real
// binary under Xvfb: the demo's standard output is information (the seed,
// each screenshot's name and command), never its work. A write that fails
// is said once, in one line on standard error, and the flight goes on: the
// screenshots are still saved and the window still ends like a close.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using test_support::StreamSetup;

// A watchdog against a hang, not a measurement.
constexpr std::chrono::seconds SaveLimit{60};

struct UnreadCase {
  const char* name;
  StreamSetup out;
  const char* reason;
};

const UnreadCase UnreadCases[] = {
    {"pipeWhoseReaderIsGone", StreamSetup::unreadPipe(), "Broken pipe"},
    {"fullDevice", StreamSetup::file("/dev/full"), "No space left on device"},
    {"closedDescriptor", StreamSetup::closed(), "Bad file descriptor"},
};
void PrintTo(const UnreadCase& c, std::ostream* out) { *out << c.name; }

class UnreadOutput : public ::testing::TestWithParam<UnreadCase> {
 protected:
  // F12, and a bounded wait for the screenshot's file.
  ::testing::AssertionResult screenshotSaved(const std::string& name) {
    driver.pressKey(driver.keycodeOf(XK_F12));
    driver.releaseKey(driver.keycodeOf(XK_F12));
    driver.sync();
    if (test_support::pollUntil([&] { return fs::exists(scratch.path() / name); }, SaveLimit))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no " << name << " within "
                                         << test_support::describe(SaveLimit) << "; " << x.said();
  }

  test_support::ScratchFolder scratch{"unread-output"};
  test_support::DemoUnderXvfb x;
  test_support::XDriver& driver = x.driver();
};

TEST_P(UnreadOutput, IsSaidOnceAndTheFlightGoesOn) {
  test_support::DemoLaunch launch;
  launch.arguments = {"--seed", "3"};
  launch.workingDirectory = scratch.path().string();
  launch.standardOutput = GetParam().out;
  x.start(launch);
  ASSERT_TRUE(x.waitForWindow());
  driver.focusWindow();
  ASSERT_TRUE(x.waitForFlight());
  // The seed's line failed; each screenshot's lines fail again.
  EXPECT_TRUE(screenshotSaved("opengl-sample-3-1.png"));
  EXPECT_TRUE(screenshotSaved("opengl-sample-3-2.png"));
  driver.requestClose();
  driver.sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(),
            std::string("opengl-sample: cannot write standard output: ") + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnreadOutput, ::testing::ValuesIn(UnreadCases),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) { return info.param.name; });

}  // namespace
