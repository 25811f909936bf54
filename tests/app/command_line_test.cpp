// The demo's command line, in the real binary: read before any window or GL
// work (the runs without a display prove it: any window would fail), then
// the seed it prints and the whole desktop it fills under Xvfb. And a demo
// started with its standard error closed, which once hung for good.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sstream>
#include <string>

#include "cli/demo_options.h"
#include "support/demo_process.h"
#include "support/xvfb_server.h"
#include "x_driver.h"

namespace {

using test_support::DemoProcess;
using test_support::DemoStreams;
using test_support::EnvironmentChange;
using test_support::ProcessEnd;

const char* const Title = "OpenGL Sample";
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr int EndLimitMilliseconds = 30000;

const std::vector<EnvironmentChange> NoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

struct DemoRun {
  ProcessEnd end;
  std::string out;
  std::string err;
};

DemoRun runWithoutDisplay(const std::vector<std::string>& arguments, DemoStreams streams = {}) {
  DemoProcess demo(NoDisplay, test_support::demoBinary(), arguments, streams);
  DemoRun run{demo.waitForEnd(EndLimitMilliseconds), "", ""};
  run.out = demo.standardOutput();
  run.err = demo.standardError();
  return run;
}

TEST(DemoCommandLine, HelpAndVersionAnswerWithoutAWindow) {
  for (const char* help : {"--help", "-h"}) {
    const DemoRun run = runWithoutDisplay({help});
    EXPECT_EQ(run.end.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, cli::demoUsageText());
    EXPECT_EQ(run.err, "");
  }
  const DemoRun version = runWithoutDisplay({"--version"});
  EXPECT_EQ(version.end.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "opengl-sample 1.0.0\n");
  EXPECT_EQ(version.err, "");
}

TEST(DemoCommandLine, AnythingElseIsOneLineNamingTheOptionAndCodeTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"--seed", "x"}, "--seed: 'x' is not a whole number from 0 to 4294967295"},
      {{"--seed"}, "--seed: a value must follow"},
      {{"--fullscreen=1"}, "--fullscreen takes no value"},
      {{"--help=zzz"}, "--help takes no value"},
      {{"city\n"}, "'city\\x0A' is not an option (options start with --)"},
      // Read before the window: a valid option before a bad one opens none.
      {{"--fullscreen", "--seed", "1", "--size", "8x8"}, "unknown option --size (see --help)"},
  };
  for (const Case& c : cases) {
    const DemoRun run = runWithoutDisplay(c.arguments);
    EXPECT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.exitCode, 2) << c.line;
    EXPECT_EQ(run.err, "opengl-sample: " + c.line + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(DemoCommandLine, HelpToAFullStandardOutputIsAFailure) {
  DemoStreams full;
  full.standardOutputFull = true;
  for (const char* option : {"--help", "--version"}) {
    const DemoRun run = runWithoutDisplay({option}, full);
    EXPECT_EQ(run.end.exitCode, 2) << option;
    EXPECT_EQ(run.err, "opengl-sample: cannot write standard output: No space left on device\n");
  }
}

class DemoCommandLineOnXvfb : public ::testing::Test {
 protected:
  void startDemo(std::vector<std::string> arguments, std::vector<EnvironmentChange> environment = {},
                 DemoStreams streams = {}) {
    environment.push_back({"DISPLAY", xvfb.display()});
    environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
    demo.emplace(environment, test_support::demoBinary(), arguments, streams);
  }

  // The seed printed, once the window is there.
  uint32_t printedSeed() {
    uint32_t seed = 0;
    for (int poll = 0; poll < WindowPolls; ++poll) {
      std::istringstream printed(demo->standardOutput());
      std::string word;
      if (printed >> word >> seed && word == "seed") return seed;
      usleep(10000);
    }
    ADD_FAILURE() << "no seed printed: " << demo->standardOutput();
    return 0;
  }

  test_support::XvfbServer xvfb;
  std::optional<DemoProcess> demo;
};

TEST_F(DemoCommandLineOnXvfb, TheSeedGivenIsTheOnePrintedAndTheClocksOtherwise) {
  startDemo({"--seed", "2026"});
  EXPECT_EQ(printedSeed(), 2026u);
  demo->sendSignal(SIGTERM);
  EXPECT_EQ(demo->waitForEnd(EndLimitMilliseconds).exitCode, 1) << demo->standardError();
  EXPECT_EQ(demo->standardOutput(), "seed 2026\n");

  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  startDemo({});
  storm::XDriver driver(xvfb.display());
  ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
  const uint32_t seed = printedSeed();
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
  demo->sendSignal(SIGTERM);
  EXPECT_EQ(demo->waitForEnd(EndLimitMilliseconds).exitCode, 1) << demo->standardError();
}

TEST_F(DemoCommandLineOnXvfb, FullscreenFillsTheDesktopAndTheViewportFollows) {
  startDemo({"--fullscreen", "--seed", "1"}, {{"SAMPLE_EXIT_REPORT", "1"}});
  storm::XDriver driver(xvfb.display());
  ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
  printedSeed();
  demo->sendSignal(SIGTERM);
  EXPECT_EQ(demo->waitForEnd(EndLimitMilliseconds).exitCode, 1);
  // Xvfb's one screen is 1024 x 768.
  EXPECT_NE(demo->standardError().find("; viewport 0 0 1024 768; drawable 1024 768"), std::string::npos)
      << demo->standardError();
}

TEST_F(DemoCommandLineOnXvfb, WithStandardErrorClosedAFailureStillEndsTheRun) {
  // The display connection would take descriptor 2 and the failure line go
  // into the X protocol stream, where it hung the run for good.
  DemoStreams closed;
  closed.standardErrorClosed = true;
  startDemo({}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_fragment_program"}}, closed);
  const ProcessEnd end = demo->waitForEnd(EndLimitMilliseconds);
  EXPECT_FALSE(end.timedOut);
  EXPECT_TRUE(end.exited) << "killed by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 2);
}

}  // namespace
