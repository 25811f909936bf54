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

#include "support/files.h"
#include "support/flight_wait.h"
#include "support/process.h"
#include "support/x_driver.h"
#include "support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::Command;
using test_support::Process;
using test_support::StreamSetup;

const char* const Title = "OpenGL Sample";
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr int FlightPolls = 6000;  // 10 ms apart
constexpr int SavePolls = 6000;    // 10 ms apart
constexpr std::chrono::milliseconds EndLimit{30000};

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
  bool screenshotSaved(const std::string& name) {
    driver.pressKey(driver.keycodeOf(XK_F12));
    driver.releaseKey(driver.keycodeOf(XK_F12));
    driver.sync();
    for (int poll = 0; poll < SavePolls; ++poll) {
      if (fs::exists(scratch.path() / name)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  test_support::ScratchFolder scratch{"unread-output"};
  test_support::XvfbServer xvfb;
  test_support::XDriver driver{xvfb.display()};
};

TEST_P(UnreadOutput, IsSaidOnceAndTheFlightGoesOn) {
  Command command{test_support::demoBinary(),
                  {"--seed", "3"},
                  {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", std::nullopt}}};
  command.workingDirectory = scratch.path().string();
  command.standardOutput = GetParam().out;
  Process demo(command);
  ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo.standardError();
  driver.focusWindow();
  ASSERT_TRUE(test_support::waitForFlight(driver, FlightPolls)) << demo.standardError();
  // The seed's line failed; each screenshot's lines fail again.
  EXPECT_TRUE(screenshotSaved("opengl-sample-3-1.png")) << demo.standardError();
  EXPECT_TRUE(screenshotSaved("opengl-sample-3-2.png")) << demo.standardError();
  driver.requestClose();
  driver.sync();
  const test_support::ProcessEnd end = demo.waitForEnd(EndLimit);
  EXPECT_TRUE(end.exited && end.exitCode == 1) << end << "\n" << demo.standardError();
  EXPECT_EQ(demo.standardError(),
            std::string("opengl-sample: cannot write standard output: ") + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnreadOutput, ::testing::ValuesIn(UnreadCases),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) { return info.param.name; });

}  // namespace
