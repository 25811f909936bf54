// The demo's start-up failures, run in the real binary: each ends the
// process with exit code 2 and one line on standard error that says what is
// missing. The missing display and the missing extensions are the shell's
// own end-to-end tests; these are the rest.
//
// The binary runs on SDL's offscreen driver (SDL_VIDEODRIVER names it, so
// the demo accepts it), which needs no display server: the failures are
// those of the GL and of memory, not of the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using test_support::Command;
using test_support::EnvironmentChange;
using test_support::ProcessRun;

// A watchdog against a hang, not a measurement: a start-up failure comes
// within a second or two.
constexpr std::chrono::seconds EndLimit{60};

std::vector<EnvironmentChange> offscreen(std::vector<EnvironmentChange> changes = {}) {
  changes.push_back({"SDL_VIDEODRIVER", "offscreen"});
  changes.push_back({"DISPLAY", std::nullopt});
  return changes;
}

void expectFailure(const ProcessRun& run, const std::string& line) {
  EXPECT_TRUE(run.exited && !run.timedOut) << run << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, line + "\n");
}

TEST(FailurePaths, RejectedFragmentProgramGivesTheGlsReason) {
  // The test build's program uses a register it never declared.
  const ProcessRun run =
      test_support::runToEnd(Command{REJECTED_PROGRAM_DEMO_PATH, {}, offscreen()}, EndLimit);
  expectFailure(run,
                "opengl-sample: the GL rejected the fragment program at byte 35: "
                "line 3, char 19: error: syntax error, unexpected IDENTIFIER");
}

// Memory runs out while the city is generated, on the thread that paints:
// the calling thread when the process has one core (everything is painted
// in place), a painter thread otherwise. A test build of the demo fails the
// allocation of the 100th surface's planes, as exhausted memory would;
// under an address-space limit Mesa's own allocations, which it does not
// check, run out as often as the city's (a crash inside Mesa), now that the
// demo gives each surface's planes back once uploaded.
TEST(FailurePaths, MemoryExhaustedDuringGenerationIsOneLine) {
  struct Cores {
    const char* name;
    std::vector<std::string> tasksetCpus;  // none: every core the test has
  };
  const Cores cases[] = {{"one core", {"-c", "0"}}, {"two cores", {"-c", "0,1"}}, {"every core", {}}};
  for (const Cores& cores : cases) {
    SCOPED_TRACE(cores.name);
    Command demo{FAILING_ALLOCATIONS_DEMO_PATH, {}, offscreen({{"SAMPLE_FAILING_ALLOCATIONS", "planes"}})};
    if (!cores.tasksetCpus.empty()) {
      demo.arguments = cores.tasksetCpus;
      demo.arguments.push_back(demo.program);
      demo.program = "taskset";
    }
    expectFailure(test_support::runToEnd(demo, EndLimit), "opengl-sample: out of memory");
  }
}

}  // namespace
