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

#include "app/shell.h"
#include "app/demo_options.h"
#include "support/demo_under_xvfb.h"

namespace {

using test_support::Command;
using test_support::DemoLaunch;
using test_support::EndLimit;
using test_support::ProcessEnd;
using test_support::ProcessRun;
using test_support::StreamSetup;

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
    EXPECT_EQ(run.out, demoUsageText());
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
      {{"--avenues", "5"}, "--avenues: '5' is not a whole number from 6 to 32"},
      {{"--rings", "25"}, "--rings: '25' is not a whole number from 1 to 24"},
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
  // The seed printed, once the window is there.
  uint32_t printedSeed() {
    uint32_t seed = 0;
    const auto printsSeed = [&](const std::string& output) {
      std::istringstream printed(output);
      std::string word;
      return printed >> word >> seed && word == "seed";
    };
    if (x.demo().waitForOutput(printsSeed, EndLimit)) return seed;
    ADD_FAILURE() << "no seed printed within " << test_support::describe(EndLimit) << "; "
                  << x.said();
    return 0;
  }

  test_support::DemoUnderXvfb x;
};

TEST_F(DemoCommandLineOnXvfb, TheSeedGivenIsTheOnePrintedAndTheClocksOtherwise) {
  DemoLaunch given;
  given.arguments = {"--seed", "2026"};
  x.start(given);
  EXPECT_EQ(printedSeed(), 2026u);
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardOutput(), "seed 2026\n");

  // Another layout is said beside the seed, in the options that give it.
  DemoLaunch layout;
  layout.arguments = {"--rings", "1", "--seed", "7", "--avenues=6"};
  x.start(layout);
  EXPECT_EQ(printedSeed(), 7u);
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardOutput(), "seed 7 --rings 1\n");

  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  x.start();
  ASSERT_TRUE(x.waitForWindow());
  const uint32_t seed = printedSeed();
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
}

TEST_F(DemoCommandLineOnXvfb, FullscreenFillsTheDesktopAndTheViewportFollows) {
  DemoLaunch fullscreen;
  fullscreen.arguments = {"--fullscreen", "--seed", "1"};
  fullscreen.exitReport = true;
  x.start(fullscreen);
  ASSERT_TRUE(x.waitForWindow());
  printedSeed();
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
  // Xvfb's one screen is 1024 x 768.
  EXPECT_NE(x.demo().standardError().find("; viewport 0 0 1024 768; drawable 1024 768"),
            std::string::npos)
      << x.demo().standardError();
}

TEST_F(DemoCommandLineOnXvfb, WithStandardErrorClosedAFailureStillEndsTheRun) {
  // The display connection would take descriptor 2 and the failure line go
  // into the X protocol stream, where it hung the run for good.
  DemoLaunch failing;
  failing.environment = {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_fragment_program"}};
  failing.standardError = StreamSetup::closed();
  x.start(failing);
  EXPECT_TRUE(x.endsWith(ExitFailed));
}

}  // namespace
