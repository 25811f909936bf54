// The demo's start-up failures, run in the real binary: each ends the
// process with exit code 2 and one line on standard error that says what is
// missing. The missing display and the missing extensions are the shell's
// own end-to-end tests; these are the rest, and memory running out in the
// snapshot tool as well.
//
// The binary runs on an Xvfb of its own (the demo refuses SDL's invisible
// drivers): the failures are those of the GL and of memory, not of the
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/xvfb_server.h"

namespace {

using test_support::Command;
using test_support::EnvironmentChange;
using test_support::ProcessRun;

// A watchdog against a hang, not a measurement: a start-up failure comes
// within a second or two.
constexpr std::chrono::seconds EndLimit{60};

// A display for the demo, one for the whole test program.
std::vector<EnvironmentChange> onXvfb(std::vector<EnvironmentChange> changes = {}) {
  static test_support::XvfbServer xvfb;
  changes.push_back({"DISPLAY", xvfb.display()});
  changes.push_back({"SDL_VIDEODRIVER", std::nullopt});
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
      test_support::runToEnd(Command{REJECTED_PROGRAM_DEMO_PATH, {}, onXvfb()}, EndLimit);
  expectFailure(run,
                "opengl-sample: the GL rejected the fragment program at byte 35: "
                "line 3, char 19: error: syntax error, unexpected IDENTIFIER");
}

// Where the painting runs: on the calling thread alone (one core: every
// surface is painted in place) or on painter threads too.
struct Cores {
  const char* name;
  std::vector<std::string> tasksetCpus;  // none: every core the test has
  bool painterThreads;
};

const Cores CoreCases[] = {
    {"one core", {"-c", "0"}, false}, {"two cores", {"-c", "0,1"}, true}, {"every core", {}, true}};

// The command on those cores only (through taskset), or as it is.
Command onCores(Command command, const Cores& cores) {
  if (cores.tasksetCpus.empty()) return command;
  std::vector<std::string> words = cores.tasksetCpus;
  words.push_back(command.program);
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  command.program = "taskset";
  command.arguments = words;
  return command;
}

// Memory runs out while the city is generated, on the thread that paints:
// the calling thread when the process has one core, a painter thread
// otherwise. A test build of the demo fails the allocation of the 100th
// surface's planes, as exhausted memory would; under an address-space limit
// Mesa's own allocations, which it does not check, run out as often as the
// city's (a crash inside Mesa), now that the demo gives each surface's planes
// back once uploaded.
TEST(FailurePaths, MemoryExhaustedDuringGenerationIsOneLine) {
  for (const Cores& cores : CoreCases) {
    SCOPED_TRACE(cores.name);
    const Command demo{FAILING_ALLOCATIONS_DEMO_PATH, {}, onXvfb({{"SAMPLE_FAILING_ALLOCATIONS", "planes"}})};
    expectFailure(test_support::runToEnd(onCores(demo, cores), EndLimit), "opengl-sample: out of memory");
  }
}

// The snapshot tool, which generates as the demo does, in a test build with
// the same allocator: the planes of the 100th surface, or an allocation a few
// dozen surfaces into a painter thread's work. Its one line, code 2, and no
// picture.
TEST(FailurePaths, SnapshotMemoryExhaustedDuringGenerationIsOneLineAndNoPicture) {
  test_support::ScratchFolder scratch{"snapshot-memory"};
  const std::string picture = (scratch.path() / "city.png").string();
  for (const char* which : {"planes", "painters"}) {
    for (const Cores& cores : CoreCases) {
      if (std::string(which) == "painters" && !cores.painterThreads) continue;
      SCOPED_TRACE(std::string(which) + ", " + cores.name);
      const Command snapshot{FAILING_ALLOCATIONS_SNAPSHOT_PATH,
                             {"--seed", "1", "--size", "64x48", "--out", picture},
                             test_support::withoutDisplay({{"SAMPLE_FAILING_ALLOCATIONS", which}})};
      expectFailure(test_support::runToEnd(onCores(snapshot, cores), EndLimit), "city-snapshot: out of memory");
      EXPECT_EQ(test_support::namesIn(scratch.path()), std::vector<std::string>{});
    }
  }
}

}  // namespace
