// The demo's command line, in the real binary: read before any window or GL
// work (the runs without a display prove it: any window would fail), then
// the seed it prints and the whole desktop it fills under Xvfb. And a demo
// started with its standard error closed, which once hung for good.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/demo_options.h"
#include "support/process.h"
#include "support/x_driver.h"
#include "support/xvfb_server.h"

namespace {

using test_support::Command;
using test_support::EnvironmentChange;
using test_support::Process;
using test_support::ProcessEnd;
using test_support::ProcessRun;
using test_support::StreamSetup;

const char* const Title = "OpenGL Sample";
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr std::chrono::seconds EndLimit{30};

// The demo with `arguments` and no display server, nor a video driver
// chosen for it.
Command withoutDisplay(std::vector<std::string> arguments) {
  return Command{test_support::demoBinary(), std::move(arguments),
                 test_support::withoutDisplay({{"SDL_VIDEODRIVER", std::nullopt}})};
}

ProcessRun runWithoutDisplay(std::vector<std::string> arguments) {
  return test_support::runToEnd(withoutDisplay(std::move(arguments)), EndLimit);
}

TEST(DemoCommandLine, HelpAndVersionAnswerWithoutAWindow) {
  for (const char* help : {"--help", "-h"}) {
    const ProcessRun run = runWithoutDisplay({help});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, cli::demoUsageText());
    EXPECT_EQ(run.err, "");
  }
  const ProcessRun version = runWithoutDisplay({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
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
    const ProcessRun run = runWithoutDisplay(c.arguments);
    EXPECT_TRUE(run.exited) << run;
    EXPECT_EQ(run.exitCode, 2) << c.line;
    EXPECT_EQ(run.err, "opengl-sample: " + c.line + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(DemoCommandLine, HelpToAFullStandardOutputIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    Command command = withoutDisplay({option});
    command.standardOutput = StreamSetup::file("/dev/full");
    const ProcessRun run = test_support::runToEnd(command, EndLimit);
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_EQ(run.err, "opengl-sample: cannot write standard output: No space left on device\n");
  }
}

class DemoCommandLineOnXvfb : public ::testing::Test {
 protected:
  void startDemo(std::vector<std::string> arguments, std::vector<EnvironmentChange> environment = {},
                 StreamSetup standardError = {}) {
    environment.push_back({"DISPLAY", xvfb.display()});
    environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
    Command command{test_support::demoBinary(), std::move(arguments), std::move(environment)};
    command.standardError = std::move(standardError);
    demo.emplace(std::move(command));
  }

  // The seed printed, once the window is there.
  uint32_t printedSeed() {
    uint32_t seed = 0;
    const auto printsSeed = [&](const std::string& output) {
      std::istringstream printed(output);
      std::string word;
      return printed >> word >> seed && word == "seed";
    };
    if (demo->waitForOutput(printsSeed, EndLimit)) return seed;
    ADD_FAILURE() << "no seed printed: " << demo->standardOutput();
    return 0;
  }

  test_support::XvfbServer xvfb;
  std::optional<Process> demo;
};

TEST_F(DemoCommandLineOnXvfb, TheSeedGivenIsTheOnePrintedAndTheClocksOtherwise) {
  startDemo({"--seed", "2026"});
  EXPECT_EQ(printedSeed(), 2026u);
  demo->sendSignal(SIGTERM);
  EXPECT_EQ(demo->waitForEnd(EndLimit).exitCode, 1) << demo->standardError();
  EXPECT_EQ(demo->standardOutput(), "seed 2026\n");

  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  startDemo({});
  test_support::XDriver driver(xvfb.display());
  ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
  const uint32_t seed = printedSeed();
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
  demo->sendSignal(SIGTERM);
  EXPECT_EQ(demo->waitForEnd(EndLimit).exitCode, 1) << demo->standardError();
}

TEST_F(DemoCommandLineOnXvfb, FullscreenFillsTheDesktopAndTheViewportFollows) {
  startDemo({"--fullscreen", "--seed", "1"}, {{"SAMPLE_EXIT_REPORT", "1"}});
  test_support::XDriver driver(xvfb.display());
  ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
  printedSeed();
  demo->sendSignal(SIGTERM);
  EXPECT_EQ(demo->waitForEnd(EndLimit).exitCode, 1);
  // Xvfb's one screen is 1024 x 768.
  EXPECT_NE(demo->standardError().find("; viewport 0 0 1024 768; drawable 1024 768"), std::string::npos)
      << demo->standardError();
}

TEST_F(DemoCommandLineOnXvfb, WithStandardErrorClosedAFailureStillEndsTheRun) {
  // The display connection would take descriptor 2 and the failure line go
  // into the X protocol stream, where it hung the run for good.
  startDemo({}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_fragment_program"}}, StreamSetup::closed());
  const ProcessEnd end = demo->waitForEnd(EndLimit);
  EXPECT_FALSE(end.timedOut);
  EXPECT_TRUE(end.exited) << end;
  EXPECT_EQ(end.exitCode, 2);
}

}  // namespace
